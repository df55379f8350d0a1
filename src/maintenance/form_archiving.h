#pragma once

namespace Archiving {
// Opens the archiving window (window 224), or brings it forward when it is open.
void OpenForm_Archiving();
} // namespace Archiving
