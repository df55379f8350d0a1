#pragma once

// The date entry of every window: a QDateEdit in the form yyyy-MM-dd with its calendar, that
// takes a whole date typed or pasted into it.

#include <QClipboard>
#include <QDateEdit>
#include <QString>

namespace Lib {

// A digit typed starts a date of its own, whatever part is selected or wherever the caret
// stands: the digits (with or without the two hyphens, 2025-11-14 or 20251114) are shown as
// typed and become the date at the eighth digit. Only a part the person chose with the mouse
// (a double-click on the day, or a part dragged over) takes digits of its own, as QDateEdit
// does. A pasted text is always read as a whole date. A day that does not exist, a date left
// unfinished and any other text are refused with a message, and the date held stays. Escape,
// the arrow keys and the mouse drop what was typed.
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
    QValidator::State validate(QString& input, int& pos) const override;

private:
    bool WholeTextSelected() const;
    // A part the person selected on purpose: with the mouse, not the whole text. A part that
    // Tab, Shift+Tab, the opening of a window or a typed date selected is not chosen.
    bool PartChosen() const;
    void ShowTyped();
    // Ends the typing: the text typed is entered.
    void Finish();
    // Ends the typing and shows the date held again.
    void Drop();
    void Paste(QClipboard::Mode mode);
    // A whole real date within the entry's range becomes the date; anything else is refused.
    void Enter(const QString& text);

    bool typing_ = false;
    QString typed_;
    bool chosen_ = false;
};

} // namespace Lib
