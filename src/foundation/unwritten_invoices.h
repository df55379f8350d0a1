#pragma once

// The invoices a print has numbered whose PDF is not written yet, kept in the file from the
// transaction that numbers them until a PDF of each is written, so that a print killed or failed
// part way is told at the next start instead of leaving invoices nobody sent.
//
// They are one row of Settings, the numbers joined by commas: the file keeps the tables it has
// always had, which is how other programs and older versions know it. The settings window
// neither shows nor saves the row (Settings::BuildSettingsSQL keeps it). The version before kept
// them in a table of their own, which the upgrade carries over into the row and drops.

#include "foundation/lib_db.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace UnwrittenInvoices {

// The Settings row's key, which no setting has.
inline constexpr const char* Key = "UnwrittenInvoiceNumbers";
// The table the version before kept them in.
inline constexpr const char* OldTable = "UnwrittenInvoices";

// The stored form of the numbers, and back: the numbers, each once, smallest first; what is no
// number is left out.
QString Joined(const std::vector<int64_t>& numbers);
std::vector<int64_t> Split(const QString& stored);

// The statement that adds the numbers to the record (one row changed); it belongs in the
// transaction that numbers them.
DBLib::Statement AddStatement(const std::vector<int64_t>& numbers);

// The recorded numbers, smallest first, with those of the old table while the file still has it
// (a file that could not be written at its upgrade); nothing when they cannot be read.
std::optional<std::vector<int64_t>> Recorded(int64_t connection);

// Takes the numbers out of the record in a transaction of its own, silently. False when that
// could not be written (a read-only file): the numbers stay recorded.
bool Remove(int64_t connection, const std::vector<int64_t>& numbers);

// For the upgrade, inside its transaction on a file that has the old table: the statements that
// carry its numbers into the record, which the table's drop then follows; nothing when the file
// could not be read.
std::optional<QStringList> CarryOverOldTable(int64_t connection);

} // namespace UnwrittenInvoices
