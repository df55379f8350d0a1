// Core-font metrics, font selection and measuring; widths checked against an independent reader.

#include "pdf/pdf_core_widths.h"
#include "pdf_core_test_support.h"

#include <QRegularExpression>

#include <cmath>
#include <map>

using namespace PdfTest;

// Checks the core fonts: the width tables against known glyph widths, and measurement of UTF-8
// text by the bytes actually written. It also covers the test for texts the core fonts can show,
// how SetFont turns a family and style into a font key, number and underline flag, and the
// dictionaries written for the symbolic fonts. The last test draws sample words at 20 points and
// saves the file. It then compares each word's width, taken from pdftotext's bounding boxes, with
// GetStringWidth in points, which checks the tables against a reader outside the writer.
class PdfFonts : public WriterTest {};

TEST(PdfCoreWidths, AgreeWithThePublishedMetrics)
{
    using namespace Pdf;
    struct Case {
        int table;
        int code;
        int width;
    };
    // Entries are in thousandths of the font size and indexed by byte code; 128 is the
    // Windows-1252 euro sign.
    const Case cases[] = {
        {kHelvetica, ' ', 278},  {kHelvetica, 'a', 556},     {kHelvetica, 'W', 944},
        {kHelvetica, 128, 556},  {kHelvetica, 160, 278},     {kHelvetica, 173, 333},
        {kTimesRoman, 'a', 444}, {kTimesRoman, 128, 500},    {kTimesBold, 'W', 1000},
        {kTimesRoman, ' ', 250}, {kHelveticaBold, 'a', 556}, {kHelveticaBold, 'W', 944},
        {kSymbol, ' ', 250},     {kZapfDingbats, ' ', 278},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CoreFontWidths[c.table][c.code], c.width) << c.table << " " << c.code;

    for (int table : {kHelvetica, kHelveticaBold, kHelveticaOblique, kHelveticaBoldOblique,
                      kTimesRoman, kTimesBold, kTimesItalic, kTimesBoldItalic}) {
        // This relies on every Times table coming after every Helvetica table in the enumeration,
        // which gives 250 for Times and 278 for Helvetica.
        const int space = table >= kTimesRoman ? 250 : 278;
        // Control codes take the width of the space.
        for (int code = 0; code < 32; ++code)
            EXPECT_EQ(CoreFontWidths[table][code], space);
        // Each of these unassigned codes takes 350.
        for (int code : {127, 129, 141, 143, 144, 157})
            EXPECT_EQ(CoreFontWidths[table][code], 350);
    }
    // Symbol gives control codes its space width of 250, while ZapfDingbats gives them 0; the
    // codes without a glyph that are checked below are 0 in both.
    for (int code = 0; code < 32; ++code) {
        EXPECT_EQ(CoreFontWidths[kSymbol][code], 250);
        EXPECT_EQ(CoreFontWidths[kZapfDingbats][code], 0);
    }
    for (int code = 127; code <= 159; ++code)
        EXPECT_EQ(CoreFontWidths[kSymbol][code], 0);
    EXPECT_EQ(CoreFontWidths[kSymbol][240], 0);
    EXPECT_EQ(CoreFontWidths[kSymbol][255], 0);
    for (int code : {127, 142, 150, 160, 240, 255})
        EXPECT_EQ(CoreFontWidths[kZapfDingbats][code], 0);
}

