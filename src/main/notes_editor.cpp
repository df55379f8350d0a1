/*
 * Supplies the refusal text and the check that decides whether a paste or drop may enter the
 * notes.
 */
#include "main/notes_editor.h"

#include "foundation/languages.h"
#include "platform/platform.h"

#include <QTextCursor>
#include <QTextDocument>

namespace Main {

QString NotesTooLongText()
{
    return Languages::Language("Main", "NotesTooLong").arg(Languages::WholeNumber(MaxNotesLength));
}

bool NotesEditor::MayTake(const QString& text)
{
    // The text is what the notes gain, in place of the selection.
    const QTextCursor cursor = textCursor();
    // characterCount counts the closing paragraph separator, hence the minus one; the selection is
    // left out because the new text replaces it. Example: 99,990 characters with 10 selected take
    // a 20-character paste, since 99,980 + 20 is exactly the limit.
    const qsizetype kept =
        document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    if (kept + text.size() <= MaxNotesLength)
        return true;
    Platform::ShowMessage(Languages::Language("Shared", "Information"), NotesTooLongText(),
                          Platform::Icon::Information);
    return false;
}

} // namespace Main
