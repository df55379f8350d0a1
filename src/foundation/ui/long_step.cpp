#include "foundation/ui/long_step.h"

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRegion>
#include <QWindow>

namespace Lib {

namespace {

int running = 0;         // steps running, one inside another
bool busyCursor = false; // a step's busy cursor is shown

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

class InputDrop final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return IsInput(event->type()); }
};

// The clicks and keys queued while the step worked reach no one. The window system's input is
// read from its connection and then handed on, so the queue is gone through until it is empty
// (a moment at most: nothing new is waited for).
void DropQueuedInput()
{
    InputDrop drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    QCoreApplication::instance()->removeEventFilter(&drop);
}

// Paints what changed (a status text, a button greyed out) at once and without handling any
// event, and puts each window on screen whole again: what a box just closed or a window moved
// away uncovered comes back only by the window system's expose event, which waits in the queue.
void PaintWindowsNow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        window->repaint();
        QWindow* handle = window->windowHandle();
        if (handle && handle->isExposed() && window->backingStore())
            window->backingStore()->flush(QRegion(window->rect()), handle);
    }
}

void ShowBusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busyCursor = true;
}

void HideBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
    busyCursor = false;
}

} // namespace

LongStep::LongStep(std::initializer_list<QWidget*> disabled)
    : outermost_(running == 0), cursor_(!busyCursor)
{
    ++running;
    for (QWidget* control : disabled) {
        if (!control)
            continue;
        control->setEnabled(false);
        disabled_.emplace_back(control);
    }
    PaintWindowsNow();
    if (cursor_)
        ShowBusyCursor();
}

LongStep::~LongStep()
{
    if (outermost_)
        DropQueuedInput();
    for (const QPointer<QWidget>& control : disabled_)
        if (control)
            control->setEnabled(true);
    if (cursor_ && busyCursor)
        HideBusyCursor();
    --running;
}

LongStep::Pause::Pause() : paused_(busyCursor)
{
    if (paused_)
        HideBusyCursor();
}

LongStep::Pause::~Pause()
{
    if (!paused_ || running == 0)
        return;
    PaintWindowsNow();
    ShowBusyCursor();
}

} // namespace Lib