TEST_F(PdfFonts, MeasuresTheQuotedTexts)
{
    doc.Create("P", "pt", "");
    doc.SetFont("Helvetica", "", 10);
    // With unit 0 the result is the plain sum of table widths, 944 + 556 for "Wa", whatever the
    // size. Unit 1 scales by size/1000 into user units, so "Total" at 10 points is 22.23.
    EXPECT_EQ(doc.GetStringWidth("Wa", 0), 1500);
    EXPECT_EQ(doc.GetStringWidth("Total", 0), 2223);
    // Measured on the bytes written: the euro sign is byte 128 of Windows-1252.
    EXPECT_EQ(doc.GetStringWidth("€", 0), 556);
    EXPECT_EQ(doc.GetStringWidth("é", 0), 556);
    // A character outside Windows-1252 is measured as the "?" written in its place.
    EXPECT_EQ(doc.GetStringWidth("中", 0), doc.GetStringWidth("?", 0));
    EXPECT_NEAR(doc.GetStringWidth("Total", 1), 22.23, 1e-4);
    doc.SetFont("Courier", "BI", 10);
    // Courier has a fixed width of 600, so eight bytes, the space included, give 4800.
    EXPECT_EQ(doc.GetStringWidth("iiii WWW", 0), 8 * 600);
    doc.Create("P", "mm", "");
    doc.SetFont("Arial", "", 10);
    // In millimetres the 10-point size is 10 / (72 / 25.4) ≈ 3.53 user units, so "Wa" is about
    // 5.29.
    EXPECT_NEAR(doc.GetStringWidth("Wa", 1), 1500 * (10 / (72 / 25.4)) / 1000, 1e-4);
}

TEST(PdfCoreEncoding, TellsWhichTextsTheCoreFontsShowInFull)
{
    struct Case {
        const char* text;
        bool shown;
    };
    // A text counts as showable only if every character has a Windows-1252 byte; the empty text
    // counts as showable.
    const Case cases[] = {
        {"", true},
        {"Plain text? Yes.", true},
        {"Grüße, Ærø, “quoted” – 12 € … œ Ž", true},
        {"Ayşe Yılmaz", false},
        {"Łódź", false},
        {"Привет", false},
        {"smile \xF0\x9F\x99\x82", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pdf::CoreFontsCanShow(c.text), c.shown) << c.text;
}

TEST_F(PdfFonts, SelectionKeysStylesAndNumbers)
{
    doc.Create("", "", "");
    // Selecting a font before any page only records it. AddPage then writes it into the new page's
    // content, after the default line cap and width.
    doc.SetFont("Arial", "", 10); // before the first page: nothing written
    doc.AddPage("", "");
    EXPECT_EQ(ContentLines(1), (std::vector<std::string>{"2 J", "0.57 w", "BT /F1 10.00 Tf ET"}));
    ASSERT_EQ(doc.Internals().Fonts.size(), 1u);
    EXPECT_EQ(doc.Internals().Fonts[0].Name, "Helvetica");
    // The key is the style padded with underscores to three characters, then "+" and the
    // upper-case family, so Arial and Helvetica share one record.
    EXPECT_EQ(doc.Internals().Fonts[0].Key, "___+HELVETICA");
    doc.SetFont("Helvetica", "", 10);
    EXPECT_EQ(ContentLines(1).size(), 3u); // the same font: nothing written

    struct Case {
        std::string family, style;
        int size;
        std::string name, key;
        int number, underline;
        std::string style_;
    };
    // The style is read case-insensitively and stored in "BI" order, and "U" sets the underline
    // flag without staying in the style. Naming Symbol or ZapfDingbats drops bold and italic from
    // both the key and the stored style. An empty family keeps the current family but takes the
    // style as given, which makes the separate key __I+SYMBOL. Families are trimmed, and numbers
    // count distinct keys in order of first use.
    const Case cases[] = {
        {"arial", "ib", 10, "Helvetica-BoldOblique", "_BI+HELVETICA", 2, 0, "BI"},
        {"Arial", "BU", 10, "Helvetica-Bold", "__B+HELVETICA", 3, 1, "B"},
        {"Helvetica", "", 10, "Helvetica", "___+HELVETICA", 1, 0, ""},
        {"Symbol", "B", 10, "Symbol", "___+SYMBOL", 4, 0, ""},
        {"", "I", 0, "Symbol", "__I+SYMBOL", 5, 0, "I"},
        {" Times ", "", 12, "Times-Roman", "___+TIMES", 6, 0, ""},
        {"ZapfDingbats", "BI", 9, "ZapfDingbats", "___+ZAPFDINGBATS", 7, 0, ""},
    };
    for (const Case& c : cases) {
        doc.SetFont(c.family, c.style, c.size);
        const Pdf::Font* font = doc.Internals().CurrentFontRecord();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->Key, c.key) << c.family << c.style;
        EXPECT_EQ(font->Number, c.number) << c.family << c.style;
        EXPECT_EQ(doc.Internals().Doc.Underline, c.underline) << c.family << c.style;
        EXPECT_EQ(doc.Internals().Doc.FontStyle, c.style_) << c.family << c.style;
        // The name of the record made for "__I+SYMBOL" is left unchecked.
        if (c.key != "__I+SYMBOL") {
            EXPECT_EQ(font->Name, c.name);
        }
    }
    // Underline switched off by an otherwise equal selection, which writes nothing.
    doc.SetFont("Arial", "BU", 10);
    const auto lines = ContentLines(1).size();
    // Only the underline flag changes; font and size match, so no Tf line is added.
    doc.SetFont("Arial", "B", 10);
    EXPECT_EQ(doc.Internals().Doc.Underline, 0);
    EXPECT_EQ(ContentLines(1).size(), lines);
    SaveChecked("fonts.pdf");
}

