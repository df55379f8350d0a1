// Creating documents, pages with header and footer, hooks, the total-pages alias, positions,
// margins and the automatic page break.

#include "pdf_core_test_support.h"

#include <QRegularExpression>

using namespace PdfTest;

// Exercises the document lifecycle: Create with its units, formats and defaults, pages with header
// and footer procedures, per-page and per-document hooks, the total-pages alias, cursor and margin
// setters, the automatic page break with its accept procedure, error messages, and how a closed
// document refuses further content. Most tests work on the fixture's doc and inspect its Internals
// or page content lines, then save the file and check it with pdfinfo or a text extractor. The
// last test builds two documents step by step, first separately and then interleaved, and requires
// byte-identical output, so no state may pass between Document instances.
class PdfDocument : public WriterTest {};

namespace {
// RecordHook appends to this list; it outlives the tests, so each test clears it before use.
std::vector<std::string> calls;
// An end-page hook that records one entry per call.
void RecordHook(Pdf::Document&)
{
    calls.push_back("hook");
}
} // namespace

TEST_F(PdfDocument, CreateSetsUnitsFormatsAndDefaults)
{
    // Empty arguments give portrait A4 in millimetres.
    ASSERT_TRUE(doc.Create("", "", ""));
    EXPECT_FLOAT_EQ(doc.GetScaleFactor(), 72.0f / 25.4f);
    EXPECT_FLOAT_EQ(doc.GetPageWidth(), 595.28f / (72.0f / 25.4f));
    EXPECT_NEAR(doc.GetPageWidth(), 210.0016, 1e-4);
    EXPECT_NEAR(doc.GetPageHeight(), 297.0001, 1e-4);
    // The margins are 28.35 pt in user units, 28.35 / (72 / 25.4) = 10.00125 mm. The bottom margin
    // is twice that and the cell margin a tenth, and the line width of 0.567 pt comes to 0.200025
    // mm.
    EXPECT_NEAR(doc.GetLeftMargin(), 10.00125, 1e-5);
    EXPECT_NEAR(doc.GetRightMargin(), 10.00125, 1e-5);
    EXPECT_NEAR(doc.Internals().Doc.TopMargin, 10.00125, 1e-5);
    EXPECT_NEAR(doc.Internals().Doc.BottomMargin, 20.0025, 1e-5);
    EXPECT_NEAR(doc.GetCellMargin(), 1.000125, 1e-6);
    EXPECT_NEAR(doc.Internals().Doc.LineWidth, 0.200025, 1e-6);
    EXPECT_FLOAT_EQ(doc.Internals().Doc.PageBreakY,
                    doc.GetPageHeight() - doc.Internals().Doc.BottomMargin);
    EXPECT_EQ(doc.Internals().Doc.DefaultOrientation, "P");

    struct Unit {
        std::string word;
        float factor;
    };
    // "PT" and "Mm" both end up with the millimetre factor.
    for (const Unit& u : {Unit{"pt", 1.0f}, Unit{"cm", 72.0f / 2.54f}, Unit{"in", 72.0f},
                          Unit{"PT", 72.0f / 25.4f}, Unit{"Mm", 72.0f / 25.4f}}) {
        doc.Create("P", u.word, "");
        EXPECT_FLOAT_EQ(doc.GetScaleFactor(), u.factor) << u.word;
    }
    struct Orientation {
        std::string given, kept;
        float width;
    };
    // "landscape" and "l" select landscape, and any other word keeps portrait; 841.89 is the A4
    // height in points.
    for (const Orientation& o :
         {Orientation{"landscape", "L", 841.89f}, Orientation{"l", "L", 841.89f},
          Orientation{"Portrait", "P", 595.28f}, Orientation{"X", "P", 595.28f}}) {
        doc.Create(o.given, "pt", "");
        EXPECT_EQ(doc.Internals().Doc.DefaultOrientation, o.kept) << o.given;
        EXPECT_FLOAT_EQ(doc.GetPageWidth(), o.width) << o.given;
    }
    // A format with one number sets only the width and leaves the height at 0.
    doc.Create("P", "pt", "300");
    EXPECT_FLOAT_EQ(doc.GetPageWidth(), 300);
    EXPECT_FLOAT_EQ(doc.GetPageHeight(), 0);
    // Numbers after width and height are ignored; 612 × 792 pt is 8.5 × 11 inches.
    doc.Create("P", "in", "612,792,5");
    EXPECT_FLOAT_EQ(doc.GetPageWidth(), 8.5f);
    EXPECT_FLOAT_EQ(doc.GetPageHeight(), 11.0f);
    doc.AddPage("", "");
    const std::string bytes = SaveChecked("letter.pdf");
    // The MediaBox is written in points whatever the unit.
    EXPECT_NE(bytes.find("/MediaBox [0 0 612.00 792.00]"), std::string::npos);
}

