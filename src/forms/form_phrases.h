#pragma once

// The phrases window (206): the stored phrases that the main window inserts into notes.

#include <QString>

#include <cstdint>

namespace Phrases {

struct PhraseRecord {
    int64_t ID = 0;
    int64_t CategoryID = 0;
    int64_t CategoryOrder = 0; // the category lookup's DisplayOrder
    QString Name;
    QString Phrase;
    int64_t DisplayOrder = 0;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

void OpenForm_Phrases();
// Refills the category combo of the open window, keeping its selection; false when the
// database could not be opened.
bool LoadCategories();

} // namespace Phrases
