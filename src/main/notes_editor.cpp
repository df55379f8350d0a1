#include "main/notes_editor.h"

#include "foundation/languages.h"
#include "foundation/ui/entry_guard.h"
#include "platform/platform.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace Main {

QString NotesTooLongText()
{
    return Languages::Language("Main", "NotesTooLong").arg(Languages::WholeNumber(MaxNotesLength));
}

void NotesEditor::insertFromMimeData(const QMimeData* source)
{
    // Only plain text is taken (no rich text is accepted), and of it only what the store can
    // keep: its length is what the notes gain.
    const std::unique_ptr<QMimeData> storable = Lib::StorableMimeData(source);
    const qsizetype incoming = storable->hasText() ? storable->text().size() : 0;
    const QTextCursor cursor = textCursor();
    const qsizetype kept =
        document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    if (kept + incoming > MaxNotesLength) {
        Platform::ShowMessage(Languages::Language("Shared", "Information"), NotesTooLongText(),
                              Platform::Icon::Information);
        return;
    }
    QTextEdit::insertFromMimeData(storable.get());
}

} // namespace Main
