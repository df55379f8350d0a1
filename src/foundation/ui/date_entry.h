#pragma once

// The date entry of every window: a QDateEdit in the form yyyy-MM-dd with its calendar, that
// also takes a whole date typed over its selected text.

#include <QDateEdit>
#include <QString>

namespace Lib {

// A digit typed while the whole text is selected starts a date of its own: the digits (with
// or without the two hyphens, 2025-11-14 or 20251114) are shown as typed and become the date
// at the eighth digit. A day that does not exist, or a date left unfinished, is refused with a
// message and the date held stays. Escape, the arrow keys and the mouse drop what was typed;
// otherwise the entry steps and edits its parts as QDateEdit does.
class DateEntry : public QDateEdit {
public:
    explicit DateEntry(QWidget* parent = nullptr);
    DateEntry(const QDate& date, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    bool WholeTextSelected() const;
    // Adds the character when it can continue a date; false when it cannot.
    bool Take(QChar typed);
    void ShowTyped();
    // Ends the typing: eight digits of a real day become the date, anything else is refused.
    void Finish();
    // Ends the typing and shows the date held again.
    void Drop();

    bool typing_ = false;
    QString typed_;
};

} // namespace Lib
