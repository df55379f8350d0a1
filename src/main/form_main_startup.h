#pragma once

// The start-up road's helpers beyond OpenForm_Main and CloseForm_Main (form_main.h).

#include <cstdint>

namespace Main {

// The "*.PDF" files (any case, regular files, not in sub-folders) of the PDF output folder;
// 0 when the setting is empty or the folder cannot be examined (after a warning).
int64_t CountPDFFiles();
// Deletes those files; each one that cannot be deleted is named in a warning.
void DeletePDFFiles();

} // namespace Main
