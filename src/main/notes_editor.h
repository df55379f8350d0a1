#pragma once

// The session form's notes editor. Notes have a size limit far above any note a practice
// writes: a paste or a drop that would take the notes beyond it is refused whole, with a
// message, and the notes stay as they were. Of a paste or drop the notes take only what the
// store can keep (foundation/ui/entry_guard.h). Far beyond the limit, the editor's layout of the
// text would hold the window for minutes.

#include "foundation/ui/entry_guard.h"

namespace Main {

// The most characters the notes of a session hold (some 14,000 words).
inline constexpr qsizetype MaxNotesLength = 100'000;

// The text of the refusal, in the interface's language.
QString NotesTooLongText();

class NotesEditor : public Lib::GuardedTextEdit {
public:
    using GuardedTextEdit::GuardedTextEdit;

protected:
    bool MayTake(const QString& text) override;
};

} // namespace Main
