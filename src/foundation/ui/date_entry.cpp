#include "foundation/ui/date_entry.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "platform/platform.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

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

// As in the desktop's other drop-down fields.
bool OpensCalendar(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
           (event->key() == Qt::Key_Down && modifiers == Qt::AltModifier);
}

// Left and Right, alone or with Ctrl; with Shift they still select characters.
int PartStep(const QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier))
        return 0;
    if (event->key() == Qt::Key_Left)
        return -1;
    return event->key() == Qt::Key_Right ? 1 : 0;
}

// The entry with its calendar as it is drawn: a combo box that takes typing.
QStyleOptionComboBox ArrowOption(const QWidget* entry)
{
    QStyleOptionComboBox option;
    option.initFrom(entry);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    return option;
}

// The calendar in the interface language, switched while the program runs too, its weeks from
// Monday in either. Qt widens its columns for the names of every weekday but the first, which
// may then be cut ("Mo." in German): it is made wide enough for the widest.
void SpeakInterfaceLanguage(QCalendarWidget* calendar)
{
    const QLocale locale = Languages::InterfaceLocale();
    calendar->setLocale(locale);
    calendar->setFirstDayOfWeek(Qt::Monday);
    QFont header = calendar->font();
    header.setBold(true);
    const QFontMetrics metrics(header);
    int widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest =
            std::max(widest, metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)));
    // A cell keeps a margin on either side of its text, as a focus frame does.
    QStyleOption option;
    option.initFrom(calendar);
    QStyle* style = calendar->style();
    const int margins =
        2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, calendar) + 1);
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, calendar);
    calendar->setMinimumWidth(7 * (widest + margins + 1) + frame);
}

QDateTimeEdit::Section SectionOf(DatePart part)
{
    switch (part) {
    case DatePart::Year:
        return QDateTimeEdit::YearSection;
    case DatePart::Month:
        return QDateTimeEdit::MonthSection;
    case DatePart::Day:
        break;
    }
    return QDateTimeEdit::DaySection;
}

} // namespace

DateEntry::DateEntry(QWidget* parent) : DateEntry(QDate(2000, 1, 1), parent) {}

DateEntry::DateEntry(const QDate& date, QWidget* parent) : QDateEdit(date, parent)
{
    setDisplayFormat(QLatin1String(ShownDateForm));
    setCalendarPopup(true);
    // The mouse's clicks, selections and middle-button pastes land on the edit inside.
    lineEdit()->installEventFilter(this);
    // A date set from outside (a record shown) ends what was being typed.
    connect(this, &QDateTimeEdit::dateChanged, this, [this] {
        if (showingPart_)
            return;
        typing_ = false;
        typed_.clear();
        part_.reset();
        partTyped_.clear();
    });
}

bool DateEntry::ShowsNoDate() const
{
    // An entry without a date shows its lowest date as its special text.
    return !specialValueText().isEmpty() && date() == minimumDate();
}

