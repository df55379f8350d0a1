#pragma once

// The database window's actions on the database file in use, without a window.

#include <QString>

#include <optional>
#include <vector>

namespace DatabaseInfo {

// The first line of the engine's integrity check ("ok" for a sound file); nothing after a
// reported failure to open the file or to run the check.
std::optional<QString> IntegrityCheck();

// A client's share whose invoice number names no stored invoice of its session and client: the
// number is damaged and counts as none (BilledShares).
struct StrayShareNumber {
    QString sessionDate;
    QString client; // "First Last", decoded
    QString number; // as stored
};

// Every such share in date order; nothing after a reported failure.
std::optional<std::vector<StrayShareNumber>> StrayShareNumbers();

// The box that names them (the first few, then how many more).
QString StrayShareNumbersText(const std::vector<StrayShareNumber>& shares);

enum class RepairOutcome {
    Rebuilt,       // the rebuilt file is in place: whole, sound, every row of every table kept
    NotRepairable, // a rebuild would lose rows or fail its checks: the original stays untouched
    NoCopy,        // no copy of the original could be kept, so nothing was rebuilt
    Failed,        // the file could not be opened or read (reported in a box); nothing changed
};

struct RepairResult {
    RepairOutcome outcome;
    QString copy; // the copy of the file as it was before, once kept
};

// Where a repair keeps the database file as it was.
QString RepairCopyPath(const QString& databaseFile);

// Keeps a copy of the database file, rebuilds the file into a new one (vacuum) and puts that in
// place only when it is whole, passes the full integrity check and holds as many rows in every
// table as the original.
RepairResult Repair();

} // namespace DatabaseInfo
