// Creating documents, pages with header and footer, hooks, the total-pages alias, positions,
// margins and the automatic page break.

#include "pdf_core_test_support.h"

#include <QRegularExpression>

using namespace PdfTest;

class PdfDocument : public WriterTest {};

namespace {
std::vector<std::string> calls;
void RecordHook()
{
    calls.push_back("hook");
}
} // namespace

TEST_F(PdfDocument, CreateSetsUnitsFormatsAndDefaults)
{
    ASSERT_TRUE(Pdf::Create("", "", ""));
    EXPECT_FLOAT_EQ(Pdf::GetScaleFactor(), 72.0f / 25.4f);
    EXPECT_FLOAT_EQ(Pdf::GetPageWidth(), 595.28f / (72.0f / 25.4f));
    EXPECT_NEAR(Pdf::GetPageWidth(), 210.0016, 1e-4);
    EXPECT_NEAR(Pdf::GetPageHeight(), 297.0001, 1e-4);
    EXPECT_NEAR(Pdf::GetLeftMargin(), 10.00125, 1e-5);
    EXPECT_NEAR(Pdf::GetRightMargin(), 10.00125, 1e-5);
    EXPECT_NEAR(Pdf::Doc.TopMargin, 10.00125, 1e-5);
    EXPECT_NEAR(Pdf::Doc.BottomMargin, 20.0025, 1e-5);
    EXPECT_NEAR(Pdf::GetCellMargin(), 1.000125, 1e-6);
    EXPECT_NEAR(Pdf::Doc.LineWidth, 0.200025, 1e-6);
    EXPECT_FLOAT_EQ(Pdf::Doc.PageBreakY, Pdf::GetPageHeight() - Pdf::Doc.BottomMargin);
    EXPECT_EQ(Pdf::Doc.DefaultOrientation, "P");

    struct Unit {
        std::string word;
        float factor;
    };
    for (const Unit& u : {Unit{"pt", 1.0f}, Unit{"cm", 72.0f / 2.54f}, Unit{"in", 72.0f},
                          Unit{"PT", 72.0f / 25.4f}, Unit{"Mm", 72.0f / 25.4f}}) {
        Pdf::Create("P", u.word, "");
        EXPECT_FLOAT_EQ(Pdf::GetScaleFactor(), u.factor) << u.word;
    }
    struct Orientation {
        std::string given, kept;
        float width;
    };
    for (const Orientation& o :
         {Orientation{"landscape", "L", 841.89f}, Orientation{"l", "L", 841.89f},
          Orientation{"Portrait", "P", 595.28f}, Orientation{"X", "P", 595.28f}}) {
        Pdf::Create(o.given, "pt", "");
        EXPECT_EQ(Pdf::Doc.DefaultOrientation, o.kept) << o.given;
        EXPECT_FLOAT_EQ(Pdf::GetPageWidth(), o.width) << o.given;
    }
    Pdf::Create("P", "pt", "300");
    EXPECT_FLOAT_EQ(Pdf::GetPageWidth(), 300);
    EXPECT_FLOAT_EQ(Pdf::GetPageHeight(), 0);
    Pdf::Create("P", "in", "612,792,5");
    EXPECT_FLOAT_EQ(Pdf::GetPageWidth(), 8.5f);
    EXPECT_FLOAT_EQ(Pdf::GetPageHeight(), 11.0f);
    Pdf::AddPage("", "");
    const std::string bytes = SaveChecked("letter.pdf");
    EXPECT_NE(bytes.find("/MediaBox [0 0 612.00 792.00]"), std::string::npos);
}

