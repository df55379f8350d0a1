// The document's information, position and measures, and the cells: the cells copy their texts
// before the work on them starts.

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

void Document::SetTitle(const std::string& text)
{
    writer_->Doc.Title = text;
}
void Document::SetSubject(const std::string& text)
{
    writer_->Doc.Subject = text;
}
void Document::SetAuthor(const std::string& text)
{
    writer_->Doc.Author = text;
}
void Document::SetKeywords(const std::string& text)
{
    writer_->Doc.Keywords = text;
}
void Document::SetCreator(const std::string& text)
{
    writer_->Doc.Creator = text;
}
void Document::SetAliasNbPages(const std::string& alias)
{
    writer_->Doc.TotalPagesAlias = alias;
}

void Document::Cell(float w, float h, const std::string& text, int border, float ln,
                    const std::string& align, int fill, int link)
{
    const TextCopy units(text);
    const std::string alignCopy = align;
    writer_->CellImpl(w, h, units.view(), border, ln, alignCopy, fill, link);
}

std::string Document::MultiCell(float w, float h, const std::string& text, int border,
                                const std::string& align, int fill, int indent, int maxline)
{
    const TextCopy units(text);
    const std::string alignCopy = align;
    return ToUtf8(writer_->MultiCellImpl(w, h, units.view(), border, alignCopy, fill,
                                         static_cast<float>(indent), maxline));
}

void Document::SetXY(float x, float y)
{
    SetY(y);
    SetX(x);
}
float Document::GetX()
{
    return writer_->Doc.X;
}
float Document::GetY()
{
    return writer_->Doc.Y;
}
float Document::GetPageWidth()
{
    return writer_->Doc.PageWidth;
}
float Document::GetPageHeight()
{
    return writer_->Doc.PageHeight;
}
float Document::GetLeftMargin()
{
    return writer_->Doc.LeftMargin;
}
float Document::GetRightMargin()
{
    return writer_->Doc.RightMargin;
}
float Document::GetCellMargin()
{
    return writer_->Doc.CellMargin;
}
int Document::PageNo()
{
    return writer_->Doc.CurrentPage;
}
int Document::GetErrorCode()
{
    return writer_->Doc.ErrorCode;
}
void Document::SetErrorCode(int code)
{
    writer_->Doc.ErrorCode = code;
}
std::error_code Document::GetSaveFailure()
{
    return writer_->Doc.SaveFailure;
}
float Document::GetScaleFactor()
{
    return writer_->Doc.ScaleFactor;
}
float Document::GetFontSize()
{
    return writer_->Doc.FontSize;
}
int Document::GetFontSizePt()
{
    return writer_->Doc.FontSizePt;
}
float Document::GetWordSpacing()
{
    return writer_->Doc.WordSpacing;
}
void Document::SetWordSpacing(float spacing)
{
    writer_->Doc.WordSpacing = spacing;
}
double Document::GetStringWidth(const std::string& text, int scaled)
{
    return writer_->StringWidth(ToUtf16(text), scaled);
}
bool CoreFontsCanShow(const std::string& text)
{
    for (const char16_t unit : ToUtf16(text))
        if (unit != u'?' && (WinAnsiByte(unit) == '?' || WinAnsiByte(unit) < 0))
            return false;
    return true;
}

} // namespace Pdf
