// Paths, shapes and changes of the coordinate system.

#include "pdf/pdf_draw.h"
#include "pdf/pdf_state.h"

#include <cmath>

namespace Pdf {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kFourThirds = 1.33333337306976318359375f;

std::string N2(float v)
{
    // Numbers enter the content stream through FormatNumber with precision 2.
    return FormatNumber(v, 2);
}
} // namespace

std::string Writer::PX(float x)
{
    return N2(x * Doc.ScaleFactor);
}

std::string Writer::PY(float y)
{
    // User y grows downward from the top edge while PDF y grows upward, so the value is flipped.
    // Page height 297, y 10 and factor 72/25.4 give about 813.54 pt.
    return N2((Doc.PageHeight - y) * Doc.ScaleFactor);
}

std::string Writer::Point(float x, float y)
{
    return PX(x) + " " + PY(y);
}

void Document::MoveTo(float x, float y)
{
    Writer& writer = *writer_;
    writer.Out(writer.Point(x, y) + " m");
}
void Document::LineTo(float x, float y)
{
    Writer& writer = *writer_;
    writer.Out(writer.Point(x, y) + " l");
}

void Document::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    Writer& writer = *writer_;
    writer.Out(writer.Point(x1, y1) + " " + writer.Point(x2, y2) + " " + writer.Point(x3, y3) +
               " c");
}

void Document::PaintPath(const std::string& style)
{
    Writer& writer = *writer_;
    // "D" closes and strokes (s), "DF" closes, fills and strokes (b), "F" fills (f), and an empty
    // style strokes without closing (S). Any other string is written as the operator itself.
    if (style == "D")
        writer.Out("s");
    else if (style == "DF")
        writer.Out("b");
    else if (style == "F")
        writer.Out("f");
    else if (style.empty())
        writer.Out("S");
    else
        writer.Out(style);
}

void Document::Line(float x1, float y1, float x2, float y2)
{
    Writer& writer = *writer_;
    writer.Out(writer.Point(x1, y1) + " m " + writer.Point(x2, y2) + " l S");
}

void Document::Rect(float x, float y, float w, float h)
{
    Writer& writer = *writer_;
    // The height is negated because (x, y) is the top-left corner in flipped coordinates, so the
    // rectangle extends downward on the page.
    writer.Out(writer.Point(x, y) + " " + N2(w * writer.Doc.ScaleFactor) + " " +
               N2(-(h * writer.Doc.ScaleFactor)) + " re");
}

void Document::RectStyled(float x, float y, float w, float h, const std::string& style)
{
    Rect(x, y, w, h);
    // Unlike PaintPath, "DF" maps to B, and "D" and every style other than "F" and "DF" stroke
    // with S.
    writer_->Out(style == "F" ? "f" : style == "DF" ? "B" : "S");
}

void Document::Triangle(float x1, float y1, float x2, float y2, float x3, float y3,
                        const std::string& style)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
    LineTo(x3, y3);
    PaintPath(style);
}

void Document::Ellipse(float x, float y, float rx, float ry, const std::string& style)
{
    // kappa = 4/3 (√2 − 1), about 0.5523, places the control points of a cubic Bézier that
    // approximates a quarter ellipse. The four arcs start and end at the rightmost point.
    const float kappa = (std::sqrt(2.0f) - 1) * kFourThirds;
    const float lx = kappa * rx;
    const float ly = kappa * ry;
    MoveTo(x + rx, y);
    CurveTo(x + rx, y - ly, x + lx, y - ry, x, y - ry);
    CurveTo(x - lx, y - ry, x - rx, y - ly, x - rx, y);
    CurveTo(x - rx, y + ly, x - lx, y + ry, x, y + ry);
    CurveTo(x + lx, y + ry, x + rx, y + ly, x + rx, y);
    PaintPath(style);
}

void Document::Circle(float x, float y, float r, const std::string& style)
{
    Ellipse(x, y, r, r, style);
}

