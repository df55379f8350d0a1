#include "foundation/ui/date_entry.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "platform/platform.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace Lib {

namespace {

qsizetype DigitCount(const QString& text)
{
    return DigitsOnly(text).size();
}

// The character a plain key types, or a null one.
QChar TypedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    return plain && text.size() == 1 && text[0].isPrint() ? text[0] : QChar();
}

} // namespace

DateEntry::DateEntry(QWidget* parent) : DateEntry(QDate(2000, 1, 1), parent) {}

DateEntry::DateEntry(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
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

bool DateEntry::Take(QChar typed)
{
    const qsizetype digits = DigitCount(typed_);
    if (typed.isDigit()) {
        if (digits >= 8)
            return false;
        typed_ += typed;
        return true;
    }
    // A hyphen only where it parts the year from the month or the month from the day.
    if (typed == QLatin1Char('-') && (digits == 4 || digits == 6) &&
        !typed_.endsWith(QLatin1Char('-'))) {
        typed_ += typed;
        return true;
    }
    return false;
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
    const QString digits = DigitsOnly(typed);
    const QString text = digits.size() == 8 ? digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) +
                                                  QLatin1Char('-') + digits.mid(6, 2)
                                            : QString();
    const QDate typedDate = IsValidDate(text) ? QDate::fromString(text, Qt::ISODate) : QDate();
    if (typedDate.isValid() && typedDate >= minimumDate() && typedDate <= maximumDate()) {
        typing_ = false;
        typed_.clear();
        setDate(typedDate);
        // The caret after the day, as typed: the arrow keys step the day.
        setCurrentSection(QDateTimeEdit::DaySection);
        return;
    }
    Drop();
    Platform::ShowMessage(Languages::Language("Shared", "InvalidEntry"),
                          Languages::Language("Shared", "InvalidDate") + typed + QLatin1Char('\n') +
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

void DateEntry::keyPressEvent(QKeyEvent* event)
{
    const QChar typed = TypedCharacter(event);
    if (!typing_ && typed.isDigit() && WholeTextSelected()) {
        typing_ = true;
        typed_.clear();
    }
    if (typing_) {
        // A character that cannot continue the date is not taken, and drops nothing.
        if (!typed.isNull()) {
            if (Take(typed)) {
                ShowTyped();
                if (DigitCount(typed_) == 8)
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
        Drop();
    }
    QDateEdit::keyPressEvent(event);
}

void DateEntry::focusOutEvent(QFocusEvent* event)
{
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

QValidator::State DateEntry::validate(QString& input, int& pos) const
{
    // What is typed for a whole date is read when it is whole.
    if (typing_)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

} // namespace Lib
