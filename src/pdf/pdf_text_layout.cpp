// Text strings, text at a position, cells and wrapped text cells.

#include "pdf/pdf_state.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Pdf {

namespace {

// Writes one byte of a literal string, escaped, at out; returns the end of what it wrote.
inline char* PutEscapedByte(char* out, unsigned char b)
{
    // Takes at most two bytes at out. The five control bytes get their letter escapes, and the
    // backslash and both parentheses get a backslash before them. Any other byte is copied as it
    // is.
    char escape = 0;
    switch (b) {
    case 0x08:
        escape = 'b';
        break;
    case 0x09:
        escape = 't';
        break;
    case 0x0A:
        escape = 'n';
        break;
    case 0x0C:
        escape = 'f';
        break;
    case 0x0D:
        escape = 'r';
        break;
    case 0x5C:
    case 0x28:
    case 0x29:
        escape = static_cast<char>(b);
        break;
    default:
        *out = static_cast<char>(b);
        return out + 1;
    }
    out[0] = '\\';
    out[1] = escape;
    return out + 2;
}

// The units a literal string takes as their own Windows-1252 byte, without an escape: printable
// ASCII but the parentheses and the backslash, and the Latin-1 letters and signs.
constexpr std::array<bool, 256> kPlainBytes = [] {
    // Bytes below 0x20 and from 0x80 to 0x9F stay false. In Windows-1252 the bytes 0x80 to 0x9F
    // hold characters whose Unicode units differ, so such units go through WinAnsiByte.
    std::array<bool, 256> plain{};
    for (std::size_t b = 0x20; b < 0x100; ++b)
        plain[b] = b < 0x80 || b >= 0xA0;
    plain[0x28] = plain[0x29] = plain[0x5C] = false;
    return plain;
}();

} // namespace

bool Writer::TwoByteText(int unicode)
{
    // Unicode text always takes two bytes per unit; otherwise the current font decides, and with
    // no current font the text is written as bytes.
    if (unicode == 1)
        return true;
    const Font* font = CurrentFontRecord();
    return font != nullptr && font->IsUnicode == 1;
}

namespace {

// The most bytes PutTextBytes writes for a unit.
std::size_t TextRoom(bool twoByte)
{
    // An escaped byte is two bytes. A big-endian unit is two bytes that may each be escaped, so
    // U+0029, for example, writes three.
    return twoByte ? 4 : 2;
}

// Writes the bytes of a text inside a literal string at out, which has TextRoom bytes of room for
// each unit: Windows-1252 for byte-encoded fonts, big-endian code units for Unicode fonts.
// Returns the end of what it wrote.
char* PutTextBytes(char* out, std::u16string_view text, bool twoByte)
{
    if (twoByte) {
        for (const char16_t unit : text) {
            const char16_t u = DrawnUnit(unit);
            out = PutEscapedByte(out, static_cast<unsigned char>(u >> 8));
            out = PutEscapedByte(out, static_cast<unsigned char>(u & 0xFF));
        }
        return out;
    }
    for (const char16_t u : text) {
        if (u < 0x100 && kPlainBytes[u]) {
            *out++ = static_cast<char>(u);
            continue;
        }
        // A tab is no plain byte: the loop of the plain ones does not ask for it.
        const int b = WinAnsiByte(DrawnUnit(u));
        // A unit with no Windows-1252 byte writes nothing.
        if (b >= 0)
            out = PutEscapedByte(out, static_cast<unsigned char>(b));
    }
    return out;
}

void AppendTextBytes(std::string& out, std::u16string_view text, bool twoByte)
{
    const std::size_t start = out.size();
    // Grows the string to the worst case, writes in place, then cuts it back: three plain units
    // reserve six bytes and keep three.
    out.resize(start + TextRoom(twoByte) * text.size());
    char* end = PutTextBytes(out.data() + start, text, twoByte);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void AppendPrefixText(std::string& out, std::string_view text)
{
    // ASCII text is appended as it stands. At the first byte of 0x80 or above, the whole text is
    // read again as UTF-8 and each unit is written as its Windows-1252 byte, or dropped if it has
    // none. Nothing here is escaped.
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            const std::u16string units = ToUtf16(text);
            for (char16_t u : units) {
                const int b = WinAnsiByte(u);
                if (b >= 0)
                    out.push_back(static_cast<char>(b));
            }
            return;
        }
    }
    out.append(text);
}

int CountBlanks(std::u16string_view text)
{
    int n = 0;
    for (char16_t u : text)
        if (DrawnUnit(u) == u' ')
            ++n;
    return n;
}

} // namespace

