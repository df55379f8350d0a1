// Cells, wrapped cells, text at a position, colours, line width and dash.

#include "pdf_core_test_support.h"

using namespace PdfTest;

// Checks single-line cells, wrapped multi-line cells and positioned text against the exact
// content-stream lines the writer produces, as well as the colour, line-width and dash operators.
// Most tests call PointsPage so that one unit is one point and every coordinate can be worked out
// by hand. They then read the page content back with ContentLines and compare the lines a call
// added. PdfMultiCell adds helpers that reduce those lines to the printed text and to the number
// of border segments per wrapped line. Several tests also save the file and read it back with a
// text extractor.
class PdfCells : public WriterTest {
protected:
    // Unit points, page height 842, position (50, 100), cell margin 2, Helvetica 10.
    void PointsPage()
    {
        doc.Create("P", "pt", "595,842");
        doc.AddPage("", "");
        doc.SetFont("Helvetica", "", 10);
        doc.SetCellMargin(2);
        doc.SetXY(50, 100);
    }
    // Each Cell call adds exactly one content line (CellVariants checks this), so the last line is
    // the one the latest call wrote.
    std::string LastLine() { return ContentLines(doc.PageNo()).back(); }
    std::vector<std::string> LinesAfter(std::size_t skip)
    {
        // Dropping the first skip lines means that passing Count() taken before a call returns
        // only what that call wrote; skip must not exceed the number of lines.
        auto lines = ContentLines(doc.PageNo());
        return {lines.begin() + static_cast<std::ptrdiff_t>(skip), lines.end()};
    }
    std::size_t Count() { return ContentLines(doc.PageNo()).size(); }
};

TEST_F(PdfCells, WorkedExamples)
{
    PointsPage();
    // Page y 100 becomes 842 - 100 = 742 because PDF y grows upward, and the baseline 729 is 742 -
    // 20 / 2 - 3. Right alignment ends the text at 250 - 2, the cell margin, so "Total" starts at
    // 225.77. With ln 0 the position moves to just right of the cell.
    doc.Cell(200, 20, "Total", 1, 0, "R", 1, 0);
    EXPECT_EQ(LastLine(), "50.00 742.00 200.00 -20.00 re B BT 225.77 729.00 Td (Total) Tj ET");
    EXPECT_FLOAT_EQ(doc.GetX(), 250);
    EXPECT_FLOAT_EQ(doc.GetY(), 100);
    doc.SetXY(50, 100);
    // Border -9 draws only the left and bottom edges, each as its own line segment, and fill 0
    // writes no rectangle.
    doc.Cell(200, 20, "Total", -9, 0, "R", 0, 0);
    EXPECT_EQ(LastLine(), "50.00 742.00 m 50.00 722.00 l S 50.00 722.00 m 250.00 722.00 l S "
                          "BT 225.77 729.00 Td (Total) Tj ET");
    SaveChecked("worked.pdf");
}

