/*
 * Turns a Windows metafile held in memory into PDF content-stream text, together with the window
 * origin and extent. ConvertWmfBytes checks the scale and hands the bytes to a Converter, whose
 * Run walks the records in order and passes each function number to Record. Record reads
 * parameters through Word, UWord and Byte, which are bounded by the current record, and writes
 * operator lines through Line. Objects made by create records live in objects_ by slot number,
 * DELETEOBJECT frees slots, and SELECTOBJECT turns a slot into colour, width and dash lines. It
 * also sets the noFill_ and noStroke_ flags that Paint reads to choose its operator.
 */
#include "pdf/pdf_wmf.h"

#include "pdf/pdf_extras_format.h"

#include <cmath>
#include <cstdlib>

namespace Pdf {

namespace {

class Converter {
public:
    // k multiplies dash lengths and cancels the division applied to pen widths.
    Converter(const std::uint8_t* data, std::size_t size, float k) : data_(data), size_(size), k_(k)
    {
    }

    bool Run(WmfResult& result);

private:
    // A parameter word of the current record; false (and the conversion fails) past its end.
    bool Word(std::size_t offset, int* value) const
    {
        // Offsets count from the record start, so parameters begin at 6, after the four-byte size
        // and two-byte function. Bytes are little-endian and signed: 0xFF 0xFF gives -1.
        if (offset + 2 > recordBytes_)
            return false;
        const std::uint8_t* p = data_ + record_ + offset;
        *value = static_cast<std::int16_t>(p[0] | (p[1] << 8));
        return true;
    }
    bool UWord(std::size_t offset, int* value) const
    {
        // The same word read unsigned, so 0xFF 0xFF gives 65535; used for counts and styles.
        if (!Word(offset, value))
            return false;
        *value &= 0xFFFF;
        return true;
    }
    bool Byte(std::size_t offset, std::uint8_t* value) const
    {
        if (offset + 1 > recordBytes_)
            return false;
        *value = data_[record_ + offset];
        return true;
    }

    // Each operator goes on its own line in content_.
    void Line(const std::string& text)
    {
        content_ += text;
        content_ += '\n';
    }
    static std::string Int(int v) { return std::to_string(v); }
    static std::string Num(float v, int decimals) { return FormatFixed(v, decimals); }

    bool Record(int function);
    bool TakeSlot(WmfObject object);
    void Select(const WmfObject& object);
    void Paint();
    bool Points(std::size_t first, int count);
    bool Arc();

