#pragma once

// A file that backup, restore or archiving could not write, told in one box: what was not
// written, the folder, and why in the person's words.

#include <QString>

#include <system_error>

namespace Maintenance {

// Why a write failed: a full disk, a missing folder, a folder or disk without the right to
// write, a file too large; the system's own words for anything else.
QString WriteFailureReason(const std::error_code& failure);

// The warning box: what (a text ending in ":"), the folder on a line of its own, then the reason.
void ShowWriteFailure(const QString& what, const QString& folder, const std::error_code& failure);

} // namespace Maintenance