TEST_F(PdfCells, CellVariants)
{
    struct Case {
        float w;
        std::string text;
        int border;
        float ln;
        std::string align;
        int fill;
        std::string line;
        float x, y; // position afterwards
    };
    // ln 1 moves to the left margin of the next line, while 2 and 0.5 move down and keep x at 50;
    // 0 and -1 stay on the line to the right. Only upper-case alignment letters act: "c" and "r"
    // print at the left, while "C" centres "AB" at 50 + (100 - 13.34) / 2 = 93.33. Width 0 reaches
    // the right margin. Trailing line breaks are dropped, and parentheses, backslash and form feed
    // are escaped.
    const Case cases[] = {
        {100, "", 0, 0, "", 0, "", 150, 100},
        {100, "A\r\n", 0, 0, "", 0, "BT 52.00 729.00 Td (A) Tj ET", 150, 100},
        {100, "A\n", 0, 2, "L", 0, "BT 52.00 729.00 Td (A) Tj ET", 50, 120},
        {100, "A\r", 0, 0.5f, "r", 0, "BT 52.00 729.00 Td (A) Tj ET", 50, 120},
        {100, "A", 2, -1, "c", 2, "BT 52.00 729.00 Td (A) Tj ET", 150, 100},
        {100, "", 1, 1, "", 0, "50.00 742.00 100.00 -20.00 re S ", 20, 120},
        {100, "", 0, 0, "", 1, "50.00 742.00 100.00 -20.00 re f ", 150, 100},
        {100, "AB", 0, 0, "C", 0, "BT 93.33 729.00 Td (AB) Tj ET", 150, 100},
        {100, "", -15, 0, "", 1,
         "50.00 742.00 100.00 -20.00 re f 50.00 742.00 m 50.00 722.00 l S 50.00 742.00 m "
         "150.00 742.00 l S 150.00 742.00 m 150.00 722.00 l S 50.00 722.00 m 150.00 722.00 l S ",
         150, 100},
        {0, "x", 0, 0, "", 0, "BT 52.00 729.00 Td (x) Tj ET", 575, 100},
        {100, "a(b)\\c\fd", 0, 0, "", 0, "BT 52.00 729.00 Td (a\\(b\\)\\\\c\\fd) Tj ET", 150, 100},
        // No font has a glyph for a tab: it stands as a blank.
        {100, "a\td", 0, 0, "", 0, "BT 52.00 729.00 Td (a d) Tj ET", 150, 100},
    };
    for (const Case& c : cases) {
        PointsPage();
        // Margins of 20 make ln 1 end at x 20 and make a width-0 cell end at 595 - 20 = 575.
        doc.SetMargins(20, 20, 20);
        doc.SetXY(50, 100);
        const auto before = Count();
        doc.Cell(c.w, 20, c.text, c.border, c.ln, c.align, c.fill, 0);
        // Every variant adds exactly one content line, even the empty one.
        EXPECT_EQ(Count(), before + 1) << c.text;
        EXPECT_EQ(LastLine(), c.line) << c.text << " " << c.border << " " << c.align;
        EXPECT_FLOAT_EQ(doc.GetX(), c.x) << c.text;
        EXPECT_FLOAT_EQ(doc.GetY(), c.y) << c.text;
        // LastCellHeight records the height of every cell, whether anything was drawn or not.
        EXPECT_FLOAT_EQ(doc.Internals().Doc.LastCellHeight, 20);
    }
}

// A tab takes the room of a blank, and a line may end at it as at a blank; justified text
// spreads it as a blank.
TEST_F(PdfCells, ATabIsMeasuredAndWrappedAsABlank)
{
    PointsPage();
    // A tab must measure exactly like a blank.
    EXPECT_EQ(doc.GetStringWidth("Dr A\tRoom 2", 1), doc.GetStringWidth("Dr A Room 2", 1));
    const float oneWord = static_cast<float>(doc.GetStringWidth("Room", 1));
    // The width allows one "Room" plus both cell margins, so the tab has to serve as the break
    // point and must vanish from both lines.
    EXPECT_EQ(doc.WrapText("Room\tRoom", oneWord + 2 * doc.GetCellMargin()),
              (std::vector<std::string>{"Room", "Room"}));
    const auto before = Count();
    // With FJ the tab counts as a blank when the spacing is spread and prints as one, so both
    // cells give identical Tw and text lines.
    doc.Cell(100, 20, "a\tb c", 0, 0, "FJ", 0, 0);
    doc.SetXY(50, 100);
    doc.Cell(100, 20, "a b c", 0, 0, "FJ", 0, 0);
    const std::vector<std::string> lines = LinesAfter(before);
    // Each FJ cell writes three lines: the word spacing, the text, and the reset to 0 Tw.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], lines[3]);
    EXPECT_EQ(lines[1], "BT 52.00 729.00 Td (a b c) Tj ET");
    EXPECT_EQ(lines[1], lines[4]);
}

// Also where a control code is not as wide as the blank (ZapfDingbats).
TEST_F(PdfCells, ATabIsMeasuredAsABlankInEveryFont)
{
    PointsPage();
    // The same page switches through each family in turn.
    for (const char* family : {"Helvetica", "Times", "Symbol", "ZapfDingbats"}) {
        doc.SetFont(family, "", 10);
        EXPECT_EQ(doc.GetStringWidth("a\tb", 1), doc.GetStringWidth("a b", 1)) << family;
    }
}