    const std::uint8_t* data_;
    std::size_t size_;
    float k_;
    std::size_t record_ = 0;
    std::size_t recordBytes_ = 0;
    std::string content_;
    int orgX_ = 0, orgY_ = 0, extX_ = 0, extY_ = 0;
    bool noStroke_ = false, noFill_ = false, ended_ = false;
    int fillMode_ = 0;
    std::vector<WmfObject> objects_;
};

// Stores an object in the lowest freed slot or appends a new one. Appending is refused once the
// table already holds MaxWmfObjects slots with none free, and that refusal stops the whole
// conversion.
bool Converter::TakeSlot(WmfObject object)
{
    std::size_t free = objects_.size();
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (objects_[i].Free == 1) {
            free = i;
            break;
        }
    if (free == objects_.size() && objects_.size() >= MaxWmfObjects)
        return false;
    const std::size_t slot = WmfAllocObjectSlot(objects_);
    objects_[slot] = object;
    return true;
}

void Converter::Select(const WmfObject& object)
{
    std::string dash = "[] 0 d";
    // Brush (Kind 66): style 1 only sets noFill_ and writes nothing. Any other style writes the
    // colour as the fill colour, each channel divided by 255, and resets the dash.
    if (object.Kind == 66) {
        noFill_ = false;
        if (object.Style == 1) {
            noFill_ = true;
            return;
        }
        Line(Num(object.Colour[0] / 255.0f, 3) + " " + Num(object.Colour[1] / 255.0f, 3) + " " +
             Num(object.Colour[2] / 255.0f, 3) + " rg");
        Line(dash);
    } else if (object.Kind == 80) {
        noStroke_ = false;
        const float k = k_;
        // Built by appending: GCC 12 warns falsely about "[" + std::string at -O3.
        auto pattern = [k](std::initializer_list<float> lengths) {
            std::string text("[");
            for (float length : lengths) {
                if (text.size() > 1)
                    text += ' ';
                text += Num(length * k, 3);
            }
            text += "] 0 d";
            return text;
        };
        switch (object.Style) {
        case 1:
            dash = pattern({60, 20});
            break;
        case 2:
            dash = pattern({10, 10});
            break;
        case 3:
            dash = pattern({40, 20, 10, 20});
            break;
        case 4:
            dash = pattern({40, 20, 10, 20, 10, 20});
            break;
        case 5:
            noStroke_ = true;
            break;
        default:
            break;
        }
        if (noStroke_)
            return;
        Line(Num(object.Colour[0] / 255.0f, 3) + " " + Num(object.Colour[1] / 255.0f, 3) + " " +
             Num(object.Colour[2] / 255.0f, 3) + " RG");
        // PenWidth was stored as the record width / (k * 20), so this writes width / 20 whatever k
        // is; a width of 40 gives 2.
        Line(Num(object.PenWidth * k, 2) + " w");
        Line(dash);
    }
}

void Converter::Paint()
{
    // A fillMode_ of 1 selects the even-odd variants b* and f*.
    const char* star = fillMode_ == 1 ? "*" : "";
    // With both pen and brush the path is closed, filled and stroked; with neither, the path is
    // ended unpainted.
    if (!noStroke_ && !noFill_)
        Line(std::string("b") + star);
    else if (!noStroke_)
        Line("s");
    else if (!noFill_)
        Line(std::string("f") + star);
    else
        Line("n");
}

// The points from the last to the first: the last with " m", the others with " l".
bool Converter::Points(std::size_t first, int count)
{
    // Each point takes four bytes, x then y; a count larger than the record holds fails at the
    // first missing word.
    if (count <= 0)
        return true;
    for (int i = count - 1; i >= 0; --i) {
        int x = 0, y = 0;
        if (!Word(first + 4 * std::size_t(i), &x) || !Word(first + 4 * std::size_t(i) + 2, &y))
            return false;
        Line(Int(x) + " " + Int(y) + (i == count - 1 ? " m" : " l"));
    }
    return true;
}

bool Converter::Arc()
{
    // ARC parameters are stored in reverse: end point, start point, then bottom, right, top, left.
    int ey, ex, sy, sx, bottom, right, top, left;
    if (!Word(6, &ey) || !Word(8, &ex) || !Word(10, &sy) || !Word(12, &sx) || !Word(14, &bottom) ||
        !Word(16, &right) || !Word(18, &top) || !Word(20, &left))
        return false;
    // The centre and radii come from the bounding box. Angles use cy - y so that atan2 agrees with
    // the cy - ry * sin terms in pt.
    const float cx = left + std::fabs(float(right - left)) / 2;
    const float cy = top + std::fabs(float(bottom - top)) / 2;
    const float rx = std::fabs(right - cx);
    const float ry = std::fabs(bottom - cy);
    const float toDeg = 180.0f / 3.1415927f;
    const float startDeg = std::atan2(cy - sy, sx - cx) * toDeg;
    const float endDeg = std::atan2(cy - ey, ex - cx) * toDeg;
    // The sweep goes from the start angle to the end angle in increasing angle, brought into
    // 0-360. Equal start and end angles draw a full ellipse.
    float sweepDeg = std::fmod(endDeg - startDeg, 360.0f);
    if (sweepDeg < 0)
        sweepDeg += 360.0f;
    const float toRad = 3.1415927f / 180.0f;
    const float start = startDeg * toRad;
    const float sweep = sweepDeg == 0 ? 6.2831855f : sweepDeg * toRad;
    const float halfPi = 1.5707964f;
    auto pt = [&](float a) {
        return Num(cx + rx * std::cos(a), 3) + " " + Num(cy - ry * std::sin(a), 3);
    };
    Line(pt(start) + " m");
    // Sweeps below 90 degrees use one Bezier curve; larger ones use four equal curves.
    const int segments = sweep < halfPi ? 1 : 4;
    const float step = sweep / segments;
    // The control-point distance is 4/3 * tan(step / 4), written with half angles; a 90-degree
    // step gives about 0.5523 of the radius.
    const float c = 4.0f / 3.0f * (1 - std::cos(step / 2)) / std::sin(step / 2);
    float a = start;
    for (int s = 0; s < segments; ++s) {
        const float b = a + step;
        // The control points lie on the tangents at a and b, reached by adding or subtracting a
        // quarter turn.
        const float x1 = cx + rx * std::cos(a) + c * rx * std::cos(a + halfPi);
        const float y1 = cy - ry * std::sin(a) - c * ry * std::sin(a + halfPi);
        const float x2 = cx + rx * std::cos(b) + c * rx * std::cos(b - halfPi);
        const float y2 = cy - ry * std::sin(b) - c * ry * std::sin(b - halfPi);
        Line(Num(x1, 3) + " " + Num(y1, 3) + " " + Num(x2, 3) + " " + Num(y2, 3) + " " + pt(b) +
             " c");
        a = b;
    }
    // The arc is stroked with S whatever pen or brush is selected.
    Line("S");
    return true;
}

bool Converter::Record(int function)
{
    int a = 0, b = 0, c = 0, d = 0;
    switch (function) {
    case 0x020B: // SETWINDOWORG
        // Parameters come y first, then x.
        if (!Word(6, &a) || !Word(8, &b))
            return false;
        // Origin and extent are taken only before any content has been written; later records of
        // this kind are read but have no effect.
        if (content_.empty()) {
            orgY_ = a;
            orgX_ = b;
        }
        return true;
    case 0x020C: // SETWINDOWEXT
        if (!Word(6, &a) || !Word(8, &b))
            return false;
        // The same rule as the origin: only records before the first content line count.
        if (content_.empty()) {
            extY_ = a;
            extX_ = b;
        }
        return true;
    case 0x02FC: { // CREATEBRUSHINDIRECT
        WmfObject brush;
        brush.Kind = 66;
        // Brush record: style at 6, four colour bytes at 8, then the hatch at 12.
        if (!UWord(6, &brush.Style) || !UWord(12, &a))
            return false;
        for (int i = 0; i < 4; ++i)
            if (!Byte(8 + i, &brush.Colour[i]))
                return false;
        brush.Hatch = static_cast<std::uint16_t>(a);
        return TakeSlot(brush);
    }
    case 0x02FA: { // CREATEPENINDIRECT
        WmfObject pen;
        pen.Kind = 80;
        if (!UWord(6, &pen.Style) || !Word(8, &a))
            return false;
        // Pen record: style at 6, width at 8, colour at 12; the word at 10 is not read.
        pen.PenWidth = a / (k_ * 20);
        for (int i = 0; i < 4; ++i)
            if (!Byte(12 + i, &pen.Colour[i]))
                return false;
        return TakeSlot(pen);
    }
    // These create records carry no data used here. Each still takes a Kind 68 slot, which Select
    // ignores, so slot numbers named by later records stay in step.
    case 0x06FE:
    case 0x02FD:
    case 0x00F8:
    case 0x02FB:
    case 0x00F7:
    case 0x01F9:
    case 0x06FF:
    case 0x0142: {
        WmfObject other;
        other.Kind = 68;
        return TakeSlot(other);
    }
    case 0x0106: // SETPOLYFILLMODE
        if (!Word(6, &a))
            return false;
        fillMode_ = a;
        return true;
    case 0x01F0: // DELETEOBJECT
        if (!Word(6, &a))
            return false;
        // Out-of-range indices are ignored; a freed slot is reset to a default object and marked
        // Free for reuse.
        if (a >= 0 && static_cast<std::size_t>(a) < objects_.size()) {
            objects_[a] = WmfObject();
            objects_[a].Free = 1;
        }
        return true;
    case 0x012D: // SELECTOBJECT
        if (!Word(6, &a))
            return false;
        if (a >= 0 && static_cast<std::size_t>(a) < objects_.size())
            Select(objects_[a]);
        return true;
    case 0x0324: // POLYGON
        // A count followed by that many points; a polygon is painted according to the selected pen
        // and brush, while a polyline is only stroked.
        if (!UWord(6, &a) || !Points(8, a))
            return false;
        Paint();
        return true;
    case 0x0325: // POLYLINE
        if (!UWord(6, &a) || !Points(8, a))
            return false;
        Line("s");
        return true;
    case 0x0538: { // POLYPOLYGON
        int polygons = 0;
        if (!UWord(6, &polygons))
            return false;
        // The per-polygon counts come first, and the points follow them; all polygons form one
        // path painted once. With 2 polygons of 3 and 4 points, the points start at 12 and 24.
        std::size_t point = 8 + 2 * std::size_t(polygons);
        for (int i = 0; i < polygons; ++i) {
            int count = 0;
            if (!UWord(8 + 2 * std::size_t(i), &count) || !Points(point, count))
                return false;
            point += 4 * std::size_t(count);
        }
        Paint();
        return true;
    }
    case 0x041B: // RECTANGLE
        if (!Word(6, &a) || !Word(8, &b) || !Word(10, &c) || !Word(12, &d))
            return false;
        // Parameters are bottom, right, top, left; left 10, top 20, right 110, bottom 70 gives 10
        // 20 100 50 re.
        Line(Int(d) + " " + Int(c) + " " + Int(b - d) + " " + Int(a - c) + " re");
        Paint();
        return true;
    case 0x0214: // MOVETO
        if (!Word(6, &a) || !Word(8, &b))
            return false;
        // Parameters are y then x.
        Line(Int(b) + " " + Int(a) + " m");
        return true;
    case 0x0213: // LINETO
        if (!Word(6, &a) || !Word(8, &b))
            return false;
        // Each LINETO is painted at once as its own path.
        Line(Int(b) + " " + Int(a) + " l");
        Paint();
        return true;
    case 0x0817: // ARC
        return Arc();
    case 0x0000: // EOF
        ended_ = true;
        return true;
    default:
        return true;
    }
}

bool Converter::Run(WmfResult& result)
{
    if (data_ == nullptr || size_ < 4)
        return false;
    // Records start at byte 40 when the file opens with those four bytes, otherwise at byte 18.
    std::size_t cursor =
        (data_[0] == 0xD7 && data_[1] == 0xCD && data_[2] == 0xC6 && data_[3] == 0x9A) ? 40 : 18;
    // The loop ends at the EOF record or at the end of the data.
    while (cursor < size_ && !ended_) {
        if (size_ - cursor < 6)
            return false;
        const std::uint8_t* p = data_ + cursor;
        // Each record begins with its little-endian size in 16-bit words, counting its own six
        // header bytes, followed by the function number.
        const std::uint32_t words = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                    (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
        const int function = p[4] | (p[5] << 8);
        // Below three words a record cannot hold its own size and function and would never
        // move the cursor on.
        if (words < 3 || words > (size_ - cursor) / 2)
            return false;
        // The size test keeps recordBytes_ within the remaining data, and Word and Byte check
        // against it, so no parameter read leaves the buffer.
        record_ = cursor;
        recordBytes_ = std::size_t(words) * 2;
        // A failed record or content larger than MaxWmfContent fails the whole conversion; result
        // is written only after the loop.
        if (!Record(function) || content_.size() > MaxWmfContent)
            return false;
        cursor += recordBytes_;
    }
    // A file that produced no operators counts as a failure.
    if (content_.empty())
        return false;
    result.Content = std::move(content_);
    result.OriginX = orgX_;
    result.OriginY = orgY_;
    result.Width = extX_;
    result.Height = extY_;
    return true;
}

} // namespace

// Returns the lowest slot marked Free and clears its mark, or appends a default object; the caller
// then overwrites the slot.
std::size_t WmfAllocObjectSlot(std::vector<WmfObject>& table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Free == 1) {
            table[i].Free = 0;
            return i;
        }
    }
    table.emplace_back();
    return table.size() - 1;
}

bool ConvertWmfBytes(const std::uint8_t* data, std::size_t size, float scaleFactor,
                     WmfResult& result)
{
    // Written as !(scaleFactor > 0) so that NaN is refused, as well as zero and negative values.
    if (!(scaleFactor > 0))
        return false;
    Converter converter(data, size, scaleFactor);
    return converter.Run(result);
}

} // namespace Pdf
