// Colours, line width and dash pattern.

#include "pdf/pdf_state.h"

namespace Pdf {

namespace {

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

void Writer::NoteTextColour()
{
    if (Doc.FillColorOp != Doc.TextColorOp)
        Doc.TextColorDiffers = 1;
}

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

void Writer::SetTextOp(std::string op)
{
    Doc.TextColorOp = std::move(op);
    NoteTextColour();
}

void Writer::SetDrawColor(float r, float g, float b)
{
    SetDrawOp(ColourOp(r, g, b, " G", " RG"));
}
void Writer::SetFillColorImpl(float r, float g, float b)
{
    SetFillOp(ColourOp(r, g, b, " g", " rg"));
}
void Writer::SetTextColorImpl(float r, float g, float b)
{
    SetTextOp(ColourOp(r, g, b, " g", " rg"));
}
void Writer::SetDrawColorCmyk(float c, float m, float y, float k)
{
    SetDrawOp(CmykOp(c, m, y, k, "K"));
}
void Writer::SetFillColorCmyk(float c, float m, float y, float k)
{
    SetFillOp(CmykOp(c, m, y, k, "k"));
}
void Writer::SetTextColorCmyk(float c, float m, float y, float k)
{
    SetTextOp(CmykOp(c, m, y, k, "k"));
}

void Writer::SetLineWidth(float width)
{
    Doc.LineWidth = width;
    if (Doc.CurrentPage > 0) {
        std::string line;
        AppendNumber(line, width * Doc.ScaleFactor, 2);
        line += " w";
        Out(line);
    }
}

void Writer::SetDash(int black, int white)
{
    if (black != 0 && white != 0) {
        std::string line = "[";
        AppendNumber(line, static_cast<float>(black) * Doc.ScaleFactor, 3);
        line += ' ';
        AppendNumber(line, static_cast<float>(white) * Doc.ScaleFactor, 3);
        line += "] 0 d";
        Out(line);
    } else {
        Out("[] 0 d");
    }
}

} // namespace Pdf
