// Draws the program's thirty built-in pictures (100..129) and writes them as PNG files.
// Usage: draw_pictures <output folder>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Shared palette: Ink draws outlines and dark fills, Accent and Warm draw highlights, and Disabled
// greys out the second set of navigation arrows (105..108).
const QColor Ink(0x2f, 0x4f, 0x6f);
const QColor Accent(0x2a, 0x9d, 0x8f);
const QColor Warm(0xe9, 0xa4, 0x3b);
const QColor Disabled(0xb0, 0xb0, 0xb0);

// The transparent fill is needed because a new QImage's pixels are not initialised. Any pixel a
// picture does not paint stays see-through in the PNG.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The painter lives only inside this call, so painting has ended before the caller returns the
// image. Every picture drawn through here is antialiased; the flags are not drawn through it.
void WithPainter(QImage& image, const std::function<void(QPainter&)>& draw)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
}

// Navigation arrows, 10 x 12: kind 0 first, 1 prior, 2 next, 3 last.
QImage Arrow(int kind, const QColor& colour)
{
    QImage image = Canvas(10, 12);
    WithPainter(image, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        const bool left = kind < 2;
        const bool bar = kind == 0 || kind == 3;
        // The triangle runs from its flat side to its tip, and the bar kinds leave 2 px for the
        // bar. Kind 0 has its flat side at 9.5, tip at 3 and bar over 0.5..2.5. Kind 1 has its
        // flat side at 8.5 and tip at 2. Kind 2 mirrors kind 1 (flat side at 2, tip at 8.5). Kind
        // 3 has its flat side at 0.5, tip at 7 and bar over 7.5..9.5.
        const double x0 = bar ? (left ? 3.0 : 0.5) : 2.0;
        const double x1 = bar ? (left ? 9.5 : 7.0) : 8.5;
        QPolygonF triangle;
        // Left arrows put the flat side at x1 and the tip at x0; right arrows swap the two.
        if (left)
            triangle << QPointF(x1, 1) << QPointF(x1, 11) << QPointF(x0, 6);
        else
            triangle << QPointF(x0, 1) << QPointF(x0, 11) << QPointF(x1, 6);
        p.drawPolygon(triangle);
        if (bar)
            p.drawRect(left ? QRectF(0.5, 1, 2, 10) : QRectF(7.5, 1, 2, 10));
    });
    return image;
}

// A padlock, 48 x 48; open shows the shackle lifted (edit), closed (browse).
QImage Padlock(bool open)
{
    QImage image = Canvas(48, 48);
    WithPainter(image, [&](QPainter& p) {
        QPen shackle(Ink, 5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(shackle);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        // Open lifts the whole shackle 3 px. The left leg then ends at y 20, just above the body
        // at 21. The arc ends at (33, 11) and the right leg only reaches 10, so it never enters
        // the body. Closed, the right leg runs from (33, 14) down to 23, inside the body.
        const double lift = open ? 3 : 0;
        path.moveTo(15, 23 - lift);
        path.lineTo(15, 15 - lift);
        path.arcTo(QRectF(15, 4 - lift, 18, 20), 180, -180);
        path.lineTo(33, open ? 13 - lift : 23);
        p.drawPath(path);
        // The body is drawn after the shackle, so it covers the shackle's lower ends. Its fill is
        // Accent when open and Warm when closed.
        p.setPen(QPen(Ink.darker(120), 1.5));
        p.setBrush(open ? Accent : Warm);
        p.drawRoundedRect(QRectF(8, 21, 32, 24), 4, 4);
        p.setBrush(Ink);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(24, 31), 3.5, 3.5);
        p.drawRect(QRectF(22.5, 31, 3, 8));
    });
    return image;
}

QImage Icon16(const std::function<void(QPainter&)>& draw)
{
    QImage image = Canvas(16, 16);
    WithPainter(image, draw);
    return image;
}

void Person(QPainter& p, double x, double scale, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The (1 - scale) terms push a smaller figure down so it stands on about the same line. At
    // scale 0.8 the head centre moves to 5.2 and the body spans 10..15.6. At 1.0 the head is at
    // 4.5 and the body spans 9..16.
    p.drawEllipse(QPointF(x, 4.5 * scale + (1 - scale) * 8), 3.2 * scale, 3.2 * scale);
    QPainterPath body;
    body.addRoundedRect(
        QRectF(x - 5.5 * scale, 9 * scale + (1 - scale) * 14, 11 * scale, 7 * scale), 3 * scale,
        3 * scale);
    p.drawPath(body);
}

void Gear(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    QPainterPath teeth;
    // There are eight teeth, one every 45 degrees. Each is a 3.2 x 4 block reaching from 3.5 to
    // 7.5 px above the centre. Because the rotation comes after the translation, each block turns
    // about (8, 8).
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        QTransform t;
        t.translate(8, 8);
        t.rotateRadians(a);
        teeth.addPolygon(t.map(QPolygonF(QRectF(-1.6, -7.5, 3.2, 4))));
    }
    p.drawPath(teeth);
    // The body disc of radius 5.2 covers the inner ends of the teeth, and the white disc then
    // punches the hole.
    p.drawEllipse(QPointF(8, 8), 5.2, 5.2);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
}

