#pragma once

// The database window's actions on the database file in use, without a window.

#include <QString>

#include <optional>

namespace DatabaseInfo {

// The first line of the engine's integrity check ("ok" for a sound file); nothing after a
// reported failure to open the file or to run the check.
std::optional<QString> IntegrityCheck();

// Rebuilds the file (vacuum). False after a reported failure.
bool Rebuild();

} // namespace DatabaseInfo
