// Windows on screens smaller than the windows: a window is kept inside the screen's free area,
// and one larger than that area is cut to it, its body in a scroll area and its bars pinned to
// its bottom edge, so Save and the status stay in reach.
#include "foundation/ui/windows.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace Windows {

namespace {

const char* const DesignSizeProperty = "ScreenFitDesignSize";
const char* const BarTopProperty = "ScreenFitBarTop";
const char* const BarWidthProperty = "ScreenFitBarWidth";
// The width a window cut only in height was given beside its body for the scroll bar.
const char* const ScrollBarRoomProperty = "ScreenFitScrollBarRoom";
const char* const AreaName = "ScreenFitArea";

// Before the desktop has framed any window of the program its frame is not known: a title
// bar's height and thin borders are allowed for.
const QMargins LikelyFrame(4, 30, 4, 4);

// Where the window was asked to be (its frame's corner), the area and the frame it was placed
// with: it is placed again from there once the desktop has framed it.
const char* const AskedProperty = "ScreenFitAsked";
const char* const FreeAreaProperty = "ScreenFitFreeArea";
const char* const ReckonedFrameProperty = "ScreenFitFrame";

// The frame the desktop gave the window; none before it has framed it, nor while it is still
// framing it and tells a frame of less than nothing.
std::optional<QMargins> KnownFrame(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    if (!handle)
        return std::nullopt;
    const QMargins frame = handle->frameMargins();
    if (frame.isNull() || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 ||
        frame.bottom() < 0)
        return std::nullopt;
    return frame;
}

// At a scale of a fraction (1.5 times) a frame of whole pixels is told rounded, and may be
// up to a pixel wider on each side: that pixel is allowed for.
QMargins Reckoned(const QMargins& frame, const QWidget* window)
{
    const qreal scale = window->devicePixelRatioF();
    return scale == std::floor(scale) ? frame : frame + QMargins(1, 1, 1, 1);
}

// The window frame the desktop adds around the window: the one it has, else the one the
// desktop gave another window of the program.
QMargins FrameOf(const QWidget* window)
{
    if (const std::optional<QMargins> frame = KnownFrame(window))
        return Reckoned(*frame, window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible())
            if (const std::optional<QMargins> frame = KnownFrame(other))
                return Reckoned(*frame, window);
    return LikelyFrame;
}

QRect FreeArea(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The widget that holds the window's controls: a main window's central widget.
QWidget* HostOf(QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window))
        if (main->centralWidget())
            return main->centralWidget();
    return window;
}

bool IsBottomBar(const QWidget* widget)
{
    return qobject_cast<const QStatusBar*>(widget) ||
           widget->objectName() == QLatin1String("ButtonBar");
}

// The bars along the host's bottom edge: its own status bar and the button bar wherever it
// sits in the host (report and tool windows keep it in their grey body).
std::vector<QWidget*> BottomBarsOf(QWidget* host)
{
    std::vector<QWidget*> bars;
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && IsBottomBar(child))
            bars.push_back(child);
    for (QWidget* bar : host->findChildren<QWidget*>(QStringLiteral("ButtonBar")))
        if (bar->parentWidget() != host && !bar->isWindow())
            bars.push_back(bar);
    return bars;
}

// The cut window's scroll area, bars and canvas after the window changed its size. Bars keep
// their distance from the bottom edge and end at the right edge; windows that place their bars
// themselves on a resize put them at the same places.
void LayOutCut(QWidget* window)
{
    QWidget* host = HostOf(window);
    auto* area = host->findChild<QScrollArea*>(QLatin1String(AreaName), Qt::FindDirectChildrenOnly);
    if (!area)
        return;
    const QSize design = window->property(DesignSizeProperty).toSize();
    const int shortBy = std::max(0, design.height() - window->height());
    int barsTop = host->height();
    for (QWidget* bar : BottomBarsOf(host)) {
        const int top = bar->property(BarTopProperty).toInt() - shortBy;
        // A bar that reached the right edge still does, beside the room for a scroll bar too.
        const int built = bar->property(BarWidthProperty).toInt();
        const int width = bar->x() + built >= design.width()
                              ? host->width() - bar->x()
                              : std::min(built, host->width() - bar->x());
        bar->setGeometry(bar->x(), top, width, bar->height());
        barsTop = std::min(barsTop, top);
    }
    area->setGeometry(0, 0, host->width(), barsTop);
    // A window the user made larger than it was built lays its body out at the larger size.
    if (QWidget* canvas = area->widget()) {
        const QSize grown = LaidOutSize(window) - design;
        const QSize built = canvas->property(DesignSizeProperty).toSize();
        canvas->resize(built + grown);
    }
}

