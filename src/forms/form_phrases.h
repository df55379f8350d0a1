#pragma once

// The phrases window (206): the stored phrases that the main window inserts into notes.

#include "foundation/phrase_record.h"

namespace Phrases {

void OpenForm_Phrases();
// Refills the category combo of the open window, keeping its selection; false when the
// database could not be opened.
bool LoadCategories();

} // namespace Phrases
