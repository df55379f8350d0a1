#pragma once

namespace DatabaseInfo {
// Opens the database window (window 210) with the tables as they are now, or brings it
// forward when it is open.
void OpenForm_Database();
} // namespace DatabaseInfo