void Document::RoundedRect(float x, float y, float w, float h, float r, const std::string& style)
{
    // Each corner is one Bézier curve whose control points sit half a radius from the corner's two
    // end points, toward the corner.
    MoveTo(x, y + r);
    CurveTo(x, y + r / 2, x + r / 2, y, x + r, y);
    LineTo(x + w - r, y);
    CurveTo(x + w - r / 2, y, x + w, y + r / 2, x + w, y + r);
    LineTo(x + w, y + h - r);
    CurveTo(x + w, y + h - r / 2, x + w - r / 2, y + h, x + w - r, y + h);
    LineTo(x + r, y + h);
    CurveTo(x + r / 2, y + h, x, y + h - r / 2, x, y + h - r);
    PaintPath(style);
}

void Document::Sector(float xc, float yc, float rx, float ry, float a, float b,
                      const std::string& style, int cw, float o)
{
    float a1, b1;
    // With cw 1 the angles are mirrored about o, so the sweep runs from o - b to o - a.
    if (cw == 1) {
        a1 = o - b;
        b1 = o - a;
    } else {
        a1 = a + o;
        b1 = b + o;
    }
    // fmod keeps the sign, so adding 360 gives angles between 0 and 720. The end is moved up a
    // turn when it lies below the start: -30 and 30 become 330 and 390.
    float a2 = std::fmod(a1, 360.0f) + 360.0f;
    float b2 = std::fmod(b1, 360.0f) + 360.0f;
    if (b2 < a2)
        b2 += 360.0f;
    float A = a2 / 360.0f * 2 * kPi;
    float B = b2 / 360.0f * 2 * kPi;
    float D = B - A;
    // Equal start and end angles draw a full turn.
    if (D == 0)
        D = 6.2831855f;
    float mx = 0, my = 0;
    // This is the control-point offset 4/3·(1 − cos(D/2))/sin(D/2) times the radius for one curve
    // spanning D, which equals 4/3·tan(D/4).
    if (std::sin(D / 2) != 0) {
        mx = kFourThirds * (1 - std::cos(D / 2)) / std::sin(D / 2) * rx;
        my = kFourThirds * (1 - std::cos(D / 2)) / std::sin(D / 2) * ry;
    }
    const double halfPi = 3.14159265358979323846 / 2;
    auto arc = [&](float s, float e) {
        // Control points lie along the tangents at the arc's ends (angle ± π/2). Sines are
        // subtracted because page y grows downward, so increasing angles turn counterclockwise on
        // the page.
        CurveTo(static_cast<float>(xc + rx * std::cos(s) + mx * std::cos(s + halfPi)),
                static_cast<float>(yc - ry * std::sin(s) - my * std::sin(s + halfPi)),
                static_cast<float>(xc + rx * std::cos(e) + mx * std::cos(e - halfPi)),
                static_cast<float>(yc - ry * std::sin(e) - my * std::sin(e - halfPi)),
                xc + rx * std::cos(e), yc - ry * std::sin(e));
    };
    // The path starts at the centre, so the painted shape is a pie slice.
    MoveTo(xc, yc);
    LineTo(xc + rx * std::cos(A), yc - ry * std::sin(A));
    // Sweeps below a quarter turn are one curve. Larger ones are split into four equal curves of
    // D/4, with the offset recomputed from D/8: 30 to 60 degrees is one curve, and 0 to 270 is
    // four curves of 67.5.
    if (D < kHalfPi) {
        arc(A, B);
    } else {
        B = A + D / 4;
        mx = kFourThirds * (1 - std::cos(D / 8)) / std::sin(D / 8) * rx;
        my = kFourThirds * (1 - std::cos(D / 8)) / std::sin(D / 8) * ry;
        for (int i = 0; i < 4; ++i) {
            arc(A, B);
            A = B;
            B = A + D / 4;
        }
    }
    PaintPath(style);
}

void Document::Transform(float a, float b, float c, float d, float e, float f)
{
    // The six values form a matrix in points, written with three decimals, which "cm" concatenates
    // to the current transformation.
    writer_->Out(FormatNumber(a, 3) + " " + FormatNumber(b, 3) + " " + FormatNumber(c, 3) + " " +
                 FormatNumber(d, 3) + " " + FormatNumber(e, 3) + " " + FormatNumber(f, 3) + " cm");
}

void Document::Translate(float tx, float ty)
{
    Transform(1, 0, 0, 1, tx, ty);
}

