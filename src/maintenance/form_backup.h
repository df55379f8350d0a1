#pragma once

namespace Backup {
// Opens the backup window (window 203), or brings it forward when it is open.
void OpenForm_Backup();
} // namespace Backup
