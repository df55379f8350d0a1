#include "foundation/ui/long_step.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QRadioButton>
#include <QRegion>
#include <QWindow>

#include <algorithm>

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
    case QEvent::InputMethod:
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
// (a moment at most: nothing new is waited for), once the window system has handed over all it
// holds (a round trip to the X server).
void DropQueuedInput()
{
    InputDrop drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    QCoreApplication::instance()->removeEventFilter(&drop);
}

// A field is what a person writes into or sets; a push button only acts.
bool IsField(const QWidget* widget)
{
    return !qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
}

class FieldBeingWritten final : public QObject {
public:
    explicit FieldBeingWritten(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("FieldBeingWritten"));
        Follow(window->focusWidget());
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { Follow(now); });
    }
    QWidget* Field() const { return field_; }

private:
    void Follow(QWidget* now)
    {
        if (now && now->window() == window_ && IsField(now))
            field_ = now;
    }
    QWidget* window_;
    QPointer<QWidget> field_;
};

bool Within(const QWidget* widget, const std::initializer_list<QWidget*>& controls)
{
    return std::any_of(controls.begin(), controls.end(), [widget](const QWidget* control) {
        return control && (control == widget || control->isAncestorOf(widget));
    });
}

// The keyboard of a button about to be greyed out goes back to the field written last, which
// is where the next key belongs; Qt would pass it on to the next button. Without such a field it
// goes nowhere meanwhile; the widget that had it is returned.
QWidget* HandBackTheKeyboard(const std::initializer_list<QWidget*>& disabled)
{
    for (QWidget* control : disabled) {
        if (!control)
            continue;
        QWidget* window = control->window();
        QWidget* focus = window->focusWidget();
        if (!focus || !Within(focus, {control}))
            continue;
        const auto* follower = window->findChild<FieldBeingWritten*>(
            QStringLiteral("FieldBeingWritten"), Qt::FindDirectChildrenOnly);
        QWidget* field = follower ? follower->Field() : nullptr;
        if (field && field->isEnabled() && field->isVisible() && !Within(field, disabled)) {
            field->setFocus(Qt::OtherFocusReason);
            return nullptr;
        }
        focus->clearFocus();
        return focus;
    }
    return nullptr;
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
    keyboardBack_ = HandBackTheKeyboard(disabled);
    for (QWidget* control : disabled) {
        // One greyed out already is left to whoever did so.
        if (!control || control->testAttribute(Qt::WA_ForceDisabled))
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
    // A window left without the keyboard hands it, once active again, to its first control.
    if (keyboardBack_ && keyboardBack_->isEnabled()) {
        const QWidget* focus = keyboardBack_->window()->focusWidget();
        if (!focus || !IsField(focus))
            keyboardBack_->setFocus(Qt::OtherFocusReason);
    }
    if (cursor_ && busyCursor)
        HideBusyCursor();
    --running;
}

LongStep::Pause::Pause() : paused_(busyCursor)
{
    // What was typed or clicked while the step worked must not answer what shows now.
    if (running > 0)
        DropQueuedInput();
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

void FollowTheFieldBeingWritten(QWidget* window)
{
    if (window)
        new FieldBeingWritten(window);
}

} // namespace Lib