TEST_F(PdfDocument, PagesRestartWithTheirStateAndUndoTheHeader)
{
    doc.Create("", "", "");
    doc.SetFooterProc(
        [&](std::intptr_t) {
            doc.SetFont("Times", "B", 8); // a footer's changes do not carry over
            doc.SetFillColor(100, -1, -1);
            doc.SetY(-15);
            doc.Cell(0, 5, "Page " + std::to_string(doc.PageNo()) + "/{nb}", 0, 0, "C", 0, 0);
        },
        0);
    doc.SetHeaderProc(
        [&](std::intptr_t) {
            doc.SetFont("Courier", "", 14);
            doc.SetLineWidth(1);
            doc.SetFillColor(0, 0, 255);
            doc.SetDrawColor(255, 0, 0);
        },
        0);
    doc.SetAliasNbPages("{nb}");
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    doc.SetFillColor(240, -1, -1);
    doc.Cell(0, 5, "Body", 0, 1, "", 1, 0);
    doc.AddPage("", "");
    const auto lines = ContentLines(2);
    // Page 2 first restores the body's cap style, width, Arial and fill 240, then the header
    // changes them, and then the body state is written again. The footer's Times and fill 100
    // appear nowhere.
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
    // Every {nb} was replaced by the total.
    EXPECT_EQ(text.find("{nb}"), std::string::npos);
}

TEST_F(PdfDocument, HeaderAndFooterGetTheirParameter)
{
    static std::vector<std::intptr_t> seen;
    seen.clear();
    doc.SetHeaderProc([&](std::intptr_t p) { seen.push_back(p); }, 7); // before Create: dropped
    doc.Create("", "", "");
    doc.AddPage("", "");
    EXPECT_TRUE(seen.empty());
    doc.SetHeaderProc([&](std::intptr_t p) { seen.push_back(p); }, 42);
    doc.SetFooterProc([&](std::intptr_t p) { seen.push_back(-1 - p); }, 0);
    doc.AddPage("", "");
    doc.Close();
    // The footer of page 1 gives -1 - 0, the header of page 2 gives 42 and the footer of page 2 at
    // Close gives -1; page 1 had no header, because none was set when it began.
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{-1, 42, -1}));
}

