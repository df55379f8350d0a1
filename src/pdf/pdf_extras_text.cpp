// Further text flows: running text, a cell cut to fit, a labelled wrapped cell and raised or
// lowered text.

#include "pdf/pdf_state.h"

namespace Pdf {

// Flows text from the current X to the right margin, breaking at the last blank that fits. wmax is
// the line room in thousandths of the font size: page width 210, right margin 10, X 10, cell
// margin 1 and font size 5 give w 190 and wmax 188*1000/5 = 37600. j marks the start of the
// pending line, sep its last blank, l its width so far and nl counts lines. Only the first line
// starts at X; every later line starts at the left margin.
void Writer::WriteUnits(float h, const std::u16string& text, int link)
{
    float w = Doc.PageWidth - Doc.RightMargin - Doc.X;
    float wmax = (w - 2 * Doc.CellMargin) * 1000 / Doc.FontSize;
    const std::size_t nb = text.size();
    std::size_t sep = std::u16string::npos;
    std::size_t i = 0, j = 0;
    double l = 0;
    int nl = 1;
    auto nextLineWidth = [&]() {
        Doc.X = Doc.LeftMargin;
        w = Doc.PageWidth - Doc.RightMargin - Doc.X;
        wmax = (w - 2 * Doc.CellMargin) * 1000 / Doc.FontSize;
    };
    auto piece = [&](std::size_t from, std::size_t to) { return text.substr(from, to - from); };
    while (i < nb) {
        const char16_t c = text[i];
        if (c == u'\n') {
            // Line kind 2 moves the position below the cell, and the newline itself is dropped.
            CellImpl(w, h, piece(j, i), 0, 2, "", 0, link);
            ++i;
            sep = std::u16string::npos;
            j = i;
            l = 0;
            if (nl == 1)
                nextLineWidth();
            ++nl;
            continue;
        }
        if (DrawnUnit(c) == u' ')
            sep = i;
        l += StringWidth(std::u16string_view(&text[i], 1), 0);
        if (l > wmax) {
            if (sep == std::u16string::npos) {
                if (Doc.X > Doc.LeftMargin) {
                    // The word moves whole to the next line.
                    Doc.X = Doc.LeftMargin;
                    Doc.Y += h;
                    w = Doc.PageWidth - Doc.RightMargin - Doc.X;
                    wmax = (w - 2 * Doc.CellMargin) * 1000 / Doc.FontSize;
                    ++i;
                    ++nl;
                    continue;
                }
                // A single unit wider than the whole line is still taken, so the loop always
                // advances.
                if (i == j)
                    ++i;
                CellImpl(w, h, piece(j, i), 0, 2, "", 0, link);
            } else {
                // Breaks at the last blank. The blank is dropped, and the next line starts just
                // after it.
                CellImpl(w, h, piece(j, sep), 0, 2, "", 0, link);
                i = sep + 1;
            }
            sep = std::u16string::npos;
            j = i;
            l = 0;
            if (nl == 1)
                nextLineWidth();
            ++nl;
        } else {
            ++i;
        }
    }
    // The last piece is written only as wide as its text, with line kind 0, so X ends right after
    // it and a following Write continues on the same line.
    if (i != j)
        CellImpl(static_cast<float>(l / 1000 * Doc.FontSize), h, piece(j, nb), 0, 0, "", 0, link);
}

void Document::Write(float h, const std::string& text, int link)
{
    writer_->WriteUnits(h, ToUtf16(text), link);
}

// A width of zero or less means up to the right margin. When the whole text fits, it is written
// and "" is returned. Otherwise units are dropped from the end one at a time, the suffix is
// appended, and the first shortened text that fits is written. The units not written come back as
// UTF-8.
std::string Document::CellSplit(float w, float h, const std::string& text, int border, float ln,
                                const std::string& align, int fill, int link,
                                const std::string& suffix)
{
    Writer& writer = *writer_;
    const std::u16string units = ToUtf16(text);
    const std::u16string tail = ToUtf16(suffix);
    if (w <= 0)
        w = writer.Doc.PageWidth - writer.Doc.RightMargin - writer.Doc.X;
    const double room = w - 2 * writer.Doc.CellMargin;
    if (writer.StringWidth(units, 1) <= room) {
        writer.CellImpl(w, h, units, border, ln, align, fill, link);
        return "";
    }
    std::size_t n = units.size();
    std::u16string t;
    while (n > 0) {
        --n;
        t = units.substr(0, n) + tail;
        if (writer.StringWidth(t, 1) <= room)
            break;
    }
    if (n < 1)
        return text; // nothing fits: nothing was written, all of it is left
    writer.CellImpl(w, h, t, border, ln, align, fill, link);
    return ToUtf8(units.substr(n));
}

// The label cell is exactly as wide as the label plus both cell margins, has no border and keeps
// the position on the line. The text then wraps in what is left of w, and X is set back to where
// the label began.
void Document::LabelledMultiCell(float w, float h, const std::string& label,
                                 const std::string& text, int border, const std::string& align,
                                 int fill)
{
    Writer& writer = *writer_;
    const std::u16string labelUnits = ToUtf16(label);
    const float lw =
        static_cast<float>(writer.StringWidth(labelUnits, 1)) + 2 * writer.Doc.CellMargin;
    const float x = writer.Doc.X;
    writer.CellImpl(lw, h, labelUnits, 0, 0, "", fill, 0);
    writer.MultiCellImpl(w - lw, h, ToUtf16(text), border, align, fill, 0, 0);
    SetX(x);
}

// The shift d, in user units, is 0.3 pt per point of size change plus offset points. For a move
// from 12 to 8 pt with offset 0 and a scale factor of about 2.835, d is about -0.42, so Y grows by
// 0.42 and the smaller text sits lower. Each SetY is followed by SetX, so the horizontal position
// carries over.
void Document::WriteShifted(float h, const std::string& text, int link, int size, float offset)
{
    Writer& writer = *writer_;
    const int old = writer.Doc.FontSizePt;
    SetFontSize(size);
    const float k = writer.Doc.ScaleFactor;
    const float d = static_cast<float>(size - old) * 0.3f / k + offset / k;
    float x = writer.Doc.X;
    SetY(writer.Doc.Y - d);
    SetX(x);
    Write(h, text, link);
    x = writer.Doc.X;
    SetY(writer.Doc.Y + d);
    SetX(x);
    SetFontSize(old);
}

} // namespace Pdf