TEST_F(PdfFonts, SymbolAndDingbatsHaveNoEncodingLine)
{
    doc.Create("", "", "");
    doc.AddPage("", "");
    doc.SetFont("Symbol", "", 10);
    doc.Cell(20, 5, "abc", 0, 0, "", 0, 0);
    doc.SetFont("ZapfDingbats", "", 10);
    doc.Cell(20, 5, "abc", 0, 0, "", 0, 0);
    const std::string bytes = SaveChecked("symbol.pdf");
    // Both dictionaries end right after /Subtype, with no /Encoding entry.
    EXPECT_NE(bytes.find("/BaseFont /Symbol\n/Subtype /Type1\n>>"), std::string::npos);
    EXPECT_NE(bytes.find("/BaseFont /ZapfDingbats\n/Subtype /Type1\n>>"), std::string::npos);
}

// pdftotext -bbox word boxes against our widths, font by font.
TEST_F(PdfFonts, WidthsAgreeWithAnIndependentReader)
{
    struct Sample {
        std::string family, style;
        std::string word;
    };
    const Sample samples[] = {
        {"Helvetica", "", "Wasserglas"},   {"Helvetica", "B", "Rechnung"},
        {"Helvetica", "I", "Überweisung"}, {"Helvetica", "BI", "Größe"},
        {"Times", "", "Sitzung"},          {"Times", "B", "WAWA"},
        {"Times", "I", "Quittung"},        {"Times", "BI", "äöüß"},
        {"Courier", "", "Courier"},        {"Helvetica", "", "€1.234,56"},
        {"Times", "", "„Zitat“"},          {"Helvetica", "", "Fee–Total"},
    };
    doc.Create("P", "pt", "");
    doc.AddPage("", "");
    std::map<std::string, double> expected;
    // Each word goes on its own line, 40 points below the previous one.
    float y = 60;
    for (const Sample& s : samples) {
        doc.SetFont(s.family, s.style, 20);
        // The unit is pt, so this width is in the same points as the reader's coordinates.
        expected[s.word] = doc.GetStringWidth(s.word, 1);
        doc.Text(40, y, s.word);
        y += 40;
    }
    SaveChecked("bbox.pdf");
    const QString html = QString::fromStdString(PdfToText(TempPath("bbox.pdf"), {"-bbox"}));
    const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" "
                                  "yMax=\"[0-9.]+\">([^<]*)</word>");
    int found = 0;
    auto it = word.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        const std::string text = m.captured(3).toStdString();
        const auto e = expected.find(text);
        // Every word the reader finds must be one that was drawn, and the count at the end makes
        // sure none is missing.
        ASSERT_NE(e, expected.end()) << "unexpected word " << text;
        const double width = m.captured(2).toDouble() - m.captured(1).toDouble();
        // The 0.01-point tolerance absorbs rounding in the reader's printed coordinates.
        EXPECT_NEAR(width, e->second, 0.01) << text;
        ++found;
    }
    EXPECT_EQ(found, static_cast<int>(expected.size())) << html.toStdString();
}