TEST_F(PdfDocument, PagesRestartWithTheirStateAndUndoTheHeader)
{
    Pdf::Create("", "", "");
    Pdf::SetFooterProc(
        [](std::intptr_t) {
            Pdf::SetFont("Times", "B", 8); // a footer's changes do not carry over
            Pdf::SetFillColor(100, -1, -1);
            Pdf::SetY(-15);
            Pdf::Cell(0, 5, "Page " + std::to_string(Pdf::PageNo()) + "/{nb}", 0, 0, "C", 0, 0);
        },
        0);
    Pdf::SetHeaderProc(
        [](std::intptr_t) {
            Pdf::SetFont("Courier", "", 14);
            Pdf::SetLineWidth(1);
            Pdf::SetFillColor(0, 0, 255);
            Pdf::SetDrawColor(255, 0, 0);
        },
        0);
    Pdf::SetAliasNbPages("{nb}");
    Pdf::AddPage("", "");
    Pdf::SetFont("Arial", "", 10);
    Pdf::SetFillColor(240, -1, -1);
    Pdf::Cell(0, 5, "Body", 0, 1, "", 1, 0);
    Pdf::AddPage("", "");
    const auto lines = ContentLines(2);
    const std::vector<std::string> expected = {
        "2 J", "0.57 w", "BT /F2 10.00 Tf ET", "0.941 g",
        // header (its Courier was the first font of the document)
        "BT /F1 14.00 Tf ET", "2.83 w", "0.000 0.000 1.000 rg", "1.000 0.000 0.000 RG",
        // undone after the header
        "0.57 w", "BT /F2 10.00 Tf ET", "0 G", "0.941 g"};
    EXPECT_EQ(lines, expected);
    const std::string bytes = SaveChecked("frames.pdf");
    const std::string text = PdfToText(TempPath("frames.pdf"));
    EXPECT_NE(text.find("Page 1/2"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2/2"), std::string::npos) << text;
    EXPECT_EQ(text.find("{nb}"), std::string::npos);
}

TEST_F(PdfDocument, HeaderAndFooterGetTheirParameter)
{
    static std::vector<std::intptr_t> seen;
    seen.clear();
    Pdf::SetHeaderProc([](std::intptr_t p) { seen.push_back(p); }, 7); // before Create: dropped
    Pdf::Create("", "", "");
    Pdf::AddPage("", "");
    EXPECT_TRUE(seen.empty());
    Pdf::SetHeaderProc([](std::intptr_t p) { seen.push_back(p); }, 42);
    Pdf::SetFooterProc([](std::intptr_t p) { seen.push_back(-1 - p); }, 0);
    Pdf::AddPage("", "");
    Pdf::Close();
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{-1, 42, -1}));
}

TEST_F(PdfDocument, OrientationAndFormatOfSinglePages)
{
    Pdf::Create("P", "mm", "");
    Pdf::AddPage("", "");
    Pdf::AddPage("L", "");
    EXPECT_EQ(Pdf::Pages.back().OwnLayout, 1);
    EXPECT_NEAR(Pdf::GetPageWidth(), 297.0001, 1e-4);
    EXPECT_FLOAT_EQ(Pdf::Doc.PageBreakY, Pdf::GetPageHeight() - Pdf::Doc.BottomMargin);
    Pdf::AddPage("", "");
    EXPECT_EQ(Pdf::Pages.back().OwnLayout, 0);
    EXPECT_NEAR(Pdf::GetPageWidth(), 210.0016, 1e-4);
    Pdf::AddPage("", "419.53,595.28"); // A5 becomes the default from here on
    Pdf::AddPage("", "");
    EXPECT_FLOAT_EQ(Pdf::Pages.back().WidthPt, 419.53f);
    EXPECT_FLOAT_EQ(Pdf::Doc.PageBreakY, Pdf::GetPageHeight() - Pdf::Doc.BottomMargin);
    const std::string bytes = SaveChecked("mixed.pdf");
    EXPECT_NE(bytes.find("/MediaBox [0 0 841.89 595.28]"), std::string::npos);
    EXPECT_NE(bytes.find("/MediaBox [0 0 419.53 595.28]"), std::string::npos);
    QString info;
    TestSupport::Run("pdfinfo", {QString::fromStdString(TempPath("mixed.pdf"))}, &info);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5"))) << info;
}