void Writer::WriteWordSpacing()
{
    std::string line;
    AppendNumber(line, Doc.WordSpacing * Doc.ScaleFactor, 3);
    line += " Tw";
    Out(line);
}

void Writer::ResetWordSpacing()
{
    // Writes only while a positive spacing is in force, so repeated calls add nothing to the
    // stream.
    if (Doc.WordSpacing > 0) {
        Doc.WordSpacing = 0;
        Out("0 Tw");
    }
}

void Writer::AppendPoint(std::string& out, float x, float y)
{
    // Turns the top-down user position into bottom-up points: with scale 1 on a page 297 high, y
    // 10 becomes 287.
    AppendNumber(out, x * Doc.ScaleFactor, 2);
    out.push_back(' ');
    AppendNumber(out, (Doc.PageHeight - y) * Doc.ScaleFactor, 2);
}

bool Writer::BuildTextString(std::string_view prefix, std::string_view suffix,
                             std::u16string_view text, Buffer& buffer, int unicode)
{
    const bool twoByte = TwoByteText(unicode);
    // Eight bytes per unit exceeds TextRoom's worst case of four. A Unicode string adds two bytes
    // for its FE FF mark, which opens a UTF-16BE text string.
    std::int64_t size =
        static_cast<std::int64_t>(prefix.size() + 8 * text.size() + suffix.size() + 2);
    if (unicode == 1)
        size += 2;
    void* block = Reallocate(nullptr, static_cast<std::size_t>(size));
    if (block == nullptr)
        return false;
    std::string bytes;
    AppendPrefixText(bytes, prefix);
    if (unicode == 1) {
        bytes.push_back(static_cast<char>(0xFE));
        bytes.push_back(static_cast<char>(0xFF));
    }
    AppendTextBytes(bytes, text, twoByte);
    AppendPrefixText(bytes, suffix);
    if (static_cast<std::int64_t>(bytes.size()) > size) {
        // Only a prefix or suffix with characters outside Windows-1252 could do this.
        void* larger = Reallocate(block, bytes.size());
        if (larger == nullptr) {
            std::free(block);
            return false;
        }
        block = larger;
        size = static_cast<std::int64_t>(bytes.size());
    }
    std::memcpy(block, bytes.data(), bytes.size());
    // The old data of buffer is released only once the new block is filled; buffer then owns the
    // block.
    FreeBuffer(buffer);
    buffer.Data = static_cast<unsigned char*>(block);
    buffer.Capacity = size;
    buffer.Length = static_cast<std::int64_t>(bytes.size());
    return true;
}

std::string ToOctal(int n)
{
    // Octal digits, most significant first: 233 = 3*64 + 5*8 + 1 gives 351, and zero or a negative
    // number gives 0.
    if (n <= 0)
        return "0";
    std::string digits;
    while (n > 0) {
        digits.insert(digits.begin(), static_cast<char>('0' + n % 8));
        n /= 8;
    }
    return digits;
}

std::string EscapeText(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char16_t u : text) {
        switch (u) {
        case 0x08:
            out += u"\\b";
            continue;
        case 0x09:
            out += u"\\t";
            continue;
        case 0x0A:
            out += u"\\n";
            continue;
        case 0x0C:
            out += u"\\f";
            continue;
        case 0x0D:
            out += u"\\r";
            continue;
        case 0x5C:
            out += u"\\\\";
            continue;
        case 0x28:
            out += u"\\(";
            continue;
        case 0x29:
            out += u"\\)";
            continue;
        default:
            break;
        }
        // Units from 128 to 511 become a backslash followed by their octal digits, so 233 is
        // written as \351.
        if (u >= 128 && u <= 511) {
            out.push_back(u'\\');
            for (char c : ToOctal(u))
                out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(u);
        }
    }
    // Out() turns what is left above 511 into Windows-1252 bytes.
    return ToUtf8(out);
}

std::string TextString(std::u16string_view text)
{
    const std::string escaped = EscapeText(text);
    std::string out;
    out.reserve(escaped.size() + 2);
    out.push_back('(');
    out.append(escaped);
    out.push_back(')');
    return out;
}

