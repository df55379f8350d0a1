#pragma once

// The database window's table list: every table of the file with its record count and
// description, as counted when the window opens.

#include "documents/database_report.h"

#include <vector>

namespace DatabaseInfo {

// Clears the list and fills it in the order of the lower-cased table names, the engine's own
// tables left out. False after a reported failure to open the file or to list its tables
// (the list is then empty); a failed count reads "-1" and the loading goes on.
bool LoadTableList(std::vector<DatabaseTableEntry>& tables);

} // namespace DatabaseInfo
