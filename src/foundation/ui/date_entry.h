#pragma once

// The date entry of every window: a QDateEdit in the form yyyy-MM-dd with its calendar, that
// takes a whole date typed or pasted into it.

#include "foundation/typed_date.h"

#include <QClipboard>
#include <QDate>
#include <QDateEdit>
#include <QString>

#include <optional>

namespace Lib {

// A digit typed starts a date of its own, whatever part Tab or the opening of the window
// selected: the digits (with or without the two hyphens, 2025-11-14 or 20251114) are shown as
// typed and become the date at the eighth digit. A part the person chose (a click or a
// double-click on it, a drag over it, or Left and Right, which move between the parts) takes
// as many digits as it shows, each changing it; one digit more, or a hyphen, goes on as a
// whole date typed from the part's first digit. Left and Right enter the digits typed into a
// part as Tab does, and choose the part beside it. A pasted text is always read as a whole
// date; an empty paste does nothing. A day that does not exist, a date left unfinished and any
// other text are refused with a message, and the date held stays. Escape, the arrow keys and
// the mouse drop a whole date begun. Tab and Shift+Tab leave the entry from any part; Alt+Down
// and F4 open the calendar, which speaks the interface language.
class DateEntry : public QDateEdit {
public:
    explicit DateEntry(QWidget* parent = nullptr);
    DateEntry(const QDate& date, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    // How the typing of a chosen part ends.
    enum class PartEnd {
        Enter, // a day that does not exist is refused
        Keep,  // a day that does not exist is dropped without a word
        Drop,  // the date before the part was typed is shown again
    };

    bool ShowsNoDate() const;
    bool WholeTextSelected() const;
    bool Takes(const QDate& date) const;
    // The part the person selected on purpose: with the mouse or the arrow keys, not the whole
    // text. A part that Tab, Shift+Tab, the opening of a window or a typed date selected is
    // not chosen.
    std::optional<DatePart> ChosenPart() const;
    void ShowTyped();
    // Ends the typing: the text typed is entered.
    void Finish();
    // Ends the typing and shows the date held again.
    void Drop();
    void Paste(QClipboard::Mode mode);
    // A whole real date within the entry's range becomes the date; anything else is refused.
    void Enter(const QString& text);
    void Refuse(const QString& text);

    void BeginPart(DatePart part);
    void TypePart(QChar digit);
    void ShowPart();
    void EndPart(PartEnd end);
    // The digits typed into the part begin a whole date typed.
    void PartToWholeDate();
    void MoveToPart(int step);
    // After a click: the part it landed in is chosen, as a double-click chooses it.
    void ChooseClickedPart();
    void OpenCalendar();

    bool typing_ = false;
    QString typed_;
    bool chosen_ = false;
    // The part being typed, its digits so far and the date before its first.
    std::optional<DatePart> part_;
    QString partTyped_;
    QDate beforePart_;
    bool showingPart_ = false; // the date changes with a digit typed into the part
};

} // namespace Lib