TEST_F(PdfCells, ForcedJustification)
{
    PointsPage();
    auto before = Count();
    doc.Cell(100, 20, "a b c", 0, 0, "FJ", 0, 0);
    // spare width 96 - "a b c" (556 + 556 + 500 + 2 * 278 = 2168 -> 21.68) over two blanks
    EXPECT_EQ(LinesAfter(before),
              (std::vector<std::string>{"37.160 Tw", "BT 52.00 729.00 Td (a b c) Tj ET", "0 Tw"}));
    before = Count();
    // With no blanks, the whole spare width goes into Tw: 96 - 16.12 ("abc" is 556 + 556 + 500) =
    // 79.88.
    doc.Cell(100, 20, "abc", 0, 0, "FJ", 0, 0);
    EXPECT_EQ(LinesAfter(before)[0], "79.880 Tw");
    before = Count();
    // An empty FJ cell writes an empty content line and sets no spacing, but it still resets to 0
    // Tw.
    doc.Cell(100, 20, "", 0, 0, "FJ", 0, 0);
    EXPECT_EQ(LinesAfter(before), (std::vector<std::string>{"", "0 Tw"}));
    // After an FJ cell the document's word spacing is back at 0.
    EXPECT_EQ(doc.GetWordSpacing(), 0);
}

TEST_F(PdfCells, PageBreakCarriesXAndWordSpacing)
{
    PointsPage();
    // y 800 plus the cell height of 20 crosses the break line, so the cell moves to page 2.
    doc.SetXY(77, 800);
    doc.SetWordSpacing(1.5f);
    doc.Cell(100, 20, "moved", 0, 0, "", 0, 0);
    EXPECT_EQ(doc.PageNo(), 2);
    // Page 1 ends with the word spacing reset, and page 2 gets 1.5 back before the text.
    EXPECT_EQ(ContentLines(1).back(), "0 Tw");
    const auto lines = ContentLines(2);
    EXPECT_EQ(lines[lines.size() - 2], "1.500 Tw");
    // x stays at 77, so the text starts at 77 + 2, and y restarts at the top margin: 842 - 800.65
    // - 10 - 3 = 28.35.
    EXPECT_EQ(lines.back(), "BT 79.00 800.65 Td (moved) Tj ET");
    // x then advances by the cell width: 77 + 100.
    EXPECT_FLOAT_EQ(doc.GetX(), 177);
}

TEST_F(PdfCells, TextColourWrapsTextOnly)
{
    PointsPage();
    doc.SetTextColor(255, 0, 0);
    // Setting a text colour raises TextColorDiffers.
    EXPECT_EQ(doc.Internals().Doc.TextColorDiffers, 1);
    doc.Cell(100, 20, "red", 1, 0, "", 0, 0);
    // The border is drawn outside the q/Q pair, so only the text takes the red, and the graphics
    // state is restored afterwards.
    EXPECT_EQ(LastLine(), "50.00 742.00 100.00 -20.00 re S q 1.000 0.000 0.000 rg BT 52.00 "
                          "729.00 Td (red) Tj ET Q");
    doc.Cell(100, 20, "", 1, 0, "", 0, 0);
    // A cell without text writes no q, because there is nothing to colour.
    EXPECT_EQ(LastLine().find("q "), std::string::npos);
    doc.SetTextColor(0, 0, 0);
    EXPECT_EQ(doc.Internals().Doc.TextColorOp, "0.000 g");
    // Black still leaves TextColorDiffers at 1, so later text keeps its own colour operator.
    EXPECT_EQ(doc.Internals().Doc.TextColorDiffers, 1);
    SaveChecked("colour.pdf");
}