TEST_F(PdfDocument, HooksRunPerDocumentAndBuiltinsReturn)
{
    calls.clear();
    EXPECT_EQ(Pdf::EndPageHooks.size(), 1u);
    EXPECT_EQ(Pdf::ResourcesHooks.size(), 2u);
    EXPECT_EQ(Pdf::CatalogHooks.size(), 3u);
    EXPECT_EQ(Pdf::CloseHooks.size(), 1u);
    Pdf::Create("", "", "");
    Pdf::AddEndPageHook(&RecordHook);
    Pdf::AddCatalogHook([] { Pdf::Out("/Lang (de-DE)"); });
    Pdf::AddPage("", "");
    Pdf::AddPage("", "");
    const std::string bytes = SaveChecked("hooks.pdf");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_NE(bytes.find("/PageLayout /OneColumn\n/Lang (de-DE)\n>>"), std::string::npos);
    EXPECT_EQ(Pdf::EndPageHooks.size(), 1u);
    EXPECT_EQ(Pdf::CatalogHooks.size(), 3u);

    calls.clear();
    Pdf::Create("", "", "");
    Pdf::AddPage("", "");
    const std::string second = SaveChecked("hooks2.pdf");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(second.find("/Lang"), std::string::npos);
}

TEST_F(PdfDocument, AliasIsReplacedOnlyWhenSet)
{
    Pdf::Create("", "pt", "");
    Pdf::SetFont("Helvetica", "", 10);
    for (int i = 0; i < 10; ++i) {
        Pdf::AddPage("", "");
        Pdf::Cell(100, 10, "{nb} and {nb}", 0, 0, "", 0, 0);
    }
    const auto before = Pdf::Pages[0].Content.Length;
    Pdf::SetAliasNbPages("{nb}");
    Pdf::Close();
    const std::string bytes(reinterpret_cast<const char*>(Pdf::Doc.OutputBuffer.Data),
                            Pdf::Doc.OutputBuffer.Length);
    EXPECT_NE(bytes.find("(10 and 10) Tj"), std::string::npos);
    EXPECT_NE(bytes.find("<</Length " + std::to_string(before - 4) + ">>"), std::string::npos);

    Pdf::Create("", "pt", "");
    Pdf::SetAliasNbPages("");
    Pdf::SetFont("Helvetica", "", 10);
    Pdf::AddPage("", "");
    Pdf::Cell(100, 10, "{nb}", 0, 0, "", 0, 0);
    const std::string kept = SaveChecked("noalias.pdf");
    EXPECT_NE(kept.find("({nb}) Tj"), std::string::npos);
}

TEST_F(PdfDocument, PositionAndMargins)
{
    Pdf::Create("", "", "");
    Pdf::SetX(5); // before the first page: plain setters
    Pdf::SetLeftMargin(30);
    EXPECT_FLOAT_EQ(Pdf::GetX(), 5);
    Pdf::SetMargins(10.00125f, 10.00125f, -1);
    Pdf::AddPage("", "");
    EXPECT_FLOAT_EQ(Pdf::GetX(), Pdf::GetLeftMargin());
    EXPECT_FLOAT_EQ(Pdf::GetY(), Pdf::Doc.TopMargin);
    Pdf::SetX(-20);
    EXPECT_NEAR(Pdf::GetX(), 190.0016, 1e-4);
    Pdf::SetY(-15);
    EXPECT_FLOAT_EQ(Pdf::GetY(), Pdf::GetPageHeight() - 15);
    EXPECT_FLOAT_EQ(Pdf::GetX(), Pdf::GetLeftMargin());
    Pdf::SetXY(50, 60);
    EXPECT_FLOAT_EQ(Pdf::GetX(), 50);
    EXPECT_FLOAT_EQ(Pdf::GetY(), 60);
    Pdf::SetY(60);
    EXPECT_FLOAT_EQ(Pdf::GetX(), Pdf::GetLeftMargin());
    Pdf::SetFont("Arial", "", 10);
    Pdf::Cell(20, 5, "", 0, 0, "", 0, 0);
    Pdf::Ln(-1);
    EXPECT_FLOAT_EQ(Pdf::GetY(), 65);
    Pdf::SetX(40);
    Pdf::Ln(0);
    EXPECT_FLOAT_EQ(Pdf::GetY(), 65);
    EXPECT_FLOAT_EQ(Pdf::GetX(), Pdf::GetLeftMargin());
    Pdf::SetMargins(15, 20, -1);
    EXPECT_FLOAT_EQ(Pdf::GetRightMargin(), 15);
    Pdf::SetMargins(15, 20, -2);
    EXPECT_FLOAT_EQ(Pdf::GetRightMargin(), -2);
    Pdf::SetX(10);
    Pdf::SetLeftMargin(30);
    EXPECT_FLOAT_EQ(Pdf::GetX(), 30);
    Pdf::SetX(40);
    Pdf::SetLeftMargin(30);
    EXPECT_FLOAT_EQ(Pdf::GetX(), 40);
    Pdf::SetTopMargin(25);
    Pdf::SetRightMargin(12);
    Pdf::SetCellMargin(2);
    EXPECT_FLOAT_EQ(Pdf::Doc.TopMargin, 25);
    EXPECT_FLOAT_EQ(Pdf::GetRightMargin(), 12);
    EXPECT_FLOAT_EQ(Pdf::GetCellMargin(), 2);
}

