#pragma once

// The start-up road's helpers beyond OpenForm_Main and CloseForm_Main (form_main.h).

#include "foundation/settings_loader.h"

#include <cstdint>
#include <vector>

namespace Main {

// The therapists: loaded at start-up and again after the therapists window stored a change;
// they decide whether a login is needed and preset the sole therapist of a new session.
extern std::vector<TherapistEntry> TherapistList;

// The "*.PDF" files (any case, regular files, not in sub-folders) of the PDF output folder that
// this program wrote (documents/invoice_mark.h): the folder may be the documents folder, with the
// PDFs of suppliers and other programs beside them, which are never counted nor deleted. 0 when
// the setting is empty or the folder cannot be examined (after a warning).
int64_t CountPDFFiles();
// Deletes those files; each one that cannot be deleted is named in a warning.
void DeletePDFFiles();

} // namespace Main