class CutWindowResizes final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            LayOutCut(static_cast<QWidget*>(watched));
        return false;
    }
};

// Moves the host's body into a scroll area and lifts its bottom bars out of the body.
void Cut(QWidget* window)
{
    QWidget* host = HostOf(window);
    const std::vector<QWidget*> bars = BottomBarsOf(host);
    int barsTop = window->height();
    for (QWidget* bar : bars) {
        const QPoint at = bar->mapTo(host, QPoint(0, 0));
        if (bar->parentWidget() != host) {
            // Out of the grey body that painted behind it: the bar paints its own background.
            const QPalette palette = bar->parentWidget()->palette();
            bar->setParent(host);
            bar->setPalette(palette);
            bar->setAutoFillBackground(true);
            bar->move(at);
            bar->show();
        }
        bar->setProperty(BarTopProperty, at.y());
        bar->setProperty(BarWidthProperty, bar->width());
        barsTop = std::min(barsTop, at.y());
    }

    std::vector<QWidget*> body;
    QRect extent;
    for (QWidget* child : host->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || std::find(bars.begin(), bars.end(), child) != bars.end())
            continue;
        body.push_back(child);
        if (!child->isHidden())
            extent = extent.united(child->geometry());
    }

    auto* area = new QScrollArea(host);
    area->setObjectName(QLatin1String(AreaName));
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(0, 0, host->width(), barsTop);
    auto* canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("ScreenFitCanvas"));
    canvas->setPalette(host->palette());
    canvas->setAutoFillBackground(true);
    const QSize built(std::max(extent.right() + 1, 0), std::max(extent.bottom() + 1, 0));
    canvas->setProperty(DesignSizeProperty, built);
    canvas->resize(built);
    area->setWidget(canvas);
    // Moved within the same window, the controls keep their places in the tab order.
    for (QWidget* child : body) {
        const bool hidden = child->isHidden();
        const QRect at = child->geometry();
        child->setParent(canvas);
        child->setGeometry(at);
        child->setVisible(!hidden);
    }
    area->lower();
    // Made while the window is shown, it is not shown with it.
    area->show();
    window->installEventFilter(new CutWindowResizes(window));
}

// Cuts a window larger than the area with its frame to it; one cut with a frame reckoned
// larger than the desktop's takes the size it then has room for.
void FitSize(QWidget* window, const QRect& area, const QMargins& frame)
{
    const QSize room = area.size().shrunkBy(frame);
    const bool cutBefore = window->property(DesignSizeProperty).isValid();
    const QSize design = cutBefore ? window->property(DesignSizeProperty).toSize() : window->size();
    const bool resizable = window->minimumSize() != window->maximumSize();

    if (design.width() > room.width() || design.height() > room.height()) {
        QSize cut = design.boundedTo(room);
        if (!cutBefore && resizable &&
            window->minimumSize().boundedTo(room) == window->minimumSize()) {
            // It lays itself out at any size it allows.
            window->resize(cut);
        } else {
            // A body cut in height only scrolls up and down: where the screen is wide enough
            // the window grows by the scroll bar's width, so that the bar covers none of the
            // body and no second bar appears to scroll sideways.
            const int scrollBar =
                window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
            const bool roomForBar =
                cut.height() < design.height() && design.width() + scrollBar <= room.width();
            if (roomForBar) {
                cut.rwidth() = design.width() + scrollBar;
                window->setMaximumWidth(std::max(window->maximumWidth(), cut.width()));
            }
            window->setProperty(DesignSizeProperty, design);
            window->setProperty(ScrollBarRoomProperty, roomForBar ? scrollBar : 0);
            if (!cutBefore)
                Cut(window);
            if (resizable)
                window->setMinimumSize(window->minimumSize().boundedTo(cut));
            else
                window->setFixedSize(cut);
            window->resize(cut);
            LayOutCut(window);
        }
    } else if (cutBefore && window->size() != design) {
        // Cut with a frame reckoned larger than the desktop's: it has room for the whole.
        window->setProperty(ScrollBarRoomProperty, 0);
        if (!resizable)
            window->setFixedSize(design);
        window->resize(design);
        LayOutCut(window);
    }
}

