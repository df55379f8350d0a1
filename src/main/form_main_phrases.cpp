// The phrase boxes of the session form, the signature and the copy of the notes.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/phrase_boxes.h"
#include "main/session_validation.h"

#include "foundation/languages.h"
#include "platform/platform.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextEdit>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

void SetNotes(const QString& text)
{
    QTextEdit* notes = Ui().NotesEditor;
    notes->setPlainText(text);
    notes->moveCursor(QTextCursor::End);
}

// The keyboard goes back to the notes, after the phrase: what is typed next is part of them,
// not of the phrase box, whose text is never stored.
void InsertPhrase(const QString& phrase)
{
    QTextEdit* notes = Ui().NotesEditor;
    if (!notes)
        return;
    SetNotes(NotesWithPhrase(notes->toPlainText(), phrase));
    notes->setFocus(Qt::OtherFocusReason);
}

} // namespace

void LoadPhrases()
{
    FreePhraseGadgets();
    std::vector<PhraseRow> rows;
    LoadPhraseRows(rows);
    if (Ui().window && Ui().PhraseAreaInner)
        BuildPhraseBoxes(Ui().PhraseAreaInner, rows, InsertPhrase);
}

void InsertSignature()
{
    const Controls& ui = Ui();
    if (!ui.window)
        return;
    const std::vector<FormPerson>& therapists = People(PersonList::Therapists);
    const size_t count = therapists.size();
    if (count != 1) {
        Platform::ShowMessage(T("Shared", "Information"),
                              T("Main", count == 0 ? "NoTherapist" : "MultipleTherapists"),
                              Platform::Icon::Information);
        return;
    }
    const int64_t id = therapists.front().entry.ID;
    QString lines[3];
    if (!ReadSignatureLines(id, lines))
        return;
    SetNotes(NotesWithSignature(ui.NotesEditor->toPlainText(), lines[0], lines[1], lines[2]));
    // The keyboard goes to the end of the notes, as after a phrase, before the button greys
    // itself out: it would pass the keyboard on to the next button (Cancel), where the next
    // Space would throw the session away.
    ui.NotesEditor->setFocus(Qt::OtherFocusReason);
    // Once per edit: the next change of mode enables it again.
    ui.SignatureButton->setEnabled(false);
}

void CopyNotesToClipboard()
{
    if (Ui().NotesEditor)
        CopyTextToClipboard(Ui().NotesEditor->toPlainText());
}

} // namespace Main