TEST_F(PdfDocument, OrientationAndFormatOfSinglePages)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.AddPage("L", "");
    // A page with its own orientation is marked OwnLayout and becomes 297 wide, and the break line
    // follows its height.
    EXPECT_EQ(doc.Internals().Pages.back().OwnLayout, 1);
    EXPECT_NEAR(doc.GetPageWidth(), 297.0001, 1e-4);
    EXPECT_FLOAT_EQ(doc.Internals().Doc.PageBreakY,
                    doc.GetPageHeight() - doc.Internals().Doc.BottomMargin);
    doc.AddPage("", "");
    // An empty orientation goes back to the document default.
    EXPECT_EQ(doc.Internals().Pages.back().OwnLayout, 0);
    EXPECT_NEAR(doc.GetPageWidth(), 210.0016, 1e-4);
    doc.AddPage("", "419.53,595.28"); // A5 becomes the default from here on
    doc.AddPage("", "");
    // The next page without a format inherits the A5 width.
    EXPECT_FLOAT_EQ(doc.Internals().Pages.back().WidthPt, 419.53f);
    EXPECT_FLOAT_EQ(doc.Internals().Doc.PageBreakY,
                    doc.GetPageHeight() - doc.Internals().Doc.BottomMargin);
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
    // A fresh Document starts with built-in hooks: one end-page, two resources, three catalog and
    // one close hook.
    EXPECT_EQ(doc.Internals().EndPageHooks.size(), 1u);
    EXPECT_EQ(doc.Internals().ResourcesHooks.size(), 2u);
    EXPECT_EQ(doc.Internals().CatalogHooks.size(), 3u);
    EXPECT_EQ(doc.Internals().CloseHooks.size(), 1u);
    doc.Create("", "", "");
    doc.AddEndPageHook(&RecordHook);
    // The catalog hook writes into the catalog object, after the built-in /PageLayout entry.
    doc.AddCatalogHook([](Pdf::Document& d) { d.Internals().Out("/Lang (de-DE)"); });
    doc.AddPage("", "");
    doc.AddPage("", "");
    const std::string bytes = SaveChecked("hooks.pdf");
    // The end-page hook ran once per page.
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_NE(bytes.find("/PageLayout /OneColumn\n/Lang (de-DE)\n>>"), std::string::npos);
    // After saving only the built-in hooks remain, so added hooks last for one document.
    EXPECT_EQ(doc.Internals().EndPageHooks.size(), 1u);
    EXPECT_EQ(doc.Internals().CatalogHooks.size(), 3u);

    calls.clear();
    // The next document runs neither the end-page hook nor the catalog hook.
    doc.Create("", "", "");
    doc.AddPage("", "");
    const std::string second = SaveChecked("hooks2.pdf");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(second.find("/Lang"), std::string::npos);
}

TEST_F(PdfDocument, AliasIsReplacedOnlyWhenSet)
{
    doc.Create("", "pt", "");
    doc.SetFont("Helvetica", "", 10);
    for (int i = 0; i < 10; ++i) {
        doc.AddPage("", "");
        doc.Cell(100, 10, "{nb} and {nb}", 0, 0, "", 0, 0);
    }
    // The length of page 1's content before the alias is replaced.
    const auto before = doc.Internals().Pages[0].Content.Length;
    // The alias is set after the pages were written but before Close, and it is still replaced.
    doc.SetAliasNbPages("{nb}");
    doc.Close();
    const std::string bytes(reinterpret_cast<const char*>(doc.Internals().Doc.OutputBuffer.Data),
                            doc.Internals().Doc.OutputBuffer.Length);
    EXPECT_NE(bytes.find("(10 and 10) Tj"), std::string::npos);
    // Each "{nb}" (4 bytes) becomes "10" (2 bytes), twice on the page, so page 1's stream shrinks
    // by 4.
    EXPECT_NE(bytes.find("<</Length " + std::to_string(before - 4) + ">>"), std::string::npos);

    doc.Create("", "pt", "");
    // An empty alias turns replacement off, and the text stays as written.
    doc.SetAliasNbPages("");
    doc.SetFont("Helvetica", "", 10);
    doc.AddPage("", "");
    doc.Cell(100, 10, "{nb}", 0, 0, "", 0, 0);
    const std::string kept = SaveChecked("noalias.pdf");
    EXPECT_NE(kept.find("({nb}) Tj"), std::string::npos);
}

