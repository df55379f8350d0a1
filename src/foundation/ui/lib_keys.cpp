// Enter and Escape in windows that are not dialogs: Qt gives a default button and Escape only
// to QDialog, so a filter on the window takes the keys its controls leave unhandled.
#include "foundation/ui/lib_widgets.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

namespace Lib {

namespace {

bool IsEnter(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

// The button of the window that has the keyboard: a push button or a picture button (the
// record navigation), not a tick; none when the keyboard is elsewhere.
QAbstractButton* FocusedButton(const QWidget* window)
{
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (qobject_cast<QPushButton*>(focused) || qobject_cast<QToolButton*>(focused))
        return static_cast<QAbstractButton*>(focused);
    return nullptr;
}

// Presses the enabled button of the window that has the keyboard; false when none has.
bool PressFocusedButton(const QWidget* window)
{
    QAbstractButton* focused = FocusedButton(window);
    if (!focused || !focused->isEnabled() || !focused->isVisible())
        return false;
    focused->click();
    return true;
}

// Key presses reach the window's filter when the control with the focus did not take them.
class EnterPresses final : public QObject {
public:
    EnterPresses(QWidget* window, QPushButton* button)
        : QObject(window), window_(window), button_(button)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !IsEnter(static_cast<QKeyEvent*>(event)))
            return false;
        // A button with the keyboard is the one pressed, as in a dialog: Enter on Cancel or
        // Help must not do what the default button does.
        if (FocusedButton(window_)) {
            PressFocusedButton(window_);
            return true;
        }
        if (button_ && button_->isEnabled() && button_->isVisible())
            button_->click();
        return true;
    }

private:
    QPointer<QWidget> window_;
    QPointer<QPushButton> button_;
};

// A button outside a dialog leaves Enter unhandled, and the key comes up to its window.
class FocusedButtonPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event)) &&
               PressFocusedButton(static_cast<QWidget*>(watched));
    }
};

class EscapeCloses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            static_cast<QKeyEvent*>(event)->modifiers() != Qt::NoModifier)
            return false;
        static_cast<QWidget*>(watched)->close();
        return true;
    }
};

} // namespace

void PressOnEnter(QWidget* window, QPushButton* button)
{
    if (!window || !button)
        return;
    // Drawn as the default button; the filter does the pressing.
    button->setDefault(true);
    window->installEventFilter(new EnterPresses(window, button));
}

void PressFocusedButtonOnEnter(QWidget* window)
{
    if (window)
        window->installEventFilter(new FocusedButtonPresses(window));
}

void CloseOnEscape(QWidget* window)
{
    if (window)
        window->installEventFilter(new EscapeCloses(window));
}

} // namespace Lib
