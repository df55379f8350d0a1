#pragma once

// The phrase boxes of the session form, the signature and the copy of the notes: the texts
// they make and the boxes themselves in the phrase area's scrollable inner widget.

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace Main {

// One stored phrase in the order of the boxes.
struct PhraseRow {
    int64_t id = 0;
    int64_t categoryId = 0;
    QString name;
    QString phrase;
};

// An entry of PhraseBoxMap: the box's control number and its phrase (blanks trimmed).
struct PhraseBoxEntry {
    int controlNumber = 0;
    QString phrase;
};

constexpr int PhraseBoxHeight = 40;

// The phrases, ordered by their category's and their own display order. False after a
// reported failure (the list is then empty).
bool LoadPhraseRows(std::vector<PhraseRow>& rows);

// The colour index of each row: every change of category moves to the next of the five
// colours, starting with the second.
std::vector<int> PhraseColourIndices(const std::vector<PhraseRow>& rows);
QColor PhraseColour(int index);

// The phrase with every "@@" replaced by the word for the person the settings name.
QString ReplacePersonWord(const QString& phrase);
// The notes with the phrase appended at their end, ending in a line feed.
QString NotesWithPhrase(const QString& notes, const QString& phrase);
// The notes with a blank line and the three signature lines appended.
QString NotesWithSignature(const QString& notes, const QString& line1, const QString& line2,
                           const QString& line3);

// The boxes: one per row, built into the inner widget of the phrase area, which is sized to
// hold them all. A click on a box, or Return or Space in it, calls onPhrase with the box's
// phrase; the focus arriving by Tab does not. Nothing typed or pasted changes a box's text.
void BuildPhraseBoxes(QWidget* inner, const std::vector<PhraseRow>& rows,
                      const std::function<void(const QString&)>& onPhrase);
// Frees the boxes that still exist and empties the map.
void FreePhraseGadgets();
// Keyed by the box's control number in decimal.
const std::map<QString, PhraseBoxEntry>& PhraseBoxMap();

// The three signature lines of a therapist ("" for a missing row or column); false when the
// database could not be opened (after the report).
bool ReadSignatureLines(int64_t therapistId, QString lines[3]);

// The copy of the notes to the clipboard with its confirmation or its refusal.
void CopyTextToClipboard(const QString& notes);

} // namespace Main