TEST_F(PdfDocument, PositionAndMargins)
{
    doc.Create("", "", "");
    doc.SetX(5); // before the first page: plain setters
    // Without a page, moving the left margin does not change x.
    doc.SetLeftMargin(30);
    EXPECT_FLOAT_EQ(doc.GetX(), 5);
    // A right margin of -1 copies the left margin.
    doc.SetMargins(10.00125f, 10.00125f, -1);
    doc.AddPage("", "");
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    EXPECT_FLOAT_EQ(doc.GetY(), doc.Internals().Doc.TopMargin);
    // A negative x counts from the right edge: 210.0016 - 20 = 190.0016.
    doc.SetX(-20);
    EXPECT_NEAR(doc.GetX(), 190.0016, 1e-4);
    // A negative y counts from the bottom, and SetY also puts x back at the left margin.
    doc.SetY(-15);
    EXPECT_FLOAT_EQ(doc.GetY(), doc.GetPageHeight() - 15);
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    doc.SetXY(50, 60);
    EXPECT_FLOAT_EQ(doc.GetX(), 50);
    EXPECT_FLOAT_EQ(doc.GetY(), 60);
    doc.SetY(60);
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    doc.SetFont("Arial", "", 10);
    doc.Cell(20, 5, "", 0, 0, "", 0, 0);
    // Ln(-1) moves down by the last cell's height: 60 + 5 = 65.
    doc.Ln(-1);
    EXPECT_FLOAT_EQ(doc.GetY(), 65);
    doc.SetX(40);
    // Ln(0) moves down by nothing but still returns x to the left margin.
    doc.Ln(0);
    EXPECT_FLOAT_EQ(doc.GetY(), 65);
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    doc.SetMargins(15, 20, -1);
    EXPECT_FLOAT_EQ(doc.GetRightMargin(), 15);
    // Only -1 copies the left margin; -2 is kept as given.
    doc.SetMargins(15, 20, -2);
    EXPECT_FLOAT_EQ(doc.GetRightMargin(), -2);
    doc.SetX(10);
    // A new left margin pulls x along only when x lies to its left: 10 moves to 30, while 40
    // stays.
    doc.SetLeftMargin(30);
    EXPECT_FLOAT_EQ(doc.GetX(), 30);
    doc.SetX(40);
    doc.SetLeftMargin(30);
    EXPECT_FLOAT_EQ(doc.GetX(), 40);
    doc.SetTopMargin(25);
    doc.SetRightMargin(12);
    doc.SetCellMargin(2);
    EXPECT_FLOAT_EQ(doc.Internals().Doc.TopMargin, 25);
    EXPECT_FLOAT_EQ(doc.GetRightMargin(), 12);
    EXPECT_FLOAT_EQ(doc.GetCellMargin(), 2);
}

TEST_F(PdfDocument, AutomaticPageBreak)
{
    struct Case {
        int autoBreak;
        float y;
        int acceptResult; // -1: no accept procedure
        int pages;
    };
    // A cell of height 10 from y 267 ends exactly at 277 and stays on the page, while from 267.5
    // it crosses. Only auto mode 1 breaks on its own. An accept procedure's result decides
    // instead, and only 1 means break: 0 blocks a break in auto mode, 1 forces one with auto off,
    // and 2 blocks one.
    const Case cases[] = {
        {1, 267, -1, 1},   {1, 267.5f, -1, 2}, {0, 267.5f, -1, 1}, {2, 267.5f, -1, 1},
        {1, 267.5f, 0, 1}, {0, 267.5f, 1, 2},  {1, 267.5f, 2, 1},
    };
    for (const Case& c : cases) {
        // A page 297 high with a bottom margin of 20 breaks at 277.
        doc.Create("P", "pt", "210,297"); // a page 297 units high
        doc.SetAutoPageBreak(c.autoBreak, 20);
        EXPECT_FLOAT_EQ(doc.Internals().Doc.PageBreakY, 277);
        if (c.acceptResult >= 0) {
            const int result = c.acceptResult;
            doc.SetAcceptPageBreakProc([result] { return result; });
        }
        doc.AddPage("", "");
        doc.SetFont("Helvetica", "", 10);
        doc.SetXY(33, c.y);
        doc.Cell(50, 10, "x", 0, 0, "", 0, 0);
        EXPECT_EQ(doc.PageNo(), c.pages) << c.autoBreak << " " << c.y << " " << c.acceptResult;
        if (c.pages == 2) {
            // After a break the cell is drawn at the top of the new page, and x advances past it.
            EXPECT_FLOAT_EQ(doc.GetX(), 33 + 50);
            EXPECT_FLOAT_EQ(doc.GetY(), doc.Internals().Doc.TopMargin);
        }
    }
}

