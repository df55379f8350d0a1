#pragma once

// The therapists window (208): the therapists with their login accounts.

namespace Therapists {
void OpenForm_Therapists();
// Refills the salutation box of the open window, keeping its selection; 1, or 0 when the
// database could not be opened (or the window is not open).
int LoadSalutations();
// The signature-file button: a file may be chosen, nothing is stored yet.
void SelectSignatureFile();
} // namespace Therapists