int Document::Scale(float sx, float sy, float x, float y)
{
    Writer& writer = *writer_;
    // -1 stands for the current position. A zero coordinate makes Scale return -1 without writing
    // anything.
    if (x == -1)
        x = writer.Doc.X;
    if (y == -1)
        y = writer.Doc.Y;
    if (x == 0 || y == 0)
        return -1;
    const float px = x * writer.Doc.ScaleFactor;
    const float py = (writer.Doc.PageHeight - y) * writer.Doc.ScaleFactor;
    // The factors are percentages (150 becomes 1.5). The translation px(1 − sx), py(1 − sy) keeps
    // the point (x, y) fixed.
    sx /= 100;
    sy /= 100;
    Transform(sx, 0, 0, sy, px * (1 - sx), py * (1 - sy));
    return 0;
}

int Document::Skew(float ax, float ay, float x, float y)
{
    Writer& writer = *writer_;
    if (x == -1)
        x = writer.Doc.X;
    if (y == -1)
        y = writer.Doc.Y;
    // Both angles must lie strictly between -90 and 90, where tan is finite.
    if (!(ax > -90 && ax < 90) || !(ay > -90 && ay < 90))
        return -1;
    const float px = x * writer.Doc.ScaleFactor;
    const float py = (writer.Doc.PageHeight - y) * writer.Doc.ScaleFactor;
    const double pi = 3.14159265358979323846;
    const float tx = static_cast<float>(std::tan(ax * pi / 180));
    const float ty = static_cast<float>(std::tan(ay * pi / 180));
    // The translation −py·tx, −px·ty keeps (x, y) fixed: x' = px + tx·py − py·tx = px, and
    // likewise for y.
    Transform(1, ty, tx, 1, -py * tx, -px * ty);
    return 0;
}

void Document::Rotate(float angle, float x, float y)
{
    Writer& writer = *writer_;
    if (x == -1)
        x = writer.Doc.X;
    if (y == -1)
        y = writer.Doc.Y;
    // A previous rotation's "q" is closed before a new one starts, so rotations do not stack, and
    // an angle of 0 only ends the current one.
    if (writer.Doc.RotationAngle != 0)
        writer.Out("Q");
    writer.Doc.RotationAngle = angle;
    if (angle == 0)
        return;
    const float r = angle * kPi / 180;
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float cx = x * writer.Doc.ScaleFactor;
    const float cy = (writer.Doc.PageHeight - y) * writer.Doc.ScaleFactor;
    // The "q" saves the state. Rotating at the centre and then translating back by −cx, −cy turns
    // the drawing about (x, y). The open "q" is closed by the next Rotate or by EndPageRotation.
    writer.Out("q " + FormatNumber(c, 5) + " " + FormatNumber(s, 5) + " " + FormatNumber(-s, 5) +
               " " + FormatNumber(c, 5) + " " + N2(cx) + " " + N2(cy) + " cm");
    writer.Out("1 0 0 1 " + N2(-cx) + " " + N2(-cy) + " cm");
}

void Writer::EndPageRotation()
{
    // This runs as the first end-page hook, so a page with an open rotation still ends with its
    // "q" balanced.
    if (Doc.RotationAngle != 0) {
        Doc.RotationAngle = 0;
        Out("Q");
    }
}

float Distance(float x1, float y1, float x2, float y2)
{
    const float dx = std::fabs(x2 - x1);
    const float dy = std::fabs(y2 - y1);
    return std::sqrt(dx * dx + dy * dy);
}

float VectorAngle(float x1, float y1, float x2, float y2)
{
    const float l1 = std::sqrt(x1 * x1 + y1 * y1);
    const float l2 = std::sqrt(x2 * x2 + y2 * y2);
    // Rounding may carry the cosine of opposite vectors just past -1; a zero vector stays NaN.
    float cosine = (x1 * x2 + y1 * y2) / (l1 * l2);
    if (cosine > 1)
        cosine = 1;
    else if (cosine < -1)
        cosine = -1;
    // acos gives 0 to π, converted here to degrees, so perpendicular vectors give 90 and opposite
    // ones 180.
    return std::acos(cosine) * 180 / kPi;
}

} // namespace Pdf