TEST_F(PdfDocument, NoPageBreakInsideTheFooter)
{
    doc.Create("", "", "");
    doc.SetFooterProc(
        [&](std::intptr_t) {
            // y -5 with a 10-high cell crosses the break line, yet no new page starts inside the
            // footer.
            doc.SetY(-5);
            doc.Cell(0, 10, "Footer", 0, 0, "C", 0, 0);
        },
        0);
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    for (int i = 0; i < 200; ++i)
        doc.Cell(0, 6, "Line " + std::to_string(i), 0, 1, "", 0, 0);
    // 200 lines of 6 mm need 5 pages, and pdfinfo confirms the footer added no extra page.
    EXPECT_EQ(doc.PageNo(), 5);
    SaveChecked("footer.pdf");
    QString info;
    TestSupport::Run("pdfinfo", {QString::fromStdString(TempPath("footer.pdf"))}, &info);
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+5"))) << info;
    const std::string text = PdfToText(TempPath("footer.pdf"));
    EXPECT_NE(text.find("Line 199"), std::string::npos);
}

TEST_F(PdfDocument, ErrorMessages)
{
    doc.Create("", "", "");
    struct Case {
        int code;
        std::string text;
    };
    // Codes without a message, including unknown and negative ones, give an empty string.
    for (const Case& c :
         {Case{0, ""}, Case{13, ""}, Case{15, "Filename is not correct."},
          Case{16, "Error creating file."}, Case{18, "Out of memory."}, Case{19, "Bookmark Error"},
          Case{1, "16-bit depth PNG not supported."}, Case{99, ""}, Case{-3, ""}}) {
        doc.SetErrorCode(c.code);
        EXPECT_EQ(doc.GetErrorMessage(), c.text) << c.code;
    }
}

TEST_F(PdfDocument, TextBeforeTheFirstPageBeginsOne)
{
    doc.Create("", "", "");
    doc.SetFont("Arial", "", 10);
    // A cell before any page starts page 1 by itself.
    doc.Cell(40, 5, "Early", 0, 1, "", 0, 0);
    EXPECT_EQ(doc.PageNo(), 1);
    EXPECT_NE(Content(1).find("(Early) Tj"), std::string::npos);
    doc.Close();
    doc.Cell(40, 5, "Late", 0, 1, "", 0, 0); // a closed document takes nothing more
    doc.Text(10, 10, "Late");
    // AddPage reports failure on a closed document.
    EXPECT_FALSE(doc.AddPage("", ""));
    const std::string bytes(reinterpret_cast<const char*>(doc.Internals().Doc.OutputBuffer.Data),
                            doc.Internals().Doc.OutputBuffer.Length);
    EXPECT_EQ(bytes.find("Late"), std::string::npos);
    // The output still ends with the end-of-file marker and contains none of the late text.
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

TEST(PdfTimeZone, Suffix)
{
    // The offset is in minutes: 330 gives +05'30', negative offsets get "-", and 0 gives Z.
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
        doc.Create(c.orientation, c.unit, c.format);
        doc.SetMargins(c.left, c.left, c.right);
        doc.AddPage("", "");
        doc.SetFont("Helvetica", "", 12);
        // A height of 20 / k is 20 points in every unit.
        doc.Cell(0, 20 / doc.GetScaleFactor(), "Links", 0, 1, "", 0, 0);
        doc.Cell(0, 20 / doc.GetScaleFactor(), "Rechts", 0, 1, "R", 0, 0);
        const float k = doc.GetScaleFactor();
        // The reader reports positions in points, so widths and margins are multiplied by the
        // scale factor k.
        const float widthPt = doc.GetPageWidth() * k;
        const float cellMarginPt = doc.GetCellMargin() * k;
        const std::string name = "units" + std::to_string(n++) + ".pdf";
        SaveChecked(name);
        const QString html = QString::fromStdString(PdfToText(TempPath(name), {"-bbox"}));
        const QRegularExpression page("<page width=\"([0-9.]+)\"");
        EXPECT_NEAR(page.match(html).captured(1).toDouble(), widthPt, 0.01) << c.unit;
        const QRegularExpression left("<word xMin=\"([0-9.]+)\"[^>]*>Links<");
        const QRegularExpression right("xMax=\"([0-9.]+)\"[^>]*>Rechts<");
        // Left-aligned text starts at the left margin plus the cell margin, and right-aligned text
        // ends at the width minus the right margin and the cell margin, both within 0.02 pt.
        EXPECT_NEAR(left.match(html).captured(1).toDouble(), c.left * k + cellMarginPt, 0.02)
            << c.unit;
        EXPECT_NEAR(right.match(html).captured(1).toDouble(), widthPt - c.right * k - cellMarginPt,
                    0.02)
            << c.unit;
    }
}