std::string Writer::DrawUnderline(float x, float y, std::u16string_view text)
{
    const float k = Doc.ScaleFactor;
    // Each blank is widened by the word spacing, so justified text is underlined to its end.
    const float w = static_cast<float>(StringWidth(text, 1)) +
                    Doc.WordSpacing * static_cast<float>(CountBlanks(text));
    std::string out;
    AppendNumber(out, x * k, 2);
    out.push_back(' ');
    // The bar starts a tenth of the font size below the baseline and runs down by a height given
    // in points: 1 for a 10-point bold font, 0.5 for a regular one.
    AppendNumber(out, (Doc.PageHeight - (y + 0.1f * Doc.FontSize)) * k, 2);
    out.push_back(' ');
    AppendNumber(out, w * k, 2);
    out.push_back(' ');
    const float factor = Doc.FontStyle.find('B') != std::string::npos ? -0.1f : -0.05f;
    AppendNumber(out, factor * static_cast<float>(Doc.FontSizePt), 2);
    out += " re f";
    return out;
}

void Document::Text(float x, float y, const std::string& text)
{
    Writer& writer = *writer_;
    const std::u16string units = ToUtf16(text);
    if (units.empty())
        return;
    // Nothing is written in state 3. Outside states 2 and 3 a page is added first, and if AddPage
    // fails nothing is written.
    if (writer.Doc.State != 2 && (writer.Doc.State == 3 || !AddPage("", "")))
        return;
    std::string line;
    if (writer.Doc.TextColorDiffers == 1) {
        // q and Q keep the text colour from carrying over to later fills and strokes.
        line += "q ";
        line += writer.Doc.TextColorOp;
        line += ' ';
    }
    line += "BT ";
    writer.AppendPoint(line, x, y);
    line += " Td (";
    AppendTextBytes(line, units, writer.TwoByteText(0));
    line += ") Tj ET";
    if (writer.Doc.Underline == 1) {
        line += ' ';
        line += writer.DrawUnderline(x, y, units);
    }
    if (writer.Doc.TextColorDiffers == 1)
        line += " Q";
    writer.OutBytes(line);
}

namespace {
// A cell's operators put together in place, in room that a string keeps from cell to cell: a
// long report writes millions of cells, and appending piece by piece cost more than the
// formatting. Each part reserves the room it can take before it writes.
class CellLine {
public:
    // Each cell writes from the start of the shared string, over the last cell's operators; the
    // string itself only grows.
    explicit CellLine(std::string& room) : room_(room), at_(room.data()) {}
    void Reserve(std::size_t more)
    {
        const std::size_t used = Used();
        if (room_.size() < used + more)
            room_.resize(used + more);
        // resize can move the data, so at_ is rebuilt from the offset already used.
        at_ = room_.data() + used;
    }
    // N - 1 drops the literal's terminating NUL. No Put checks its room, so a Reserve must cover
    // whatever follows it.
    template <std::size_t N> void Put(const char (&text)[N])
    {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    void Put(std::string_view text)
    {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
    }
    void Put(char c) { *at_++ = c; }
    void Number(float value) { at_ = PutNumber(at_, value, 2); }
    void Text(std::u16string_view text, bool twoByte) { at_ = PutTextBytes(at_, text, twoByte); }
    // The view stays valid only until the next Reserve or the next CellLine.
    std::string_view Written() const { return {room_.data(), Used()}; }

private:
    std::size_t Used() const { return static_cast<std::size_t>(at_ - room_.data()); }
    std::string& room_;
    char* at_;
};
} // namespace

void Writer::CellImpl(float w, float h, std::u16string_view text, int border, float ln,
                      std::string_view align, int fill, int link)
{
    // Operators outside a page would land between the file's objects.
    if (Doc.State != 2 && (Doc.State == 3 || !Owner.AddPage("", "")))
        return;
    // One trailing line feed and then one trailing carriage return are dropped: "a\r\n" draws "a",
    // while "a\n\r" keeps its line feed.
    if (!text.empty() && text.back() == u'\n')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == u'\r')
        text.remove_suffix(1);

    // On a page break, word spacing is switched off on the old page and written again on the new
    // one. X is kept so the cell stays in its column.
    if (Doc.Y + h > Doc.PageBreakY && Doc.InFooter == 0 && AcceptPageBreak() == 1) {
        const float x = Doc.X;
        const float spacing = Doc.WordSpacing;
        if (spacing > 0) {
            Doc.WordSpacing = 0;
            Out("0 Tw");
        }
        Owner.AddPage(Doc.CurrentOrientation, "");
        Doc.X = x;
        if (spacing > 0) {
            Doc.WordSpacing = spacing;
            WriteWordSpacing();
        }
    }
    if (w == 0)
        w = Doc.PageWidth - Doc.RightMargin - Doc.X;

