#pragma once

// The database window's actions on the database file in use, without a window.

#include "foundation/billed_shares.h"

#include <QString>

#include <optional>
#include <vector>

namespace DatabaseInfo {

// The first line of the engine's integrity check ("ok" for a sound file); nothing after a
// reported failure to open the file or to run the check.
std::optional<QString> IntegrityCheck();

// Every client's share whose invoice number names no stored invoice of its session and client,
// and every empty share of a partly invoiced session that an earlier invoice has, in date order,
// with what the next look and preparation do with it (BilledShares); nothing after a reported
// failure.
std::optional<std::vector<BilledShares::StrayShare>> StrayShareNumbers();

// The box that names them (the first few of each kind, then how many more). A number that bills
// nothing is damaged: a warning. An empty share that an earlier invoice has is what a reset of
// its session's invoice date leaves, and the file cannot tell it from a number emptied by hand:
// named apart from the damaged ones, and alone in a box that says the file is sound.
struct StrayShareBox {
    QString text;
    bool damaged = false; // a warning; otherwise an information
};
StrayShareBox StrayShareNumbersBox(const std::vector<BilledShares::StrayShare>& shares);

enum class RepairOutcome {
    Rebuilt,       // the rebuilt file is in place: whole, sound, every row of every table kept
    NotRepairable, // a rebuild would lose rows or fail its checks: the original stays untouched
    NoCopy,        // no copy of the original could be kept, so nothing was rebuilt
    // another connection stored a change after the repair began to read: the file stays as it
    // is, so that nothing it stored is lost
    ChangedMeanwhile,
    // a restore put another file in place of the one the repair read (told in plain words): the
    // file in place stays as it is
    RestoredMeanwhile,
    // another connection kept the file busy past the busy timeout, which is no fault of the
    // file: nothing changed (the window says so)
    FileKeptBusy,
    Failed, // the file could not be opened or read (reported in a box); nothing changed
};

struct RepairResult {
    RepairOutcome outcome;
    QString copy; // the copy of the file as it was before, once kept
};

// Where a repair keeps the database file as it was.
QString RepairCopyPath(const QString& databaseFile);

// Keeps a copy of the database file, rebuilds the file into a new one (vacuum) and writes that
// into the file only when it is whole, passes the full integrity check and holds as many rows in
// every table as the original, and no other connection has stored anything since the repair
// began to read; from that look to its end it holds the file's exclusive lock.
RepairResult Repair();

} // namespace DatabaseInfo
