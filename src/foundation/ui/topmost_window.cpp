/*
 * Picks the program's topmost window: the active modal window first, then the active window when
 * it is kept on top, then the last made of the shown windows kept on top, then the active window,
 * and last the last made shown window. Null when none is shown.
 */
#include "foundation/ui/windows.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace Windows {

namespace {

bool IsProgramWindow(const QWidget* widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return false;
    // Hidden windows, popups, tooltips, splash screens and the desktop never count.
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen &&
           type != Qt::Desktop;
}

bool StaysOnTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// The shown windows in the order they were made (Qt keeps its windows in that order).
std::vector<QWidget*> ShownInOrder()
{
    const QWindowList order = QGuiApplication::topLevelWindows();
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (IsProgramWindow(widget) && widget->windowHandle())
            shown.push_back(widget);
    // A handle missing from topLevelWindows gives index -1 and sorts first.
    std::sort(shown.begin(), shown.end(), [&](const QWidget* a, const QWidget* b) {
        return order.indexOf(a->windowHandle()) < order.indexOf(b->windowHandle());
    });
    return shown;
}

} // namespace

QWidget* Topmost()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (!IsProgramWindow(active))
        active = nullptr;
    if (active && StaysOnTop(active))
        return active;
    const std::vector<QWidget*> shown = ShownInOrder();
    // Searching from the back lets the last made of several windows kept on top win.
    const auto onTop = std::find_if(shown.rbegin(), shown.rend(), StaysOnTop);
    if (onTop != shown.rend())
        return *onTop;
    if (active)
        return active;
    return shown.empty() ? nullptr : shown.back();
}

} // namespace Windows