TEST_F(PdfCells, TextAndUnderline)
{
    doc.Create("P", "pt", "595,842");
    doc.AddPage("", "");
    doc.SetFont("Helvetica", "", 12);
    // y 50 becomes 842 - 50 = 792, and Text puts the baseline there directly, with no cell margin
    // and no centring.
    doc.Text(100, 50, "Hi");
    EXPECT_EQ(ContentLines(1).back(), "BT 100.00 792.00 Td (Hi) Tj ET");
    doc.SetFont("Helvetica", "U", 12);
    doc.Text(100, 50, "Hi");
    // The underline is a filled rectangle 1.2 below the baseline, 0.6 thick and as wide as "Hi":
    // (722 + 222) / 1000 * 12 = 11.33.
    EXPECT_EQ(ContentLines(1).back(),
              "BT 100.00 792.00 Td (Hi) Tj ET 100.00 790.80 11.33 -0.60 re f");
    doc.SetFont("Helvetica", "BU", 12);
    doc.Text(100, 50, "Hi");
    // bold: thicker, and the width follows the bold widths
    EXPECT_EQ(ContentLines(1).back(),
              "BT 100.00 792.00 Td (Hi) Tj ET 100.00 790.80 12.00 -1.20 re f");
    const auto count = ContentLines(1).size();
    doc.SetTextColor(0, 0, 255);
    // Empty text writes nothing, even when a colour is set.
    doc.Text(100, 50, "");
    EXPECT_EQ(ContentLines(1).size(), count);
    doc.Text(100, 50, "Hi");
    // When a text colour is set, the underline also sits inside the q/Q pair and takes the colour.
    EXPECT_EQ(ContentLines(1).back(), "q 0.000 0.000 1.000 rg BT 100.00 792.00 Td (Hi) Tj ET "
                                      "100.00 790.80 12.00 -1.20 re f Q");
    SaveChecked("text.pdf");
}

TEST(PdfStrings, EscapesAndOctal)
{
    Pdf::Document doc;
    // Characters above 127 are written as three-digit octal escapes: 233 gives 351 and 256 gives
    // 400.
    EXPECT_EQ(Pdf::EscapeText(u"é"), "\\351");
    EXPECT_EQ(Pdf::EscapeText(u"\u0100"), "\\400");
    // Parentheses and backslash get a backslash, and a line feed becomes \n.
    EXPECT_EQ(Pdf::EscapeText(u"a(b)\\c\n"), "a\\(b\\)\\\\c\\n");
    EXPECT_EQ(Pdf::TextString(u"x\ty"), "(x\\ty)");
    EXPECT_EQ(Pdf::ToOctal(8), "10");
    EXPECT_EQ(Pdf::ToOctal(0), "0");
    // Zero and negative values both give "0".
    EXPECT_EQ(Pdf::ToOctal(-4), "0");
    EXPECT_EQ(Pdf::ToOctal(511), "777");
    Pdf::Buffer bytes;
    // With the last argument 1, the text is written as UTF-16 big-endian after the byte-order mark
    // FE FF, two bytes per character, and the "(" inside is still escaped; that makes 9 bytes in
    // all.
    ASSERT_TRUE(doc.Internals().BuildTextString("(", ")", u"A(", bytes, 1));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.Data), bytes.Length),
              std::string("(\xFE\xFF\0A\0\\()", 9));
}