void Page(QPainter& p, const QColor& fill = Qt::white)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(fill);
    QPolygonF page;
    // The corner cut between (10.5, 1.5) and (13.5, 4.5) gives the page its folded top right.
    page << QPointF(3, 1.5) << QPointF(10.5, 1.5) << QPointF(13.5, 4.5) << QPointF(13.5, 14.5)
         << QPointF(3, 14.5);
    p.drawPolygon(page);
}

void Lines(QPainter& p, double x0, double x1, std::initializer_list<double> ys)
{
    p.setPen(QPen(Accent, 1.2));
    for (double y : ys)
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
}

void Tray(QPainter& p, bool down)
{
    p.setPen(QPen(Ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF tray;
    tray << QPointF(2, 10) << QPointF(2, 14) << QPointF(14, 14) << QPointF(14, 10);
    p.drawPolyline(tray);
    p.setPen(QPen(Accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 10));
    QPolygonF head;
    // Down (picture 120) points the head into the tray; up (121) points it out of the tray.
    if (down)
        head << QPointF(4.5, 7) << QPointF(8, 10.5) << QPointF(11.5, 7);
    else
        head << QPointF(4.5, 5) << QPointF(8, 1.5) << QPointF(11.5, 5);
    p.drawPolyline(head);
}

void Badge(QPainter& p, const QString& letter, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    // The letter is bold, 11 px high, white, and centred on the 14 px disc. Qt's font matching
    // picks another face where this family is missing.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, letter);
}

QImage Logo()
{
    QImage image = Canvas(64, 64);
    WithPainter(image, [](QPainter& p) {
        // The gradient runs diagonally from Accent at the top left to Ink at the bottom right.
        QLinearGradient gradient(0, 0, 64, 64);
        gradient.setColorAt(0, Accent);
        gradient.setColorAt(1, Ink);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
        // Two leaves meeting at a stem: growth, and two people in a session.
        p.setBrush(QColor(255, 255, 255, 235));
        // The two leaves are mirror images about x 32. The right one is drawn fainter (alpha 190
        // against 235) so the two can be told apart where they meet.
        QPainterPath left;
        left.moveTo(32, 50);
        left.cubicTo(12, 44, 10, 22, 20, 12);
        left.cubicTo(30, 20, 34, 36, 32, 50);
        QPainterPath right;
        right.moveTo(32, 50);
        right.cubicTo(52, 44, 54, 22, 44, 12);
        right.cubicTo(34, 20, 30, 36, 32, 50);
        p.drawPath(left);
        p.setBrush(QColor(255, 255, 255, 190));
        p.drawPath(right);
        p.setPen(QPen(QColor(255, 255, 255), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 49), QPointF(32, 57));
    });
    return image;
}

// Flags, 150 x 81, written as palette pictures.
QImage Flag(const std::function<void(QPainter&)>& draw)
{
    // The background is painted white, and the painter is closed in its own block before the
    // conversion reads the image. Threshold dither keeps the flat colour fields free of dither
    // noise in the palette picture.
    QImage image(150, 81, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        draw(p);
    }
    return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

QImage GermanFlag()
{
    return Flag([](QPainter& p) {
        // Three 27 px bands fill the 81 px height exactly.
        p.fillRect(0, 0, 150, 27, QColor(0, 0, 0));
        p.fillRect(0, 27, 150, 27, QColor(0xdd, 0x00, 0x00));
        p.fillRect(0, 54, 150, 27, QColor(0xff, 0xce, 0x00));
    });
}

QImage EnglishFlag()
{
    return Flag([](QPainter& p) {
        const QColor blue(0x01, 0x21, 0x69), red(0xc8, 0x10, 0x2e);
        p.fillRect(0, 0, 150, 81, blue);
        // Antialiasing is off so that no blended edge colours enter the palette. The order
        // matters: white diagonals 16 wide, red diagonals 5 wide, then the white cross (27 high,
        // 30 wide) and the red cross (17 high, 18 wide) drawn over their centre.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(Qt::white, 16));
        p.drawLine(0, 0, 150, 81);
        p.drawLine(0, 81, 150, 0);
        p.setPen(QPen(red, 5));
        p.drawLine(0, 0, 150, 81);
        p.drawLine(0, 81, 150, 0);
        p.fillRect(0, 27, 150, 27, Qt::white);
        p.fillRect(60, 0, 30, 81, Qt::white);
        p.fillRect(0, 32, 150, 17, red);
        p.fillRect(66, 0, 18, 81, red);
    });
}

QImage SpanishFlag()
{
    return Flag([](QPainter& p) {
        p.fillRect(0, 0, 150, 81, QColor(0xaa, 0x15, 0x1b));
        // The yellow band covers 20..61, leaving 20 px of red above and below it.
        p.fillRect(0, 20, 150, 41, QColor(0xf1, 0xbf, 0x00));
    });
}

QImage FrenchFlag()
{
    return Flag([](QPainter& p) {
        // Three 50 px bands fill the 150 px width exactly.
        p.fillRect(0, 0, 50, 81, QColor(0x00, 0x23, 0x95));
        p.fillRect(50, 0, 50, 81, Qt::white);
        p.fillRect(100, 0, 50, 81, QColor(0xed, 0x29, 0x39));
    });
}

} // namespace

int main(int argc, char** argv)
{
    // The application object has to exist before QFont and text drawing are used in Badge.
    QGuiApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: draw_pictures <output folder>\n");
        // Exit 2 means a usage error, 1 means a file could not be written, and 0 means every
        // picture was written.
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::map<int, QImage> pictures;
    pictures[100] = Logo();
    for (int kind = 0; kind < 4; ++kind) {
        pictures[101 + kind] = Arrow(kind, Ink);
        pictures[105 + kind] = Arrow(kind, Disabled);
    }
    pictures[109] = Padlock(true);
    pictures[110] = Padlock(false);
    pictures[111] = Icon16([](QPainter& p) { Person(p, 8, 1.0, Accent); });
    pictures[112] = Icon16(Gear);
    // Picture 113 is the same gear as 112.
    pictures[113] = pictures[112];
    pictures[114] = Icon16([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Accent);
        p.drawRect(QRectF(3, 3.5, 10, 9.5));
        p.drawEllipse(QRectF(3, 10.5, 10, 4));
        p.setBrush(Accent.lighter(140));
        p.drawEllipse(QRectF(3, 1.5, 10, 4));
    });
    pictures[115] = Icon16([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.fillRect(QRectF(2, 3, 12, 3), Accent);
        Lines(p, 3, 13, {8.5, 11.5});
    });
    pictures[116] = Icon16([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Warm);
        p.drawRect(QRectF(3.5, 2.5, 9, 12));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(5 + col * 4, 4 + row * 3, 2, 2));
        p.setBrush(Ink);
        p.drawRect(QRectF(7, 12, 2, 2.5));
    });
    pictures[117] = Icon16([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(0xdd, 0xe8, 0xf0));
        p.drawRect(QRectF(5.5, 0.5, 9, 11));
        Page(p);
        Lines(p, 5, 11.5, {6, 8.5, 11});
    });
    pictures[118] = Icon16([](QPainter& p) {
        Person(p, 10.5, 0.8, Ink.lighter(150));
        Person(p, 6, 1.0, Ink);
    });
    pictures[119] = Icon16([](QPainter& p) {
        Page(p);
        p.setPen(Qt::NoPen);
        p.setBrush(Accent);
        p.drawRect(QRectF(5, 9, 2, 4));
        p.setBrush(Warm);
        p.drawRect(QRectF(8, 6, 2, 7));
        p.setBrush(Ink);
        p.drawRect(QRectF(11, 10, 1.5, 3));
    });
    pictures[120] = Icon16([](QPainter& p) { Tray(p, true); });
    pictures[121] = Icon16([](QPainter& p) { Tray(p, false); });
    pictures[122] = Icon16([](QPainter& p) {
        Page(p, QColor(0xfd, 0xf6, 0xe3));
        Lines(p, 5, 11.5, {5, 7.5});
        p.setPen(QPen(Ink, 1));
        p.setBrush(Warm);
        p.drawEllipse(QPointF(10, 11.5), 3, 3);
    });
    pictures[123] = Icon16([](QPainter& p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Warm.lighter(120));
        p.drawRect(QRectF(2.5, 6.5, 11, 8));
        p.setBrush(Warm);
        p.drawRect(QRectF(1.5, 3.5, 13, 3));
        p.setPen(QPen(Ink, 1.5));
        p.drawLine(QPointF(6, 9.5), QPointF(10, 9.5));
    });
    pictures[124] = Icon16([](QPainter& p) { Badge(p, QStringLiteral("i"), Accent); });
    pictures[125] = Icon16([](QPainter& p) { Badge(p, QStringLiteral("?"), Ink); });
    pictures[126] = GermanFlag();
    pictures[127] = EnglishFlag();
    pictures[128] = SpanishFlag();
    pictures[129] = FrenchFlag();

    // The map is ordered by number, so the files are written from 100 upward. The first failed
    // save stops the loop and leaves the files already written in place.
    for (const auto& [number, image] : pictures) {
        // Each picture is saved as the folder followed by "/<number>.png", for example
        // "out/127.png" for the English flag.
        const QString path = folder + QStringLiteral("/%1.png").arg(number);
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
