#pragma once

// What a person can put into a field. Nothing the store cannot keep (Lib::StorableText): a zero
// character or half a surrogate pair in a paste or drop is left out at once, so the field
// shows what a save stores. And no text longer than a line field holds: a paste, drop or
// typing that would take a line field beyond it is refused whole, with a message, and the
// field stays as it was (the session notes have their limit of their own).

#include <QString>

#include <memory>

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

// What a multi-line editor takes of a paste or drop: the plain text of the source without what
// the store cannot keep (nothing when the source has no text).
std::unique_ptr<QMimeData> StorableMimeData(const QMimeData* source);

} // namespace Lib