    const float k = Doc.ScaleFactor;
    const float x = Doc.X;
    const float y = Doc.Y;
    static std::string room; // reused: one line per cell, millions per long report
    CellLine line(room);
    auto point = [&](float px, float py) {
        line.Number(px * k);
        line.Put(' ');
        line.Number((Doc.PageHeight - py) * k);
    };
    // The height is negative because the rectangle runs down from the top corner. B fills and
    // strokes, f only fills, and S only strokes.
    if (fill == 1 || border == 1) {
        line.Reserve(4 * kNumberRoom + 16);
        point(x, y);
        line.Put(' ');
        line.Number(w * k);
        line.Put(' ');
        line.Number(-h * k);
        line.Put(" re ");
        line.Put(fill == 1 ? (border == 1 ? "B " : "f ") : "S ");
    }
    // A negative border is a set of sides, with 1 left, 2 top, 4 right and 8 bottom: -5 draws the
    // left and right edges.
    if (border < 0) {
        const int sides = -border;
        auto side = [&](float x1, float y1, float x2, float y2) {
            line.Reserve(4 * kNumberRoom + 16);
            point(x1, y1);
            line.Put(" m ");
            point(x2, y2);
            line.Put(" l S ");
        };
        if (sides & 1)
            side(x, y, x, y + h);
        if (sides & 2)
            side(x, y, x + w, y);
        if (sides & 4)
            side(x + w, y, x + w, y + h);
        if (sides & 8)
            side(x, y + h, x + w, y + h);
    }
    if (!text.empty()) {
        // Measured only where the place of the text or its link needs it: most cells are
        // left-aligned text.
        const bool measured = align == "R" || align == "C" || align == "FJ" || link > 0;
        const float tw = measured ? static_cast<float>(StringWidth(text, 1)) : 0;
        float dx;
        float wmax = 0;
        // FJ spreads the free width between the margins over the blanks. For example, w 100,
        // margin 1, text width 80 and 4 blanks give 18 / 4 = 4.5 per blank; with no blanks the
        // spacing is the whole free width.
        if (align == "R") {
            dx = w - Doc.CellMargin - tw;
        } else if (align == "C") {
            dx = (w - tw) / 2;
        } else if (align == "FJ") {
            wmax = w - 2 * Doc.CellMargin;
            Doc.WordSpacing = wmax - tw;
            const int blanks = CountBlanks(text);
            if (blanks > 0)
                Doc.WordSpacing /= static_cast<float>(blanks);
            WriteWordSpacing();
            dx = Doc.CellMargin;
        } else {
            dx = Doc.CellMargin;
        }
        const bool twoByte = TwoByteText(0);
        // Reserves room for the colour operator, two numbers, the fixed operators, and the text at
        // TextRoom bytes per unit.
        line.Reserve(Doc.TextColorOp.size() + 2 * kNumberRoom + 32 +
                     TextRoom(twoByte) * text.size());
        if (Doc.TextColorDiffers == 1) {
            line.Put("q ");
            line.Put(Doc.TextColorOp);
            line.Put(' ');
        }
        // The baseline is half the height down plus 0.3 of the font size: h 10 and font size 5 put
        // it 6.5 below the cell's top.
        const float baseline = y + 0.5f * h + 0.3f * Doc.FontSize;
        line.Put("BT ");
        point(x + dx, baseline);
        line.Put(" Td (");
        line.Text(text, twoByte);
        line.Put(") Tj ET");
        if (Doc.Underline == 1) {
            const std::string underline = DrawUnderline(x + dx, baseline, text);
            line.Reserve(underline.size() + 3); // and the " Q" that may follow
            line.Put(' ');
            line.Put(underline);
        }
        if (Doc.TextColorDiffers == 1)
            line.Put(" Q");
        // The link is one font size high, centred on the cell's middle, and as wide as the text,
        // or as the room between the margins for FJ.
        if (link > 0)
            Owner.Link(x + dx, y + 0.5f * h - 0.5f * Doc.FontSize, align == "FJ" ? wmax : tw,
                       Doc.FontSize, link);
    }
    OutBytes(line.Written());
    // The FJ spacing applies to this cell only.
    if (align == "FJ") {
        Out("0 Tw");
        Doc.WordSpacing = 0;
    }
    Doc.LastCellHeight = h;
    // ln 1 moves down and back to the left margin, any other positive ln moves down keeping X, and
    // 0 or less moves right past the cell.
    if (ln > 0) {
        Doc.Y += h;
        if (ln == 1)
            Doc.X = Doc.LeftMargin;
    } else {
        Doc.X += w;
    }
}

