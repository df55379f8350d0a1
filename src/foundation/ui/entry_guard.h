#pragma once

// What a person can put into a field. Nothing the store cannot keep (Lib::StorableText): a zero
// character or half a surrogate pair in a paste or drop is left out at once, so the field
// shows what a save stores; a paste with nothing of that (an empty clipboard) changes nothing,
// not even the selection it would have replaced. And no text longer than a line field holds: a
// paste, drop or typing that would take a line field beyond it is refused whole, with a message,
// and the field stays as it was (the session notes have their limit of their own).

#include <QString>
#include <QTextEdit>

class QLineEdit;
class QMimeData;
class QWidget;

namespace Lib {

// The most characters a line field holds.
inline constexpr int MaxLineLength = 32'767;

// The refusal of a text beyond it, in the interface's language.
QString LineTooLongText();

// Guards the field, once; a validator the field was given before keeps its say.
void GuardLineField(QLineEdit* field);
// Guards every line field of the window, but the inner fields of drop-downs and date boxes.
// The window registry calls it each time a registered window is shown.
void GuardLineFields(QWidget* window);

// A multi-line editor of plain text that takes of a paste or drop only what the store can keep.
// A paste or drop with nothing of that (an empty clipboard, a middle click with nothing
// selected, a drop without text) leaves the editor as it was: Qt's own insertion ends the
// program when handed a source without any format, which an empty clipboard under X is.
class GuardedTextEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    // Whether the editor takes the text (storable, never empty) of a paste or drop; an editor
    // with a limit of its own refuses here.
    virtual bool MayTake(const QString& text);

    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

} // namespace Lib
