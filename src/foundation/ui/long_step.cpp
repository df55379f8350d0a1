#include "foundation/ui/long_step.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <set>

namespace Lib {

namespace {

int running = 0;         // steps running, one inside another
bool busyCursor = false; // a step's busy cursor is shown
bool ending = false;     // a step has ended, and the program has not waited for input since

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

// The window system's input is read from its connection and then handed on, so the queue is
// gone through until it is empty (a moment at most: nothing new is waited for), once the window
// system has handed over all it holds (a round trip to the X server).
void HandleQueuedInput()
{
    QGuiApplication::sync();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
}

// The clicks and keys queued while the step worked reach no one.
void DropQueuedInput()
{
    InputDrop drop;
    QCoreApplication::instance()->installEventFilter(&drop);
    HandleQueuedInput();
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

bool Usable(const QWidget* widget)
{
    return widget->isEnabled() && widget->isVisible();
}

// The window's first field that Tab reaches, where a window that has just opened has the
// keyboard.
QWidget* FirstField(QWidget* window, const std::initializer_list<QWidget*>& disabled)
{
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && IsField(w) && (w->focusPolicy() & Qt::TabFocus) && Usable(w) &&
            !Within(w, disabled))
            return w;
    return nullptr;
}

// The keyboard of a button about to be greyed out goes back to the field written last, which
// is where the next key belongs, or to the window's first field when none was written; Qt would
// pass it on to the next button, and the window would hand it back to the step's button once
// the step ends, where a key typed on would start the step again. A window without a field
// keeps the keyboard nowhere.
void HandBackTheKeyboard(const std::initializer_list<QWidget*>& disabled)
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
        if (!field || !Usable(field) || Within(field, disabled))
            field = FirstField(window, disabled);
        if (field)
            field->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
        return;
    }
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

// A box shown from here on by what ran the step, before the program waits for input again,
// closes the step.
void EndingStep()
{
    ending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { ending = false; });
}

// Holds a step's box against keys and clicks until it has stood on the screen for TimeToSeeABox,
// counted from when it is first painted. Its buttons are greyed meanwhile and the keyboard
// given, once it takes input, to its default button. Afterwards a key's repeats answer
// nothing, nor does a key or mouse button pressed while it was held, until let go and pressed
// again.
class HeldUntilSeen final : public QObject {
public:
    explicit HeldUntilSeen(QDialog* box) : QObject(box), box_(box)
    {
        seeing_.setSingleShot(true);
        // A coarse timer may end up to a twentieth early.
        seeing_.setTimerType(Qt::PreciseTimer);
        seeing_.setInterval(TimeToSeeABox);
        connect(&seeing_, &QTimer::timeout, this, [this] { Seen(); });
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != box_)
            return false;
        if (watched == box_)
            Watch(event->type());
        return IsInput(event->type()) && Drops(event);
    }

private:
    void Watch(QEvent::Type type)
    {
        if (type == QEvent::Show && !seen_) {
            Grey();
        } else if (type == QEvent::Paint && !painted_) {
            painted_ = true;
            seeing_.start();
        }
    }
    // Before the dialog gives a button the keyboard: it gives it to none that is greyed.
    void Grey()
    {
        for (QAbstractButton* button : box_->findChildren<QAbstractButton*>())
            if (button->isEnabled()) {
                button->setEnabled(false);
                greyed_.emplace_back(button);
            }
    }
    // What was typed or clicked before the time ran out but not yet read, as the program was
    // busy then, is read first and dropped. The keyboard then goes to the default button, which
    // the dialog would have given it.
    void Seen()
    {
        const QPointer<HeldUntilSeen> alive(this);
        HandleQueuedInput();
        if (!alive)
            return;
        seen_ = true;
        for (const QPointer<QAbstractButton>& button : greyed_)
            if (button)
                button->setEnabled(true);
        for (QPushButton* button : box_->findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled() && button->isVisible()) {
                button->setFocus(Qt::OtherFocusReason);
                break;
            }
    }
    // Everything until the box is seen; afterwards what a key or mouse button pressed before
    // then still does (its repeats, its letting go), and any repeat.
    bool Drops(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            return DropsKey(static_cast<const QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!seen_)
                buttonsDown_ |= static_cast<const QMouseEvent*>(event)->button();
            return !seen_;
        case QEvent::MouseButtonRelease: {
            const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
            const bool early = buttonsDown_.testFlag(button);
            buttonsDown_ &= ~button;
            return !seen_ || early;
        }
        default:
            return !seen_;
        }
    }
    bool DropsKey(const QKeyEvent* key)
    {
        const bool early = keysDown_.count(key->key()) > 0;
        bool repeat = key->isAutoRepeat();
        if (key->type() == QEvent::KeyRelease) {
            letGo_[key->key()] = key->timestamp();
            if (!repeat)
                keysDown_.erase(key->key());
        } else {
            // The window system repeats a key held down by letting it go and pressing it again
            // at the same moment, which Qt tells as a repeat only when it reads both at once.
            const auto letGo = letGo_.find(key->key());
            repeat = repeat || (key->timestamp() != 0 && letGo != letGo_.end() &&
                                letGo->second == key->timestamp());
            if (!seen_ && key->type() == QEvent::KeyPress)
                keysDown_.insert(key->key());
        }
        return !seen_ || early || repeat;
    }

    QDialog* box_;
    QTimer seeing_;
    bool painted_ = false;
    bool seen_ = false;
    std::vector<QPointer<QAbstractButton>> greyed_;
    std::set<int> keysDown_;       // pressed before the box was seen, not let go since
    std::map<int, ulong> letGo_;   // when each key was last let go
    Qt::MouseButtons buttonsDown_; // the same of the mouse
};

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
    HandBackTheKeyboard(disabled);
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
    if (cursor_ && busyCursor)
        HideBusyCursor();
    --running;
    if (outermost_)
        EndingStep();
}

LongStep::Pause::Pause(QDialog* box) : paused_(busyCursor)
{
    if (box && (running > 0 || ending))
        new HeldUntilSeen(box);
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