// Lays out each line through CellImpl with ln 2, so the lines stack at one X. Once maxline lines
// are drawn it returns the undrawn rest, starting at the next line's first unit; otherwise it
// returns an empty string.
std::u16string Writer::MultiCellImpl(float w, float h, std::u16string_view text, int border,
                                     std::string_view align, int fill, float indent, int maxline)
{
    if (w == 0)
        w = Doc.PageWidth - Doc.RightMargin - Doc.X;
    const float wFirst = w - indent;
    const float wOther = w;
    // The room is in thousandths of an em, as UnscaledWidth measures, between both cell margins.
    const float wmaxFirst = (wFirst - 2 * Doc.CellMargin) * 1000 / Doc.FontSize;
    const float wmaxOther = (w - 2 * Doc.CellMargin) * 1000 / Doc.FontSize;
    std::size_t nb = text.size();
    if (nb > 0 && text[nb - 1] == u'\n')
        --nb;

    // Every line draws the left and right sides that were asked for; the first line also draws the
    // top and the last also the bottom. With border 1 the lines get 7, then 5, then 13, or 15 for
    // a single line.
    int b = 0;
    int b2 = 0;
    int requested = 0;
    if (border == 1)
        requested = 15;
    else if (border < 0)
        requested = -border;
    if (border != 0) {
        b2 = requested & (1 | 4);
        b = b2 | (requested & 2);
    }

    // i is the unit being measured, j the open line's start, sep its last blank, l its width, ls
    // the width before sep, ns its blank count, and nl its number from 1.
    std::size_t i = 0;
    std::size_t j = 0;
    std::ptrdiff_t sep = -1;
    std::int64_t l = 0;
    std::int64_t ls = 0;
    int ns = 0;
    int nl = 1;
    const bool justify = align == "J";

    auto emit = [&](std::size_t from, std::size_t to) {
        const bool first = nl == 1;
        // Passing -b makes CellImpl read the bits as sides; X is restored after the indented first
        // line.
        const bool moved = first && indent > 0;
        const float savedX = Doc.X;
        if (moved)
            Doc.X += indent;
        CellImpl(first ? wFirst : wOther, h, text.substr(from, to - from), -b, 2, align, fill, 0);
        if (moved)
            Doc.X = savedX;
    };
    // Starts the next line at `next`; true when maxline stops the layout.
    auto close = [&](std::size_t next) {
        j = next;
        sep = -1;
        l = 0;
        ns = 0;
        ++nl;
        // Lines after the first drop the top side.
        if (nl == 2 && border != 0)
            b = b2;
        if (maxline > 0 && nl > maxline) {
            ResetWordSpacing();
            return true;
        }
        return false;
    };

    while (i < nb) {
        const char16_t c = text[i];
        // A line feed ends the line without justification.
        if (c == u'\n') {
            ResetWordSpacing();
            emit(j, i);
            ++i;
            if (close(i))
                return std::u16string(text.substr(j));
            continue;
        }
        if (DrawnUnit(c) == u' ') {
            sep = static_cast<std::ptrdiff_t>(i);
            ls = l;
            ++ns;
        }
        l += UnscaledWidth(text.substr(i, 1));
        const float room = nl == 1 ? wmaxFirst : wmaxOther;
        // l is a whole number of thousandths, compared with the room rounded to the nearest whole
        // one.
        if (static_cast<float>(l) > std::round(room)) {
            // With no blank, the word breaks before the overflowing unit. A single unit wider than
            // the room is still taken on its own, so i always advances.
            if (sep < 0) {
                if (i == j)
                    ++i;
                ResetWordSpacing();
                emit(j, i);
                if (close(i))
                    return std::u16string(text.substr(j));
            } else {
                if (justify) {
                    // The leftover room, in user units, is spread over ns - 1 gaps, because the
                    // blank at sep ends the line and is not drawn. Room 5000, ls 4000, font size
                    // 10 and ns 3 give 5 per gap.
                    Doc.WordSpacing = ns > 1 ? (room - static_cast<float>(ls)) / 1000 *
                                                   Doc.FontSize / static_cast<float>(ns - 1)
                                             : 0.0f;
                    WriteWordSpacing();
                }
                const auto at = static_cast<std::size_t>(sep);
                emit(j, at);
                // Resumes after the blank where the line broke.
                i = at + 1;
                if (close(i))
                    return std::u16string(text.substr(j));
            }
        } else {
            ++i;
        }
    }
    ResetWordSpacing();
    // Only the last line gets the bottom side.
    if (border != 0 && (requested & 8))
        b |= 8;
    emit(j, nb);
    Doc.X = Doc.LeftMargin;
    return {};
}

} // namespace Pdf
