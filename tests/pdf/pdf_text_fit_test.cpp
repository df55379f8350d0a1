// Texts fitted to a cell: the lines a column shows and the one line shortened with an ellipsis.

#include "pdf_core_test_support.h"

using namespace PdfTest;

namespace {

// Courier 10 pt in points with no cell margin: every character is 6 pt wide, so a cell of 60 pt
// holds ten.
class PdfTextFit : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        doc.Create("P", "pt", "595,842");
        doc.AddPage("", "");
        doc.SetFont("Courier", "", 10);
        doc.SetCellMargin(0);
        doc.SetX(50);
    }
};

TEST_F(PdfTextFit, LinesBreakAtBlanksSeparatorsAndHyphensAndInsideAWordOnlyWhenNothingElseFits)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one two three four", {"one two", "three four"}},
        {"one  two   three", {"one  two", "three"}}, // blanks at a break go with it
        {"/home/user/Tandrevo/data/", {"/home/", "user/", "Tandrevo/", "data/"}},
        {"C:\\Users\\Praxis", {"C:\\Users\\", "Praxis"}},
        {"abcdefghijklmnop", {"abcdefghij", "klmnop"}},
        {"see /usr/share/x", {"see /usr/", "share/x"}},
        // A joined word breaks after its hyphen; a hyphen that opens a word or stands alone
        // holds to what follows.
        {"Anna-Lena Marie-Therese", {"Anna-Lena", "Marie-", "Therese"}},
        {"Featherstonehaugh-MacPherson", {"Feathersto", "nehaugh-", "MacPherson"}},
        {"-123456789012", {"-123456789", "012"}},
        {"line one\r\nline two\n", {"line one", "line two"}},
        {"", {""}},
        {"a\n\nb", {"a", "", "b"}},
        // Leading blanks stay, also when the text wraps after them ...
        {" Lee, Kim", {" Lee, Kim"}},
        {" leading blank", {" leading", "blank"}},
        {" /home/user/Tandrevo/", {" /home/", "user/", "Tandrevo/"}},
        // ... unless the first word would have to be broken to keep them.
        {" abcdefghij", {"abcdefghij"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.WrapText(c.text, 60), c.lines) << c.text;
}

TEST_F(PdfTextFit, WidthZeroReachesTheRightMarginAndTheCellMarginsAreKept)
{
    doc.SetRightMargin(595 - 50 - 60);
    EXPECT_EQ(doc.WrapText("one two three four", 0),
              (std::vector<std::string>{"one two", "three four"}));
    // The text starts one margin in and may end at the cell's edge: nine characters.
    doc.SetCellMargin(6);
    EXPECT_EQ(doc.WrapText("one two three four", 60),
              (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_EQ(doc.WrapText("abcdefghij", 60), (std::vector<std::string>{"abcdefghi", "j"}));
    EXPECT_EQ(doc.FitText("abcdefghij", 60), "abcdefgh\u2026");
}

TEST_F(PdfTextFit, OneLineIsShortenedWithAnEllipsis)
{
    struct Case {
        const char* text;
        const char* fitted;
    };
    const Case cases[] = {
        {"short", "short"},
        {"abcdefghij", "abcdefghij"},
        {"abcdefghijk", "abcdefghi\u2026"},
        {"abcdefgh ijk", "abcdefgh\u2026"}, // no blank before the ellipsis
        {"Übergröße Ärztin", "Übergröße\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.FitText(c.text, 60), c.fitted) << c.text;
    EXPECT_EQ(doc.FitText("abcdefghijk", 6), "\u2026");
    EXPECT_EQ(doc.FitText("abcdefghijk", 5), "");
}

} // namespace
