// Colours, line width and dash pattern.

#include "pdf/pdf_state.h"

namespace Pdf {

namespace {

// Black, or g passed as -1, gives the one-value grey operator built from r alone, so (128, -1, -1)
// writes about 0.502 with the grey letter. Otherwise all three components are divided by 255.
std::string ColourOp(float r, float g, float b, const char* grey, const char* rgb)
{
    std::string op;
    if ((r == 0 && g == 0 && b == 0) || g == -1) {
        AppendNumber(op, r / 255.0f, 3);
        op += grey;
        return op;
    }
    AppendNumber(op, r / 255.0f, 3);
    op += ' ';
    AppendNumber(op, g / 255.0f, 3);
    op += ' ';
    AppendNumber(op, b / 255.0f, 3);
    op += rgb;
    return op;
}

// CMYK components are written as given, with no scaling, to two decimals.
std::string CmykOp(float c, float m, float y, float k, const char* letter)
{
    std::string op;
    AppendNumber(op, c, 2);
    op += ' ';
    AppendNumber(op, m, 2);
    op += ' ';
    AppendNumber(op, y, 2);
    op += ' ';
    AppendNumber(op, k, 2);
    op += "  ";
    op += letter;
    return op;
}

} // namespace

// Only ever raises the flag. Nothing here clears it when the colours match again.
void Writer::NoteTextColour()
{
    if (Doc.FillColorOp != Doc.TextColorOp)
        Doc.TextColorDiffers = 1;
}

// The operator is stored even with no page open, so it is known later, but it is written only
// while a page is open.
void Writer::SetDrawOp(std::string op)
{
    Doc.DrawColorOp = std::move(op);
    if (Doc.CurrentPage > 0)
        Out(Doc.DrawColorOp);
}

void Writer::SetFillOp(std::string op)
{
    Doc.FillColorOp = std::move(op);
    NoteTextColour();
    if (Doc.CurrentPage > 0)
        Out(Doc.FillColorOp);
}

// Stored only: the text colour is never written here.
void Writer::SetTextOp(std::string op)
{
    Doc.TextColorOp = std::move(op);
    NoteTextColour();
}

void Document::SetDrawColor(float r, float g, float b)
{
    writer_->SetDrawOp(ColourOp(r, g, b, " G", " RG"));
}
void Document::SetFillColor(float r, float g, float b)
{
    writer_->SetFillOp(ColourOp(r, g, b, " g", " rg"));
}
void Document::SetTextColor(float r, float g, float b)
{
    writer_->SetTextOp(ColourOp(r, g, b, " g", " rg"));
}
void Document::SetDrawColorCmyk(float c, float m, float y, float k)
{
    writer_->SetDrawOp(CmykOp(c, m, y, k, "K"));
}
void Document::SetFillColorCmyk(float c, float m, float y, float k)
{
    writer_->SetFillOp(CmykOp(c, m, y, k, "k"));
}
void Document::SetTextColorCmyk(float c, float m, float y, float k)
{
    writer_->SetTextOp(CmykOp(c, m, y, k, "k"));
}

// The width is kept in user units but written in points, multiplied by the scale factor.
void Document::SetLineWidth(float width)
{
    Writer& writer = *writer_;
    writer.Doc.LineWidth = width;
    if (writer.Doc.CurrentPage > 0) {
        std::string line;
        AppendNumber(line, width * writer.Doc.ScaleFactor, 2);
        line += " w";
        writer.Out(line);
    }
}

// A zero in either part gives a solid line. Unlike the colour and width setters, this writes at
// once whether or not a page is open.
void Document::SetDash(int black, int white)
{
    Writer& writer = *writer_;
    if (black != 0 && white != 0) {
        std::string line = "[";
        AppendNumber(line, static_cast<float>(black) * writer.Doc.ScaleFactor, 3);
        line += ' ';
        AppendNumber(line, static_cast<float>(white) * writer.Doc.ScaleFactor, 3);
        line += "] 0 d";
        writer.Out(line);
    } else {
        writer.Out("[] 0 d");
    }
}

} // namespace Pdf