bool DateEntry::WholeTextSelected() const
{
    // An entry that shows no date has nothing to keep either.
    if (ShowsNoDate())
        return true;
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

bool DateEntry::Takes(const QDate& date) const
{
    return date.isValid() && date >= minimumDate() && date <= maximumDate();
}

std::optional<DatePart> DateEntry::ChosenPart() const
{
    if (!chosen_ || WholeTextSelected())
        return std::nullopt;
    const QLineEdit* edit = lineEdit();
    return PartOfSelection(edit->selectionStart(), int(edit->selectedText().size()));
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
    const QString text = QGuiApplication::clipboard()->text(mode).trimmed();
    // Nothing pasted (an empty clipboard, a middle click by mistake) is no answer to refuse.
    if (text.isEmpty())
        return;
    if (part_)
        EndPart(PartEnd::Drop);
    typing_ = false;
    typed_.clear();
    chosen_ = false;
    Enter(text);
}

void DateEntry::Enter(const QString& text)
{
    const QDate entered = ReadTypedDate(text);
    if (Takes(entered)) {
        setDate(entered);
        // The caret after the day, as typed: the arrow keys step the day.
        setCurrentSection(QDateTimeEdit::DaySection);
        return;
    }
    setDate(date());
    Refuse(text);
}

void DateEntry::Refuse(const QString& text)
{
    Platform::ShowMessage(Languages::Language("Shared", "InvalidEntry"),
                          Languages::Language("Shared", "InvalidDate") + text + QLatin1Char('\n') +
                              Languages::Language("Shared", "HintDateFormat"),
                          Platform::Icon::Information);
}

void DateEntry::BeginPart(DatePart part)
{
    part_ = part;
    partTyped_.clear();
    beforePart_ = date();
}

void DateEntry::TypePart(QChar digit)
{
    partTyped_ += digit;
    // Each digit changes the part at once where such a day exists, as the entry always did.
    const QDate entered = DateWithPart(beforePart_, *part_, partTyped_);
    showingPart_ = true;
    setDate(Takes(entered) ? entered : beforePart_);
    showingPart_ = false;
    ShowPart();
}

void DateEntry::ShowPart()
{
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(TextWithPart(beforePart_, *part_, partTyped_));
    lineEdit()->setCursorPosition(PartStart(*part_) + int(partTyped_.size()));
}

void DateEntry::EndPart(PartEnd end)
{
    const DatePart part = *part_;
    const QDate entered = DateWithPart(beforePart_, part, partTyped_);
    const QString shown = TextWithPart(beforePart_, part, partTyped_);
    part_.reset();
    partTyped_.clear();
    const bool taken = end != PartEnd::Drop && Takes(entered);
    setDate(taken ? entered : beforePart_); // shows the date again
    // The part stays chosen for the arrow keys and the next digits.
    setSelectedSection(SectionOf(part));
    if (!taken && end == PartEnd::Enter)
        Refuse(shown);
}

void DateEntry::PartToWholeDate()
{
    const QString digits = partTyped_;
    part_.reset();
    partTyped_.clear();
    chosen_ = false;
    // What the part's digits changed goes back: the whole date typed decides.
    setDate(beforePart_);
    typing_ = true;
    typed_ = digits;
}

void DateEntry::MoveToPart(int step)
{
    const int index = std::clamp(currentSectionIndex() + step, 0, sectionCount() - 1);
    setSelectedSection(sectionAt(index));
    chosen_ = true;
}

void DateEntry::ChooseClickedPart()
{
    // A click leaves a caret, a double-click or a drag a selection; a triple click selects the
    // whole text, which is no part.
    QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText() && !ShowsNoDate())
        if (const std::optional<DatePart> part = PartAtCaret(edit->cursorPosition()))
            setSelectedSection(SectionOf(*part));
    chosen_ = edit->hasSelectedText() && edit->selectedText() != edit->text();
}

void DateEntry::OpenCalendar()
{
    // Qt opens its calendar only on a press on the entry's arrow: such a press is made.
    const QStyleOptionComboBox option = ArrowOption(this);
    const QPoint arrow =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

bool DateEntry::event(QEvent* event)
{
    // Typing ends before Tab leaves the entry.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            if (typing_)
                Finish();
            if (part_)
                EndPart(PartEnd::Enter);
        }
    }
    return QDateEdit::event(event);
}

bool DateEntry::focusNextPrevChild(bool next)
{
    // Tab leaves the entry from any part, instead of going on to the next part first.
    return QWidget::focusNextPrevChild(next);
}

