// Texts fitted to a cell: broken into the lines a column shows, or shortened to one line.

#include "pdf/pdf_state.h"

#include <vector>

namespace Pdf {

namespace {

bool IsBlank(char16_t u)
{
    return u == u' ' || u == u'\t';
}

bool IsPathSeparator(char16_t u)
{
    return u == u'/' || u == u'\\';
}

// A line may end after a path separator or after the hyphen of a joined word ("Anna-Lena"), not
// after a hyphen that opens a word ("-5.00").
bool BreaksAfter(std::u16string_view text, std::size_t at)
{
    const char16_t u = text[at];
    if (u != u'-' && !IsPathSeparator(u))
        return false; // tested first: asked for every character wrapped
    const std::size_t next = at + 1;
    if (next >= text.size() || IsBlank(text[next]))
        return false;
    return IsPathSeparator(u) || (at > 0 && !IsBlank(text[at - 1]));
}

} // namespace

// The room for text inside a cell of width w (0 reaches the right margin), in thousandths of
// the em of the current font. The writer sets a left-aligned text one cell margin in; the margin
// on the far side may be taken before a word is broken, since the text still ends inside the
// cell (the neighbour's text is a gap and its own margin away). Right-aligned and centred texts
// of that width stay inside the cell too.
double Writer::Room(float w)
{
    if (w == 0)
        w = Doc.PageWidth - Doc.RightMargin - Doc.X;
    if (Doc.FontSize <= 0)
        return 0;
    return (static_cast<double>(w) - Doc.CellMargin) * 1000.0 / Doc.FontSize;
}

namespace {

// Rounding of the positions in the content stream must not push a text that just fits out.
constexpr double Slack = 0.5;

} // namespace

double Writer::Width(char16_t u)
{
    return static_cast<double>(UnscaledWidth(std::u16string_view(&u, 1)));
}

// One paragraph (no line feeds) into lines of at most room. Blanks at the start of the paragraph
// stay, unless a word would have to be broken to keep them; a line ends at a blank (dropped with
// the blanks around it), after a path separator or a joined word's hyphen, and inside a word only
// when no such place is on the line.
void Writer::WrapParagraph(std::u16string_view text, double room, std::vector<std::string>& lines)
{
    std::size_t start = 0;
    const std::size_t n = text.size();
    if (n == 0) {
        lines.emplace_back();
        return;
    }
    while (start < n) {
        double width = 0;
        std::size_t end = start; // the line is text[start, end)
        std::size_t breakEnd = 0, breakNext = 0;
        bool canBreak = false;
        bool seenWord = false; // a line of nothing but the paragraph's leading blanks is no line
        bool overflow = false;
        while (end < n) {
            const char16_t u = text[end];
            if (IsBlank(u) && seenWord) {
                canBreak = true;
                breakEnd = end;
                breakNext = end + 1;
            }
            width += Width(u);
            if (width > room + Slack && end > start) {
                overflow = true;
                break;
            }
            if (!IsBlank(u))
                seenWord = true;
            ++end;
            if (BreaksAfter(text, end - 1)) {
                canBreak = true;
                breakEnd = end;
                breakNext = end;
            }
        }
        if (!overflow) {
            lines.push_back(ToUtf8(text.substr(start, n - start)));
            return;
        }
        if (!canBreak && start == 0 && IsBlank(text[0])) {
            // Leading blanks give way before a word is broken.
            while (start < n && IsBlank(text[start]))
                ++start;
            continue;
        }
        std::size_t next = end;
        if (canBreak) {
            end = breakEnd;
            next = breakNext;
        }
        while (end > start && IsBlank(text[end - 1]) && seenWord)
            --end;
        lines.push_back(ToUtf8(text.substr(start, end - start)));
        while (next < n && IsBlank(text[next]))
            ++next;
        start = next;
    }
}

std::vector<std::string> Document::WrapText(const std::string& text, float w)
{
    Writer& writer = *writer_;
    const double room = writer.Room(w);
    std::u16string units = ToUtf16(text);
    std::u16string plain;
    plain.reserve(units.size());
    for (char16_t u : units)
        if (u != u'\r')
            plain.push_back(u);
    if (!plain.empty() && plain.back() == u'\n')
        plain.pop_back();
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t feed = plain.find(u'\n', from);
        const std::size_t to = feed == std::u16string::npos ? plain.size() : feed;
        writer.WrapParagraph(std::u16string_view(plain).substr(from, to - from), room, lines);
        if (feed == std::u16string::npos)
            break;
        from = feed + 1;
    }
    return lines;
}

std::string Document::FitText(const std::string& text, float w)
{
    Writer& writer = *writer_;
    const double room = writer.Room(w) + Slack;
    std::u16string units = ToUtf16(text);
    double width = 0;
    for (char16_t u : units)
        width += writer.Width(u);
    if (width <= room)
        return text;
    const char16_t ellipsis = u'\u2026';
    const double ellipsisWidth = writer.Width(ellipsis);
    width = 0;
    std::size_t keep = 0;
    while (keep < units.size() && width + writer.Width(units[keep]) + ellipsisWidth <= room)
        width += writer.Width(units[keep++]);
    while (keep > 0 && IsBlank(units[keep - 1]))
        --keep;
    if (keep == 0 && ellipsisWidth > room)
        return {};
    return ToUtf8(units.substr(0, keep)) + ToUtf8(std::u16string(1, ellipsis));
}

} // namespace Pdf