TEST_F(PdfDocument, AutomaticPageBreak)
{
    struct Case {
        int autoBreak;
        float y;
        int acceptResult; // -1: no accept procedure
        int pages;
    };
    const Case cases[] = {
        {1, 267, -1, 1},   {1, 267.5f, -1, 2}, {0, 267.5f, -1, 1}, {2, 267.5f, -1, 1},
        {1, 267.5f, 0, 1}, {0, 267.5f, 1, 2},  {1, 267.5f, 2, 1},
    };
    for (const Case& c : cases) {
        Pdf::Create("P", "pt", "210,297"); // a page 297 units high
        Pdf::SetAutoPageBreak(c.autoBreak, 20);
        EXPECT_FLOAT_EQ(Pdf::Doc.PageBreakY, 277);
        if (c.acceptResult >= 0) {
            const int result = c.acceptResult;
            Pdf::SetAcceptPageBreakProc([result] { return result; });
        }
        Pdf::AddPage("", "");
        Pdf::SetFont("Helvetica", "", 10);
        Pdf::SetXY(33, c.y);
        Pdf::Cell(50, 10, "x", 0, 0, "", 0, 0);
        EXPECT_EQ(Pdf::PageNo(), c.pages) << c.autoBreak << " " << c.y << " " << c.acceptResult;
        if (c.pages == 2) {
            EXPECT_FLOAT_EQ(Pdf::GetX(), 33 + 50);
            EXPECT_FLOAT_EQ(Pdf::GetY(), Pdf::Doc.TopMargin);
        }
    }
}

TEST_F(PdfDocument, NoPageBreakInsideTheFooter)
{
    Pdf::Create("", "", "");
    Pdf::SetFooterProc(
        [](std::intptr_t) {
            Pdf::SetY(-5);
            Pdf::Cell(0, 10, "Footer", 0, 0, "C", 0, 0);
        },
        0);
    Pdf::AddPage("", "");
    Pdf::SetFont("Arial", "", 10);
    for (int i = 0; i < 200; ++i)
        Pdf::Cell(0, 6, "Line " + std::to_string(i), 0, 1, "", 0, 0);
    EXPECT_EQ(Pdf::PageNo(), 5);
    SaveChecked("footer.pdf");
    QString info;
    TestSupport::Run("pdfinfo", {QString::fromStdString(TempPath("footer.pdf"))}, &info);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5"))) << info;
    const std::string text = PdfToText(TempPath("footer.pdf"));
    EXPECT_NE(text.find("Line 199"), std::string::npos);
}

