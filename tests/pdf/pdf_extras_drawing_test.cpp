// Drawing primitives, transformations and the further text flows, by their content lines.

#include "pdf/pdf_draw.h"
#include "pdf_core_test_support.h"

#include <cmath>

using namespace PdfTest;

namespace {

// Fixture whose tests each draw on page 1 only. SetUp sets the window start, and Drawn returns the
// lines written after it.
class PdfDrawing : public WriterTest {
protected:
    // A page of 842 points in points as user unit.
    void SetUp() override
    {
        WriterTest::SetUp();
        // The size string gives width and then height in the unit "pt". With a height of 842, a y
        // of 20 measured from the top is written as 842 - 20 = 822.
        doc.Create("P", "pt", "595.28,842");
        doc.AddPage("", "");
        // Counts the lines the fresh page already holds, so that what a test draws can be compared
        // without them.
        start = ContentLines(1).size();
    }
    std::vector<std::string> Drawn()
    {
        const auto all = ContentLines(1);
        // Drops the first start lines. A test that creates a new document or wants a new window
        // must reset start itself.
        return std::vector<std::string>(all.begin() + static_cast<long>(start), all.end());
    }
    std::size_t start = 0;
};

using Lines = std::vector<std::string>;

TEST_F(PdfDrawing, ShapesAndPaintStyles)
{
    doc.Rect(10, 20, 30, 40);
    doc.RectStyled(10, 20, 30, 40, "DF");
    doc.RectStyled(10, 20, 30, 40, "FD");
    doc.Line(1, 2, 3, 4);
    doc.PaintPath("D");
    doc.PaintPath("DF");
    doc.PaintPath("FD");
    doc.PaintPath("");
    // Rect writes only its path. RectStyled paints "DF" with B but "FD" with S. Line turns y 2 and
    // 4 into 840 and 838 and strokes at once. PaintPath closes the path for "D" (s) and "DF" (b),
    // writes "FD" through unchanged, and strokes (S) on an empty style.
    EXPECT_EQ(Drawn(), (Lines{"10.00 822.00 30.00 -40.00 re", "10.00 822.00 30.00 -40.00 re", "B",
                              "10.00 822.00 30.00 -40.00 re", "S", "1.00 840.00 m 3.00 838.00 l S",
                              "s", "b", "FD", "S"}));
}

// Recreates the document on a page 200 pt high, so a y of 100 is written as 200 - 100 = 100.
TEST_F(PdfDrawing, CircleSectorAndRoundedRectangle)
{
    doc.Create("P", "pt", "595.28,200");
    doc.AddPage("", "");
    start = ContentLines(1).size();
    doc.Circle(100, 100, 10, "D");
    Lines lines = Drawn();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "110.00 100.00 m");
    // Four Bezier quarters form the circle: a move, four curves and a close-and-stroke make six
    // lines. The control points lie 10 * 0.5523 ≈ 5.52 from the ends, giving 105.52.
    EXPECT_EQ(lines[1], "110.00 105.52 105.52 110.00 100.00 110.00 c");
    EXPECT_EQ(lines[5], "s");
    start = ContentLines(1).size();
    doc.Sector(100, 100, 20, 20, 0, 45, "F", 0, 0);
    EXPECT_EQ(Drawn().size(), 4u); // move, line, one curve, paint
    start = ContentLines(1).size();
    // A sweep of 135 degrees takes three more curve lines than one of 45 degrees: seven lines
    // against four.
    doc.Sector(100, 100, 20, 20, 0, 135, "F", 0, 0);
    EXPECT_EQ(Drawn().size(), 7u);
    start = ContentLines(1).size();
    // Equal start and end angles make a full turn here, which takes the same seven lines.
    doc.Sector(100, 100, 20, 20, 30, 30, "F", 1, 90); // a full turn
    EXPECT_EQ(Drawn().size(), 7u);
    start = ContentLines(1).size();
    doc.RoundedRect(10, 10, 50, 30, 5, "DF");
    // Nine lines in all, closed with b because the style "DF" both fills and strokes.
    EXPECT_EQ(Drawn().size(), 9u);
    EXPECT_EQ(Drawn().back(), "b");
}

TEST_F(PdfDrawing, TransformationsAndRotation)
{
    doc.Translate(10, 20);
    // A skew of plus or minus 90 degrees, or a zero scale factor, is refused with -1 and writes
    // nothing.
    EXPECT_EQ(doc.Skew(90, 0, 10, 10), -1);
    EXPECT_EQ(doc.Skew(0, -90, 10, 10), -1);
    EXPECT_EQ(doc.Scale(150, 50, 0, 10), -1);
    // Scaling x by 2 and y by 0.5 about (100, 842 - 42 = 800) moves the origin by -100 * (2 - 1) =
    // -100 and 800 * (1 - 0.5) = 400.
    EXPECT_EQ(doc.Scale(200, 50, 100, 42), 0);
    // A zero angle with no rotation already open writes nothing at all.
    doc.Rotate(0, 10, 10); // nothing active: nothing written
    doc.Rotate(90, 100, 42);
    // A second rotation first closes the open one with Q. It then opens its own q: cos 45 = sin 45
    // = 0.70711 about (100, 800), followed by the opposite shift.
    doc.Rotate(45, 100, 42);
    EXPECT_EQ(Drawn(), (Lines{"1.000 0.000 0.000 1.000 10.000 20.000 cm",
                              "2.000 0.000 0.000 0.500 -100.000 400.000 cm",
                              "q -0.00000 1.00000 -1.00000 -0.00000 100.00 800.00 cm",
                              "1 0 0 1 -100.00 -800.00 cm", "Q",
                              "q 0.70711 0.70711 -0.70711 0.70711 100.00 800.00 cm",
                              "1 0 0 1 -100.00 -800.00 cm"}));
    // Starting a page closes the rotation still open on the previous one and resets the stored
    // angle.
    doc.AddPage("", ""); // the rotation ends on its own page
    EXPECT_EQ(ContentLines(1).back(), "Q");
    EXPECT_EQ(doc.Internals().Doc.RotationAngle, 0);
    SaveChecked("drawing.pdf");
}