// One step of a test document: each step draws on the document it is given only.
void DocumentStep(Pdf::Document& doc, const std::string& who, int step)
{
    if (step == 0) {
        doc.SetClock(&FixedClock);
        doc.Create(who == "A" ? "P" : "L", "mm", "");
        doc.SetTitle("Document " + who);
        doc.SetAliasNbPages("{nb}");
        doc.SetHeaderProc(
            [&doc, who](std::intptr_t) {
                doc.SetFont("Arial", "B", 14);
                doc.Cell(0, 8, who + " page " + std::to_string(doc.PageNo()) + " of {nb}", 0, 1,
                         "L", 0, 0);
            },
            0);
        doc.AddPage("", "");
        doc.Bookmark("Start " + who, 0, -1);
        return;
    }
    // Later steps vary the family, the size from 9 to 13 and the fill, so font and colour state
    // change from row to row.
    doc.SetFont(step % 2 == 0 ? "Times" : "Courier", "", 9 + step % 5);
    doc.SetFillColor(static_cast<float>(step * 7 % 255), -1, -1);
    doc.Cell(0, 6, who + " row " + std::to_string(step) + " – Größe", 1, 1, "L", step % 2, 0);
    // Every 40th step adds a justified paragraph.
    if (step % 40 == 0)
        doc.MultiCell(0, 5, "A paragraph of " + who + " that wraps over several lines of the page.",
                      0, "J", 0, 0, 0);
}

TEST(PdfDocuments, TwoDocumentsBuiltInterleavedEqualTheSameBuiltOneAfterTheOther)
{
    constexpr int steps = 200;
    // Saves the document, checks the error code and qpdf's result, and returns the file's bytes.
    const auto save = [](Pdf::Document& doc, const std::string& name) {
        const std::string path = TempPath(name);
        doc.Save(path);
        EXPECT_EQ(doc.GetErrorCode(), 0) << doc.GetErrorMessage();
        EXPECT_EQ(QpdfCheck(path), 0) << name;
        return ReadFile(path);
    };
    std::string alone[2];
    for (int d = 0; d < 2; ++d) {
        Pdf::Document doc;
        for (int step = 0; step < steps; ++step)
            DocumentStep(doc, d == 0 ? "A" : "B", step);
        alone[d] = save(doc, d == 0 ? "alone-a.pdf" : "alone-b.pdf");
    }
    Pdf::Document a;
    Pdf::Document b;
    // Steps alternate between a and b, so any state shared between Document instances would change
    // the output.
    for (int step = 0; step < steps; ++step) {
        DocumentStep(a, "A", step);
        DocumentStep(b, "B", step);
    }
    // B is saved before A, so the order of saving must not matter either.
    const std::string interleavedB = save(b, "interleaved-b.pdf");
    const std::string interleavedA = save(a, "interleaved-a.pdf");
    EXPECT_GT(alone[0].size(), 5000u);
    EXPECT_NE(alone[0], alone[1]);
    // Each interleaved build must match its separate build byte for byte.
    EXPECT_EQ(interleavedA, alone[0]);
    EXPECT_EQ(interleavedB, alone[1]);
    EXPECT_NE(PdfToText(TempPath("interleaved-a.pdf")).find("A page 2 of"), std::string::npos);
}