TEST_F(PdfCells, ColoursLineWidthAndDash)
{
    doc.Create("P", "pt", "");
    doc.SetFillColor(240, -1, -1); // before the first page: kept, not written
    doc.AddPage("", "");
    // Page 1 opens with the cap style, the line width and the fill colour kept from before the
    // page: 240 / 255 = 0.941.
    EXPECT_EQ(ContentLines(1), (std::vector<std::string>{"2 J", "0.57 w", "0.941 g"}));
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    // A fill colour whose green and blue are negative, or one that is all zero, uses the grey
    // operator, while white uses rg. Draw colours follow the same pattern in upper case (10 / 255
    // = 0.039). A dash with gap 0 returns to a solid line.
    const Case cases[] = {
        {[&] { doc.SetFillColor(180, -1, -1); }, "0.706 g"},
        {[&] { doc.SetFillColor(0, 0, 0); }, "0.000 g"},
        {[&] { doc.SetFillColor(255, 255, 255); }, "1.000 1.000 1.000 rg"},
        {[&] { doc.SetDrawColor(0, 0, 0); }, "0.000 G"},
        {[&] { doc.SetDrawColor(10, 20, 30); }, "0.039 0.078 0.118 RG"},
        {[&] { doc.SetDrawColorCmyk(0, 1, 0.5f, 0); }, "0.00 1.00 0.50 0.00  K"},
        {[&] { doc.SetFillColorCmyk(0, 0, 0, 1); }, "0.00 0.00 0.00 1.00  k"},
        {[&] { doc.SetLineWidth(0.5f); }, "0.50 w"},
        {[&] { doc.SetDash(3, 2); }, "[3.000 2.000] 0 d"},
        {[&] { doc.SetDash(3, 0); }, "[] 0 d"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(ContentLines(1).back(), c.line);
    }
    doc.SetTextColorCmyk(0, 0, 0, 1); // kept for text, nothing written
    EXPECT_EQ(ContentLines(1).back(), "[] 0 d");
    // The new page restates the line width and both CMYK colours, but not the dash pattern or the
    // text colour.
    doc.AddPage("", "");
    EXPECT_EQ(ContentLines(2), (std::vector<std::string>{"2 J", "0.50 w", "0.00 1.00 0.50 0.00  K",
                                                         "0.00 0.00 0.00 1.00  k"}));
    SaveChecked("colours.pdf");
}

// --- Wrapped text ---

class PdfMultiCell : public PdfCells {
protected:
    // The text line of each cell drawn, by page content line; side lines stripped.
    std::vector<std::string> Texts(std::size_t skip)
    {
        std::vector<std::string> out;
        // Tw lines are skipped so that each entry stands for one drawn line; a line without text,
        // such as a bare border, counts as an empty string.
        for (const std::string& line : LinesAfter(skip)) {
            // The text ends at the last ") Tj", so escaped parentheses inside it stay in the
            // result.
            const auto open = line.find("Td (");
            if (open != std::string::npos)
                out.push_back(line.substr(open + 4, line.rfind(") Tj") - open - 4));
            else if (line.find(" Tw") == std::string::npos)
                out.push_back("");
        }
        return out;
    }
    std::vector<int> Sides(std::size_t skip)
    {
        // For each drawn line, counts the " l S" border segments, skipping word-spacing lines.
        std::vector<int> out;
        for (const std::string& line : LinesAfter(skip)) {
            if (line.find(" Tw") != std::string::npos)
                continue;
            int n = 0;
            // Searching again from p + 1 counts each occurrence once.
            for (auto p = line.find(" l S"); p != std::string::npos; p = line.find(" l S", p + 1))
                ++n;
            out.push_back(n);
        }
        return out;
    }
};

TEST_F(PdfMultiCell, HelloWorldAgain)
{
    PointsPage();
    const auto before = Count();
    // Width 40 leaves 36 once the margins are taken off; "Hello world" would need 49.45, so each
    // word gets its own 10-high line.
    const std::string rest = doc.MultiCell(40, 10, "Hello world again", 1, "L", 0, 0, 0);
    EXPECT_EQ(rest, "");
    EXPECT_EQ(Texts(before), (std::vector<std::string>{"Hello", "world", "again"}));
    const auto lines = LinesAfter(before);
    // The first line draws the left, top and right edges.
    EXPECT_EQ(lines[0].substr(0, lines[0].find("BT")),
              "50.00 742.00 m 50.00 732.00 l S 50.00 742.00 m 90.00 742.00 l S "
              "90.00 742.00 m 90.00 732.00 l S ");
    // The middle line draws only its two sides, and the last line draws its sides and the bottom.
    EXPECT_EQ(Sides(before), (std::vector<int>{3, 2, 3}));
    // Three lines of 10 starting at y 100 end at 130, back at the left margin.
    EXPECT_FLOAT_EQ(doc.GetY(), 130);
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
}

TEST_F(PdfMultiCell, LineBreaksAndEmptyLines)
{
    struct Case {
        std::string text;
        int border;
        std::vector<std::string> texts;
        std::vector<int> sides;
    };
    // A single trailing line feed adds no line, but a second one adds an empty line. Ten W at 9.44
    // each fit three to a line of 36 (28.32 < 36 < 37.76), which gives 3, 3, 3, 1. Negative
    // borders give the side counts listed.
    const Case cases[] = {
        {"", 1, {""}, {4}},
        {"Word\n", 0, {"Word"}, {0}},
        {"Word\n\n", 0, {"Word", ""}, {0, 0}},
        {"One\r\nTwo\r\n", -9, {"One", "Two"}, {1, 2}},
        {"a\nb\nc", -2, {"a", "b", "c"}, {1, 0, 0}},
        {"WWWWWWWWWW", 0, {"WWW", "WWW", "WWW", "W"}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PointsPage();
        const auto before = Count();
        doc.MultiCell(40, 10, c.text, c.border, "", 0, 0, 0);
        EXPECT_EQ(Texts(before), c.texts) << c.text;
        EXPECT_EQ(Sides(before), c.sides) << c.text;
    }
    PointsPage();
    doc.SetFont("Helvetica", "", 60); // one character wider than the column
    const auto before = Count();
    doc.MultiCell(20, 10, "WiW", 0, "", 0, 0, 0);
    // nothing repeats or goes missing; the overflowing last character leaves an empty last line
    EXPECT_EQ(Texts(before), (std::vector<std::string>{"W", "i", "W", ""}));
}

TEST_F(PdfMultiCell, JustifiedLinesGetWordSpacing)
{
    PointsPage();
    const auto before = Count();
    // Width 60 leaves 56 once the margins are taken off, which is 5600 font units at size 10.
    doc.MultiCell(60, 10, "aa bb cc dd ee ff gg\nhh ii", 0, "J", 0, 0, 0);
    const auto lines = LinesAfter(before);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "1.433 Tw"); // (5600 - 5170) / 1000 * 10 / 3 blanks
    EXPECT_NE(lines[1].find("(aa bb cc dd) Tj"), std::string::npos);
    // the line ended by the line feed and the last line go out at spacing 0
    EXPECT_EQ(lines[2], "0 Tw");
    EXPECT_NE(lines[3].find("(ee ff gg) Tj"), std::string::npos);
    EXPECT_NE(lines[4].find("(hh ii) Tj"), std::string::npos);
    // Word spacing is back at 0 once the cell is done.
    EXPECT_EQ(doc.GetWordSpacing(), 0);
}

TEST_F(PdfMultiCell, MaximumLinesReturnTheRest)
{
    PointsPage();
    auto before = Count();
    // With maxline 2 the cell stops after two lines and returns the unprinted rest, starting from
    // the third line.
    EXPECT_EQ(doc.MultiCell(100, 10, "l1\nl2\nl3\nl4\nl5", 1, "", 0, 0, 2), "l3\nl4\nl5");
    EXPECT_EQ(Texts(before), (std::vector<std::string>{"l1", "l2"}));
    EXPECT_EQ(Sides(before), (std::vector<int>{3, 2})); // no bottom: the column stays open
    before = Count();
    // The rest starts at the first word not printed and keeps its multi-byte character whole.
    EXPECT_EQ(doc.MultiCell(40, 10, "Hello wörld again", 0, "", 0, 0, 1), "wörld again");
    EXPECT_EQ(Texts(before), (std::vector<std::string>{"Hello"}));
}

TEST_F(PdfMultiCell, IndentMovesOnlyTheFirstLine)
{
    // The texts cover a line feed, a blank, one long unbroken word and one short word.
    const std::string texts[] = {"ab\ncd", "ab cd", "abcdefghijkl", "ab"};
    for (const std::string& text : texts) {
        PointsPage();
        const auto before = Count();
        // Indent 10 moves the first line's left edge from 50 to 60 while its right edge stays at
        // 50 + 50 = 100; later lines start at 50 again.
        doc.MultiCell(50, 10, text, 1, "", 0, 10, 0);
        const auto lines = LinesAfter(before);
        EXPECT_EQ(lines[0].substr(0, 30), "60.00 742.00 m 60.00 732.00 l ") << text;
        EXPECT_NE(lines[0].find("100.00 742.00 m 100.00 732.00 l S"), std::string::npos) << text;
        if (lines.size() > 1) {
            EXPECT_EQ(lines[1].substr(0, 30), "50.00 732.00 m 50.00 722.00 l ") << text;
            EXPECT_NE(lines[1].find("100.00 732.00 m 100.00 722.00 l S"), std::string::npos);
        }
        EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    }
}

TEST_F(PdfMultiCell, LongTextsBreakPagesAndReadBack)
{
    // Units are millimetres, and both header and footer draw cells of their own while pages
    // change.
    doc.Create("P", "mm", "");
    doc.SetAliasNbPages("{nb}");
    doc.SetHeaderProc(
        [&](std::intptr_t) {
            doc.SetFont("Arial", "B", 14);
            doc.Cell(0, 10, "Verlaufsbericht", 0, 1, "C", 0, 0);
        },
        0);
    doc.SetFooterProc(
        [&](std::intptr_t) {
            doc.SetY(-15);
            doc.SetFont("Arial", "I", 8);
            // {nb} stays in the content until the document is closed, when it is replaced by the
            // page count.
            doc.Cell(0, 10, "Seite " + std::to_string(doc.PageNo()) + " von {nb}", 0, 0, "C", 0, 0);
        },
        0);
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 11);
    std::string paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += "Sitzung " + std::to_string(i) + ": Übungen für Schultern und Rücken. ";
    for (int i = 0; i < 6; ++i) {
        // Odd paragraphs are justified and paragraph 3 is filled, so page breaks happen inside
        // justified and filled text.
        doc.MultiCell(0, 6, paragraph, 0, i % 2 ? "J" : "", i == 3, 0, 0);
        doc.Ln(4);
    }
    const int pages = doc.PageNo();
    EXPECT_GE(pages, 4);
    SaveChecked("long.pdf");
    // Reading the file back shows that the alias was replaced on the first and last pages and that
    // the umlauts survived.
    const std::string text = PdfToText(TempPath("long.pdf"));
    EXPECT_NE(text.find("Seite 1 von " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Seite " + std::to_string(pages) + " von " + std::to_string(pages)),
              std::string::npos);
    EXPECT_NE(text.find("Übungen für Schultern und Rücken"), std::string::npos);
    EXPECT_NE(text.find("Sitzung 59"), std::string::npos);
    EXPECT_NE(text.find("Verlaufsbericht"), std::string::npos);
}

TEST_F(PdfCells, ShortTextsKeepTheirLettersWhenTheirCellBreaksThePage)
{
    // Header and footer draw cells of their own while the cell that broke the page waits.
    doc.Create("P", "mm", "");
    doc.SetHeaderProc(
        [&](std::intptr_t) {
            doc.SetFont("Arial", "B", 12);
            doc.Cell(0, 8, "Items", 0, 1, "", 0, 0);
        },
        0);
    doc.SetFooterProc(
        [&](std::intptr_t) {
            doc.SetY(-15);
            doc.SetFont("Arial", "I", 8);
            doc.Cell(0, 10, "p. " + std::to_string(doc.PageNo()), 0, 0, "R", 0, 0);
            // The second footer cell starts again at the left margin, on the same line as the
            // right-aligned page number.
            doc.SetX(doc.GetLeftMargin());
            doc.Cell(0, 10, "Printed by the practice, confidential", 0, 0, "", 0, 0);
        },
        0);
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    // With ln 1 each row starts on the next line, and 120 rows of 6 mm fill at least three pages.
    for (int row = 1; row <= 120; ++row)
        doc.Cell(40, 6, "Row " + std::to_string(row), 1, 1, "", 0, 0);
    const int pages = doc.PageNo();
    ASSERT_GE(pages, 3);
    SaveChecked("short-breaks.pdf");
    const std::string text = PdfToText(TempPath("short-breaks.pdf"));
    for (int row = 1; row <= 120; ++row)
        EXPECT_NE(text.find("Row " + std::to_string(row) + "\n"), std::string::npos) << row;
}