TEST_F(PdfDocument, ErrorMessages)
{
    Pdf::Create("", "", "");
    struct Case {
        int code;
        std::string text;
    };
    for (const Case& c :
         {Case{0, ""}, Case{13, ""}, Case{15, "Filename is not correct."},
          Case{16, "Error creating file."}, Case{18, "Out of memory."}, Case{19, "Bookmark Error"},
          Case{1, "16-bit depth PNG not supported."}, Case{99, ""}, Case{-3, ""}}) {
        Pdf::SetErrorCode(c.code);
        EXPECT_EQ(Pdf::GetErrorMessage(), c.text) << c.code;
    }
}

TEST_F(PdfDocument, TextBeforeTheFirstPageBeginsOne)
{
    Pdf::Create("", "", "");
    Pdf::SetFont("Arial", "", 10);
    Pdf::Cell(40, 5, "Early", 0, 1, "", 0, 0);
    EXPECT_EQ(Pdf::PageNo(), 1);
    EXPECT_NE(Content(1).find("(Early) Tj"), std::string::npos);
    Pdf::Close();
    Pdf::Cell(40, 5, "Late", 0, 1, "", 0, 0); // a closed document takes nothing more
    Pdf::Text(10, 10, "Late");
    EXPECT_FALSE(Pdf::AddPage("", ""));
    const std::string bytes(reinterpret_cast<const char*>(Pdf::Doc.OutputBuffer.Data),
                            Pdf::Doc.OutputBuffer.Length);
    EXPECT_EQ(bytes.find("Late"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

TEST(PdfTimeZone, Suffix)
{
    EXPECT_EQ(Pdf::TimeZoneSuffix(0), "Z");
    EXPECT_EQ(Pdf::TimeZoneSuffix(60), "+01'00'");
    EXPECT_EQ(Pdf::TimeZoneSuffix(120), "+02'00'");
    EXPECT_EQ(Pdf::TimeZoneSuffix(330), "+05'30'");
    EXPECT_EQ(Pdf::TimeZoneSuffix(-300), "-05'00'");
}

// Positions in other units and formats, read back by an independent reader.
TEST_F(PdfDocument, MarginsAndUnitsLandWhereAReaderSeesThem)
{
    struct Case {
        std::string orientation, unit, format;
        float left, right;
    };
    const Case cases[] = {
        {"L", "cm", "595.28,841.89", 2, 3},
        {"P", "in", "612,792", 1, 0.5f},
        {"P", "pt", "300,400", 20, 40},
    };
    int n = 0;
    for (const Case& c : cases) {
        Pdf::Create(c.orientation, c.unit, c.format);
        Pdf::SetMargins(c.left, c.left, c.right);
        Pdf::AddPage("", "");
        Pdf::SetFont("Helvetica", "", 12);
        Pdf::Cell(0, 20 / Pdf::GetScaleFactor(), "Links", 0, 1, "", 0, 0);
        Pdf::Cell(0, 20 / Pdf::GetScaleFactor(), "Rechts", 0, 1, "R", 0, 0);
        const float k = Pdf::GetScaleFactor();
        const float widthPt = Pdf::GetPageWidth() * k;
        const float cellMarginPt = Pdf::GetCellMargin() * k;
        const std::string name = "units" + std::to_string(n++) + ".pdf";
        SaveChecked(name);
        const QString html = QString::fromStdString(PdfToText(TempPath(name), {"-bbox"}));
        const QRegularExpression page("<page width=\"([0-9.]+)\"");
        EXPECT_NEAR(page.match(html).captured(1).toDouble(), widthPt, 0.01) << c.unit;
        const QRegularExpression left("<word xMin=\"([0-9.]+)\"[^>]*>Links<");
        const QRegularExpression right("xMax=\"([0-9.]+)\"[^>]*>Rechts<");
        EXPECT_NEAR(left.match(html).captured(1).toDouble(), c.left * k + cellMarginPt, 0.02)
            << c.unit;
        EXPECT_NEAR(right.match(html).captured(1).toDouble(), widthPt - c.right * k - cellMarginPt,
                    0.02)
            << c.unit;
    }
}
