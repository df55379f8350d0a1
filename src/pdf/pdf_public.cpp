// The public operations: each copies its texts and hands over to the worker.

#include "pdf/pdf_state.h"

#include <deque>

namespace Pdf {

namespace {
// The copy of a text argument, kept in buffers that are reused call after call: a long report
// draws millions of cells. A header or footer may draw cells while a cell breaks the page, so
// each nesting level has a buffer of its own; a deque, because a new level must not move the
// buffers whose texts the outer calls are still drawing.
class TextCopy {
public:
    explicit TextCopy(std::string_view text)
    {
        if (depth >= static_cast<int>(pool.size()))
            pool.emplace_back();
        units = &pool[static_cast<std::size_t>(depth++)];
        ToUtf16(text, *units);
    }
    ~TextCopy() { --depth; }
    TextCopy(const TextCopy&) = delete;
    TextCopy& operator=(const TextCopy&) = delete;
    std::u16string_view view() const { return *units; }

private:
    static inline std::deque<std::u16string> pool{};
    static inline int depth = 0;
    std::u16string* units;
};
} // namespace

bool Writer::Create(const std::string& orientation, const std::string& unit,
                    const std::string& format)
{
    return CreateImpl(orientation, unit, format);
}
void Writer::SetTitle(const std::string& text)
{
    Doc.Title = text;
}
void Writer::SetSubject(const std::string& text)
{
    Doc.Subject = text;
}
void Writer::SetAuthor(const std::string& text)
{
    Doc.Author = text;
}
void Writer::SetKeywords(const std::string& text)
{
    Doc.Keywords = text;
}
void Writer::SetCreator(const std::string& text)
{
    Doc.Creator = text;
}
void Writer::SetAliasNbPages(const std::string& alias)
{
    Doc.TotalPagesAlias = alias;
}
void Writer::SetHeaderProc(PageProc proc, std::intptr_t param)
{
    SetHeaderProcImpl(std::move(proc), param);
}
void Writer::SetFooterProc(PageProc proc, std::intptr_t param)
{
    SetFooterProcImpl(std::move(proc), param);
}
bool Writer::AddPage(const std::string& orientation, const std::string& format)
{
    return AddPageImpl(orientation, format);
}
void Writer::SetFont(const std::string& family, const std::string& style, int size)
{
    SetFontImpl(family, style, size);
}
void Writer::SetFillColor(float r, float g, float b)
{
    SetFillColorImpl(r, g, b);
}
void Writer::SetTextColor(float r, float g, float b)
{
    SetTextColorImpl(r, g, b);
}

void Writer::Cell(float w, float h, const std::string& text, int border, float ln,
                  const std::string& align, int fill, int link)
{
    const TextCopy units(text);
    const std::string alignCopy = align;
    CellImpl(w, h, units.view(), border, ln, alignCopy, fill, link);
}

std::string Writer::MultiCell(float w, float h, const std::string& text, int border,
                              const std::string& align, int fill, int indent, int maxline)
{
    const TextCopy units(text);
    const std::string alignCopy = align;
    return ToUtf8(MultiCellImpl(w, h, units.view(), border, alignCopy, fill,
                                static_cast<float>(indent), maxline));
}

void Writer::Text(float x, float y, const std::string& text)
{
    TextImpl(x, y, ToUtf16(text));
}
void Writer::Ln(float h)
{
    LnImpl(h);
}
void Writer::SetX(float x)
{
    SetXImpl(x);
}
void Writer::SetY(float y)
{
    SetYImpl(y);
}
void Writer::SetXY(float x, float y)
{
    SetYImpl(y);
    SetXImpl(x);
}
float Writer::GetX()
{
    return Doc.X;
}
float Writer::GetY()
{
    return Doc.Y;
}
float Writer::GetPageWidth()
{
    return Doc.PageWidth;
}
float Writer::GetPageHeight()
{
    return Doc.PageHeight;
}
float Writer::GetLeftMargin()
{
    return Doc.LeftMargin;
}
float Writer::GetRightMargin()
{
    return Doc.RightMargin;
}
float Writer::GetCellMargin()
{
    return Doc.CellMargin;
}
int Writer::PageNo()
{
    return Doc.CurrentPage;
}
void Writer::Save(const std::string& fileName)
{
    SaveImpl(fileName);
}
int Writer::GetErrorCode()
{
    return Doc.ErrorCode;
}
void Writer::SetErrorCode(int code)
{
    Doc.ErrorCode = code;
}
float Writer::GetScaleFactor()
{
    return Doc.ScaleFactor;
}
float Writer::GetFontSize()
{
    return Doc.FontSize;
}
int Writer::GetFontSizePt()
{
    return Doc.FontSizePt;
}
float Writer::GetWordSpacing()
{
    return Doc.WordSpacing;
}
void Writer::SetWordSpacing(float spacing)
{
    Doc.WordSpacing = spacing;
}
double Writer::GetStringWidth(const std::string& text, int scaled)
{
    return StringWidth(ToUtf16(text), scaled);
}
bool CoreFontsCanShow(const std::string& text)
{
    for (const char16_t unit : ToUtf16(text))
        if (unit != u'?' && (WinAnsiByte(unit) == '?' || WinAnsiByte(unit) < 0))
            return false;
    return true;
}

} // namespace Pdf
