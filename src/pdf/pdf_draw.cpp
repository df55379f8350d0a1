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
    return FormatNumber(v, 2);
}
} // namespace

std::string Writer::PX(float x)
{
    return N2(x * Doc.ScaleFactor);
}

std::string Writer::PY(float y)
{
    return N2((Doc.PageHeight - y) * Doc.ScaleFactor);
}

std::string Writer::Point(float x, float y)
{
    return PX(x) + " " + PY(y);
}

void Writer::MoveTo(float x, float y)
{
    Out(Point(x, y) + " m");
}
void Writer::LineTo(float x, float y)
{
    Out(Point(x, y) + " l");
}

void Writer::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    Out(Point(x1, y1) + " " + Point(x2, y2) + " " + Point(x3, y3) + " c");
}

void Writer::PaintPath(const std::string& style)
{
    if (style == "D")
        Out("s");
    else if (style == "DF")
        Out("b");
    else if (style == "F")
        Out("f");
    else if (style.empty())
        Out("S");
    else
        Out(style);
}

void Writer::Line(float x1, float y1, float x2, float y2)
{
    Out(Point(x1, y1) + " m " + Point(x2, y2) + " l S");
}

void Writer::Rect(float x, float y, float w, float h)
{
    Out(Point(x, y) + " " + N2(w * Doc.ScaleFactor) + " " + N2(-(h * Doc.ScaleFactor)) + " re");
}

void Writer::RectStyled(float x, float y, float w, float h, const std::string& style)
{
    Rect(x, y, w, h);
    Out(style == "F" ? "f" : style == "DF" ? "B" : "S");
}

void Writer::Triangle(float x1, float y1, float x2, float y2, float x3, float y3,
                      const std::string& style)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
    LineTo(x3, y3);
    PaintPath(style);
}

void Writer::Ellipse(float x, float y, float rx, float ry, const std::string& style)
{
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

void Writer::Circle(float x, float y, float r, const std::string& style)
{
    Ellipse(x, y, r, r, style);
}

void Writer::RoundedRect(float x, float y, float w, float h, float r, const std::string& style)
{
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

void Writer::Sector(float xc, float yc, float rx, float ry, float a, float b,
                    const std::string& style, int cw, float o)
{
    float a1, b1;
    if (cw == 1) {
        a1 = o - b;
        b1 = o - a;
    } else {
        a1 = a + o;
        b1 = b + o;
    }
    float a2 = std::fmod(a1, 360.0f) + 360.0f;
    float b2 = std::fmod(b1, 360.0f) + 360.0f;
    if (b2 < a2)
        b2 += 360.0f;
    float A = a2 / 360.0f * 2 * kPi;
    float B = b2 / 360.0f * 2 * kPi;
    float D = B - A;
    if (D == 0)
        D = 6.2831855f;
    float mx = 0, my = 0;
    if (std::sin(D / 2) != 0) {
        mx = kFourThirds * (1 - std::cos(D / 2)) / std::sin(D / 2) * rx;
        my = kFourThirds * (1 - std::cos(D / 2)) / std::sin(D / 2) * ry;
    }
    const double halfPi = 3.14159265358979323846 / 2;
    auto arc = [&](float s, float e) {
        CurveTo(static_cast<float>(xc + rx * std::cos(s) + mx * std::cos(s + halfPi)),
                static_cast<float>(yc - ry * std::sin(s) - my * std::sin(s + halfPi)),
                static_cast<float>(xc + rx * std::cos(e) + mx * std::cos(e - halfPi)),
                static_cast<float>(yc - ry * std::sin(e) - my * std::sin(e - halfPi)),
                xc + rx * std::cos(e), yc - ry * std::sin(e));
    };
    MoveTo(xc, yc);
    LineTo(xc + rx * std::cos(A), yc - ry * std::sin(A));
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

void Writer::Transform(float a, float b, float c, float d, float e, float f)
{
    Out(FormatNumber(a, 3) + " " + FormatNumber(b, 3) + " " + FormatNumber(c, 3) + " " +
        FormatNumber(d, 3) + " " + FormatNumber(e, 3) + " " + FormatNumber(f, 3) + " cm");
}

void Writer::Translate(float tx, float ty)
{
    Transform(1, 0, 0, 1, tx, ty);
}

int Writer::Scale(float sx, float sy, float x, float y)
{
    if (x == -1)
        x = Doc.X;
    if (y == -1)
        y = Doc.Y;
    if (x == 0 || y == 0)
        return -1;
    const float px = x * Doc.ScaleFactor;
    const float py = (Doc.PageHeight - y) * Doc.ScaleFactor;
    sx /= 100;
    sy /= 100;
    Transform(sx, 0, 0, sy, px * (1 - sx), py * (1 - sy));
    return 0;
}

int Writer::Skew(float ax, float ay, float x, float y)
{
    if (x == -1)
        x = Doc.X;
    if (y == -1)
        y = Doc.Y;
    if (!(ax > -90 && ax < 90) || !(ay > -90 && ay < 90))
        return -1;
    const float px = x * Doc.ScaleFactor;
    const float py = (Doc.PageHeight - y) * Doc.ScaleFactor;
    const double pi = 3.14159265358979323846;
    const float tx = static_cast<float>(std::tan(ax * pi / 180));
    const float ty = static_cast<float>(std::tan(ay * pi / 180));
    Transform(1, ty, tx, 1, -py * tx, -px * ty);
    return 0;
}

void Writer::Rotate(float angle, float x, float y)
{
    if (x == -1)
        x = Doc.X;
    if (y == -1)
        y = Doc.Y;
    if (Doc.RotationAngle != 0)
        Out("Q");
    Doc.RotationAngle = angle;
    if (angle == 0)
        return;
    const float r = angle * kPi / 180;
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float cx = x * Doc.ScaleFactor;
    const float cy = (Doc.PageHeight - y) * Doc.ScaleFactor;
    Out("q " + FormatNumber(c, 5) + " " + FormatNumber(s, 5) + " " + FormatNumber(-s, 5) + " " +
        FormatNumber(c, 5) + " " + N2(cx) + " " + N2(cy) + " cm");
    Out("1 0 0 1 " + N2(-cx) + " " + N2(-cy) + " cm");
}

void Writer::EndPageRotation()
{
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
    return std::acos(cosine) * 180 / kPi;
}

} // namespace Pdf
