// The public operations: each copies its texts and hands over to the worker.

#include "pdf/pdf_state.h"

namespace Pdf {

bool Create(const std::string& orientation, const std::string& unit, const std::string& format)
{
    return CreateImpl(orientation, unit, format);
}
void SetTitle(const std::string& text) { Doc.Title = text; }
void SetSubject(const std::string& text) { Doc.Subject = text; }
void SetAuthor(const std::string& text) { Doc.Author = text; }
void SetKeywords(const std::string& text) { Doc.Keywords = text; }
void SetCreator(const std::string& text) { Doc.Creator = text; }
void SetAliasNbPages(const std::string& alias) { Doc.TotalPagesAlias = alias; }
void SetHeaderProc(PageProc proc, std::intptr_t param) { SetHeaderProcImpl(std::move(proc), param); }
void SetFooterProc(PageProc proc, std::intptr_t param) { SetFooterProcImpl(std::move(proc), param); }
bool AddPage(const std::string& orientation, const std::string& format)
{
    return AddPageImpl(orientation, format);
}
void SetFont(const std::string& family, const std::string& style, int size)
{
    SetFontImpl(family, style, size);
}
void SetFillColor(float r, float g, float b) { SetFillColorImpl(r, g, b); }
void SetTextColor(float r, float g, float b) { SetTextColorImpl(r, g, b); }

void Cell(float w, float h, const std::string& text, int border, float ln, const std::string& align,
          int fill, int link)
{
    const std::u16string units = ToUtf16(text);
    const std::string alignCopy = align;
    CellImpl(w, h, units, border, ln, alignCopy, fill, link);
}

std::string MultiCell(float w, float h, const std::string& text, int border,
                      const std::string& align, int fill, int indent, int maxline)
{
    const std::u16string units = ToUtf16(text);
    const std::string alignCopy = align;
    return ToUtf8(MultiCellImpl(w, h, units, border, alignCopy, fill, static_cast<float>(indent),
                                maxline));
}

void Text(float x, float y, const std::string& text) { TextImpl(x, y, ToUtf16(text)); }
void Ln(float h) { LnImpl(h); }
void SetX(float x) { SetXImpl(x); }
void SetY(float y) { SetYImpl(y); }
void SetXY(float x, float y)
{
    SetYImpl(y);
    SetXImpl(x);
}
float GetX() { return Doc.X; }
float GetY() { return Doc.Y; }
float GetPageWidth() { return Doc.PageWidth; }
float GetPageHeight() { return Doc.PageHeight; }
float GetLeftMargin() { return Doc.LeftMargin; }
float GetRightMargin() { return Doc.RightMargin; }
float GetCellMargin() { return Doc.CellMargin; }
int PageNo() { return Doc.CurrentPage; }
void Save(const std::string& fileName) { SaveImpl(fileName); }
int GetErrorCode() { return Doc.ErrorCode; }
void SetErrorCode(int code) { Doc.ErrorCode = code; }
float GetScaleFactor() { return Doc.ScaleFactor; }
float GetFontSize() { return Doc.FontSize; }
int GetFontSizePt() { return Doc.FontSizePt; }
float GetWordSpacing() { return Doc.WordSpacing; }
void SetWordSpacing(float spacing) { Doc.WordSpacing = spacing; }
double GetStringWidth(const std::string& text, int scaled)
{
    return StringWidth(ToUtf16(text), scaled);
}

} // namespace Pdf