TEST_F(PdfDrawing, DistanceAndAngle)
{
    EXPECT_EQ(Pdf::Distance(3, 4, 3, 4), 0);
    EXPECT_FLOAT_EQ(Pdf::Distance(0, 0, 3, 4), 5);
    EXPECT_NEAR(Pdf::VectorAngle(1, 0, 0, 1), 90, 1e-4);
    // Opposite vectors give 180 degrees; the tolerance is wider than for 90 degrees.
    EXPECT_NEAR(Pdf::VectorAngle(1, 1, -1, -1), 180, 1e-3);
    // A vector of zero length gives NaN rather than an error.
    EXPECT_TRUE(std::isnan(Pdf::VectorAngle(0, 0, 1, 0)));
}

class PdfTextFlow : public WriterTest {};

TEST_F(PdfTextFlow, WriteContinuesLinesAndMovesWholeWords)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.SetFont("Helvetica", "", 12);
    doc.Write(5, "Hello ", 0);
    // After "Hello " the position has moved right of the left margin, and the next word continues
    // from there.
    const float afterFirst = doc.GetX();
    EXPECT_GT(afterFirst, doc.GetLeftMargin());
    doc.Write(5, "world", 0);
    EXPECT_GT(doc.GetX(), afterFirst);
    EXPECT_FLOAT_EQ(doc.GetY(), doc.Internals().Doc.TopMargin); // still on the first line
    doc.SetX(doc.GetPageWidth() - doc.Internals().Doc.RightMargin - 5);
    doc.Write(5, "Unbreakable", 0); // does not fit: moves to the next line uncut
    EXPECT_FLOAT_EQ(doc.GetY(), doc.Internals().Doc.TopMargin + 5);
    // A trailing newline leaves x back at the left margin.
    doc.Write(5, "\nNext line\n", 0);
    EXPECT_FLOAT_EQ(doc.GetX(), doc.GetLeftMargin());
    // SaveChecked returns the bytes, not the path, so the same name yields the path pdftotext
    // reads.
    const std::string path = TempPath("write.pdf");
    SaveChecked("write.pdf");
    const std::string text = PdfToText(path);
    // The two Write calls end up as one line of text in the saved file.
    EXPECT_NE(text.find("Hello world"), std::string::npos) << text;
    EXPECT_NE(text.find("Unbreakable"), std::string::npos) << text;
}

TEST_F(PdfTextFlow, CellSplitLabelledCellAndShiftedText)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.SetFont("Helvetica", "", 12);
    EXPECT_EQ(doc.CellSplit(100, 6, "fits", 0, 1, "", 0, 0, "-"), "");
    // CellSplit returns the text that did not fit; when all of it fits the result is empty.
    const std::string rest = doc.CellSplit(20, 6, "abcdefghijklmnop", 0, 1, "", 0, 0, "-");
    EXPECT_FALSE(rest.empty());
    // The part given back is the tail of the text. The head is what was written in the 20 mm cell.
    EXPECT_EQ(std::string("abcdefghijklmnop").substr(16 - rest.size()), rest);
    // Nothing fits: nothing is written and the whole text is given back.
    EXPECT_EQ(doc.CellSplit(2, 6, "WWW", 0, 1, "", 0, 0, "-"), "WWW");
    const float x = doc.GetX();
    const float y = doc.GetY();
    // The label takes its part of the width and the text wraps beside it. Afterwards x is back
    // where it was, and y has moved down by more than one 6 mm line.
    doc.LabelledMultiCell(120, 6, "Label:",
                          "a long text that wraps over more than one line "
                          "of the column beside its label",
                          1, "", 0);
    EXPECT_FLOAT_EQ(doc.GetX(), x);
    EXPECT_GT(doc.GetY(), y + 6);
    doc.Write(6, "E = mc", 0);
    // Whatever size the shifted text uses, the font size is back at 12 pt afterwards.
    doc.WriteShifted(6, "2", 0, 8, 4);
    EXPECT_EQ(doc.GetFontSizePt(), 12);
    const std::string path = TempPath("flows.pdf");
    SaveChecked("flows.pdf");
    EXPECT_NE(PdfToText(path).find("Label:"), std::string::npos);
}

} // namespace
