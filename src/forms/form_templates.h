#pragma once

// The templates window (212): stored session patterns that the template picker copies into
// the session form.

namespace Templates {

void OpenForm_Templates();
// Refills the session-type box of the open window, keeping its selection; false when the
// database could not be opened (or the window is not open).
bool LoadSessionTypes();

} // namespace Templates
