#include "foundation/ui/date_entry.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/typed_date.h"
#include "platform/platform.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>

namespace Lib {

namespace {

// The character a plain key types, or a null one.
QChar TypedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    return plain && text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

bool IsDateDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

// The keys that step the part chosen, which stays chosen.
bool Steps(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

} // namespace

DateEntry::DateEntry(QWidget* parent) : DateEntry(QDate(2000, 1, 1), parent) {}

DateEntry::DateEntry(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    // The mouse's clicks, selections and middle-button pastes land on the edit inside.
    lineEdit()->installEventFilter(this);
}

bool DateEntry::WholeTextSelected() const
{
    // An entry that shows no date (its lowest date, shown as its special text) has nothing to
    // keep either.
    if (!specialValueText().isEmpty() && date() == minimumDate())
        return true;
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

bool DateEntry::PartChosen() const
{
    return chosen_ && !WholeTextSelected();
}

void DateEntry::ShowTyped()
{
    // Quietly: the edit's own reading of its text would take the part typed for a whole date.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(typed_);
    lineEdit()->setCursorPosition(int(typed_.size()));
}

void DateEntry::Drop()
{
    typing_ = false;
    typed_.clear();
    setDate(date()); // shows the date held again, without a change
}

void DateEntry::Finish()
{
    const QString typed = typed_;
    typing_ = false;
    typed_.clear();
    Enter(typed);
}

void DateEntry::Paste(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    typing_ = false;
    typed_.clear();
    chosen_ = false;
    Enter(text.trimmed());
}

void DateEntry::Enter(const QString& text)
{
    const QDate entered = ReadTypedDate(text);
    if (entered.isValid() && entered >= minimumDate() && entered <= maximumDate()) {
        setDate(entered);
        // The caret after the day, as typed: the arrow keys step the day.
        setCurrentSection(QDateTimeEdit::DaySection);
        return;
    }
    setDate(date());
    Platform::ShowMessage(Languages::Language("Shared", "InvalidEntry"),
                          Languages::Language("Shared", "InvalidDate") + text + QLatin1Char('\n') +
                              Languages::Language("Shared", "HintDateFormat"),
                          Platform::Icon::Information);
}

bool DateEntry::event(QEvent* event)
{
    // Tab moves between the parts of the date before it leaves the entry: typing ends first.
    if (typing_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            Finish();
    }
    return QDateEdit::event(event);
}

bool DateEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (typing_)
                Drop();
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                Paste(QClipboard::Selection);
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                // A click leaves a caret and no choice; a double-click or a drag, a part.
                const QLineEdit* edit = lineEdit();
                chosen_ = edit->hasSelectedText() && edit->selectedText() != edit->text();
            }
            break;
        }
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

void DateEntry::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    const QChar typed = TypedCharacter(event);
    if (!typing_ && !PartChosen()) {
        // A hyphen before the first digit parts nothing.
        if (typed == QLatin1Char('-')) {
            event->accept();
            return;
        }
        if (IsDateDigit(typed)) {
            typing_ = true;
            typed_.clear();
        }
    }
    if (typing_) {
        // A character that cannot continue the date is not taken, and drops nothing.
        if (!typed.isNull()) {
            if (ContinuesTypedDate(typed_, typed)) {
                typed_ += typed;
                ShowTyped();
                if (DigitsOnly(typed_).size() == 8)
                    Finish();
            }
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Backspace) {
            typed_.chop(1);
            if (typed_.isEmpty())
                Drop();
            else
                ShowTyped();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Finish();
            event->accept();
            return;
        }
        // Shift held for the next character drops nothing.
        if (!IsModifier(event->key()))
            Drop();
    }
    if (!IsDateDigit(typed) && !Steps(event->key()) && !IsModifier(event->key()))
        chosen_ = false;
    QDateEdit::keyPressEvent(event);
}

void DateEntry::focusOutEvent(QFocusEvent* event)
{
    chosen_ = false;
    if (typing_) {
        // Another window coming to the front is no answer of the user's: what was typed is
        // dropped without a box.
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            Drop();
        else
            Finish();
    }
    QDateEdit::focusOutEvent(event);
}

void DateEntry::mousePressEvent(QMouseEvent* event)
{
    if (typing_)
        Drop();
    QDateEdit::mousePressEvent(event);
}

void DateEntry::wheelEvent(QWheelEvent* event)
{
    if (typing_)
        Drop();
    QDateEdit::wheelEvent(event);
}

void DateEntry::contextMenuEvent(QContextMenuEvent* event)
{
    // The spin box's own menu, but its Paste enters the clipboard's text as a whole date, as
    // Ctrl+V does.
    if (typing_)
        Drop();
    const QPointer<QMenu> menu = lineEdit()->createStandardContextMenu();
    if (!menu)
        return;
    // The edit's Paste is known by its connection, made in either of Qt's two ways.
    for (QAction* action : menu->actions())
        if (disconnect(action, &QAction::triggered, lineEdit(), &QLineEdit::paste) ||
            disconnect(action, SIGNAL(triggered()), lineEdit(), SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    menu->addSeparator();
    QAction* up = menu->addAction(QAbstractSpinBox::tr("&Step up"));
    up->setEnabled(stepEnabled() & StepUpEnabled);
    QAction* down = menu->addAction(QAbstractSpinBox::tr("Step &down"));
    down->setEnabled(stepEnabled() & StepDownEnabled);
    const QPointer<DateEntry> self = this;
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(QPoint(width() / 2, height() / 2));
    const QAction* chosen = menu->exec(at);
    delete menu.data();
    if (self && chosen == up)
        stepBy(1);
    else if (self && chosen == down)
        stepBy(-1);
    event->accept();
}

QValidator::State DateEntry::validate(QString& input, int& pos) const
{
    // What is typed for a whole date is read when it is whole.
    if (typing_)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

} // namespace Lib