bool DateEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (typing_)
                Drop();
            if (part_)
                EndPart(PartEnd::Keep);
            break;
        case QEvent::MouseButtonRelease: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                Paste(QClipboard::Selection);
                return true;
            }
            if (mouse->button() == Qt::LeftButton)
                ChooseClickedPart();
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
    if (OpensCalendar(event)) {
        OpenCalendar();
        event->accept();
        return;
    }
    const int key = event->key();
    const QChar typed = TypedCharacter(event);
    if (!typing_ && !part_) {
        // A hyphen before the first digit parts nothing.
        if (typed == QLatin1Char('-')) {
            event->accept();
            return;
        }
        if (IsDateDigit(typed)) {
            if (const std::optional<DatePart> chosen = ChosenPart()) {
                BeginPart(*chosen);
            } else {
                typing_ = true;
                typed_.clear();
            }
        }
    }
    if (part_) {
        if (IsDateDigit(typed) && partTyped_.size() < PartWidth(*part_)) {
            TypePart(typed);
            event->accept();
            return;
        }
        if (IsDateDigit(typed) || typed == QLatin1Char('-')) {
            PartToWholeDate();
        } else if (!typed.isNull()) {
            // Not taken, and drops nothing.
            event->accept();
            return;
        } else if (key == Qt::Key_Backspace) {
            partTyped_.chop(1);
            if (partTyped_.isEmpty())
                EndPart(PartEnd::Drop);
            else
                ShowPart();
            event->accept();
            return;
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndPart(key == Qt::Key_Escape ? PartEnd::Drop : PartEnd::Enter);
            event->accept();
            return;
        } else if (PartStep(event) != 0) {
            // Moving on to the next part keeps what was typed into this one.
            EndPart(PartEnd::Enter);
        } else if (!IsModifier(key)) {
            EndPart(PartEnd::Keep);
        }
    }
    if (typing_) {
        // A character that cannot continue the date is not taken, and drops nothing.
        if (!typed.isNull()) {
            if (ContinuesTypedDate(typed_, typed))
                typed_ += typed;
            ShowTyped();
            if (DigitsOnly(typed_).size() == 8)
                Finish();
            event->accept();
            return;
        }
        if (key == Qt::Key_Backspace) {
            typed_.chop(1);
            if (typed_.isEmpty())
                Drop();
            else
                ShowTyped();
            event->accept();
            return;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Finish();
            event->accept();
            return;
        }
        // Shift held for the next character drops nothing. Escape drops what was typed, and
        // no more: the window stays.
        if (!IsModifier(key)) {
            Drop();
            if (key == Qt::Key_Escape) {
                event->accept();
                return;
            }
        }
    }
    if (const int step = PartStep(event); step != 0 && !ShowsNoDate()) {
        MoveToPart(step);
        event->accept();
        return;
    }
    if (!IsDateDigit(typed) && !Steps(key) && !IsModifier(key))
        chosen_ = false;
    QDateEdit::keyPressEvent(event);
}

void DateEntry::focusOutEvent(QFocusEvent* event)
{
    chosen_ = false;
    // Another window coming to the front is no answer of the user's: what was typed is
    // dropped without a box.
    const Qt::FocusReason reason = event->reason();
    const bool quietly = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (typing_) {
        if (quietly)
            Drop();
        else
            Finish();
    }
    if (part_)
        EndPart(quietly ? PartEnd::Keep : PartEnd::Enter);
    QDateEdit::focusOutEvent(event);
}

void DateEntry::mousePressEvent(QMouseEvent* event)
{
    if (typing_)
        Drop();
    if (part_)
        EndPart(PartEnd::Keep);
    // The press on the arrow opens the calendar.
    const QStyleOptionComboBox option = ArrowOption(this);
    if (style()->hitTestComplexControl(QStyle::CC_ComboBox, &option, event->position().toPoint(),
                                       this) == QStyle::SC_ComboBoxArrow) {
        if (QCalendarWidget* calendar = calendarWidget())
            SpeakInterfaceLanguage(calendar);
    }
    QDateEdit::mousePressEvent(event);
}

void DateEntry::wheelEvent(QWheelEvent* event)
{
    if (typing_)
        Drop();
    if (part_)
        EndPart(PartEnd::Keep);
    QDateEdit::wheelEvent(event);
}

void DateEntry::contextMenuEvent(QContextMenuEvent* event)
{
    // The spin box's own menu, but its Paste enters the clipboard's text as a whole date, as
    // Ctrl+V does.
    if (typing_)
        Drop();
    if (part_)
        EndPart(PartEnd::Keep);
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
    // What is typed for a whole date or a part is read when it is whole.
    if (typing_ || part_)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

} // namespace Lib