// Inside the area with its frame, where it was asked to be as far as it fits; never above the
// top edge. Reckoned from the asked place alone, never from where the window is meanwhile
// reported (a window being framed passes through the screen's corner). A window not yet made
// is placed by its frame's corner; a made one by its inner area, which the desktop puts where
// it is asked whatever frame it gives.
void Place(QWidget* window, const QRect& area, const QMargins& frame)
{
    const QRect outer(window->property(AskedProperty).toPoint(), window->size().grownBy(frame));
    const int x =
        std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window->setProperty(FreeAreaProperty, area);
    window->setProperty(ReckonedFrameProperty, QVariant::fromValue(frame));
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(x, y);
        return;
    }
    const QRect inner(QPoint(x + frame.left(), y + frame.top()), window->size());
    window->setGeometry(inner);
    // A move or a resize alone goes to the desktop with the other half as it last reported
    // it, which a request still on its way may change: the whole is asked for once more.
    if (QWindow* handle = window->windowHandle())
        handle->setGeometry(inner);
}

} // namespace

QSize RoomOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size().shrunkBy(LikelyFrame) : QSize();
}

int ShortOnScreen(int height)
{
    const QSize room = RoomOnScreen();
    return room.isEmpty() ? 0 : std::max(0, height - room.height());
}

int TightenRows(QWidget* form, int gap)
{
    std::vector<QWidget*> controls;
    for (QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            controls.push_back(child);
    std::stable_sort(controls.begin(), controls.end(),
                     [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    int saved = 0;
    int rowBottom = -1;
    for (QWidget* control : controls) {
        const QRect at = control->geometry();
        if (at.top() > rowBottom)
            saved += std::max(0, at.top() - rowBottom - 1 - gap);
        rowBottom = std::max(rowBottom, at.bottom());
        control->move(at.x(), at.y() - saved);
    }
    return saved;
}

int TightenBox(QWidget* box, int height, int gap)
{
    height -= TightenRows(box, gap);
    return std::min(height, box->childrenRect().bottom() + 1 + gap);
}

QSize LaidOutSize(const QWidget* window)
{
    const QVariant design = window->property(DesignSizeProperty);
    if (!design.isValid())
        return window->size();
    const int scrollBarRoom = window->property(ScrollBarRoomProperty).toInt();
    return (window->size() - QSize(scrollBarRoom, 0)).expandedTo(design.toSize());
}

void FitToScreen(QWidget* window, const QRect& givenArea)
{
    if (!window)
        return;
    const QRect area = givenArea.isValid() ? givenArea : FreeArea(window);
    if (!area.isValid())
        return;
    window->setProperty(AskedProperty, window->pos());
    const QMargins frame = FrameOf(window);
    FitSize(window, area, frame);
    Place(window, area, frame);
}

bool FitToItsFrame(QWidget* window)
{
    const std::optional<QMargins> known = KnownFrame(window);
    if (!known)
        return false;
    const QMargins frame = Reckoned(*known, window);
    const QVariant area = window->property(FreeAreaProperty);
    if (area.isValid() && window->property(ReckonedFrameProperty).value<QMargins>() != frame) {
        FitSize(window, area.toRect(), frame);
        Place(window, area.toRect(), frame);
    }
    return true;
}

} // namespace Windows
