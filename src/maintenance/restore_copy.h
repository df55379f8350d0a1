#pragma once

// The restore's file work, without a window.

#include "maintenance/lacked_invoices.h"

#include <QString>

#include <cstdint>
#include <system_error>
#include <vector>

namespace Restore {

enum class Problem {
    None,
    NoBackupFile,  // the path is empty
    BackupMissing, // nothing exists at the path
    SelfRestore,   // it is the database file in use
    CannotOpen,    // the engine cannot open it
    InvalidDB,     // not a sound database of this program
    NewerVersion,  // a sound database of a later version of the program
    CopyFailed,    // it could not be copied beside the database (a full disk)
};

// Checks the chosen file, as a private copy beside the database (with the committed pages of
// the write-ahead log beside it when its header says it is in that mode, in the program's
// journal mode) opened under DBLib::MainConnection and closed again: nothing cut off its end,
// the full integrity check, every table read to its end, and the program's identity. No box:
// the caller tells the refusal, with the reason of a copy that failed in copyFailure. Of a file
// that passes, lacked receives the invoices of the database in use that it does not hold, with
// what the restore does to the fees they billed, for the question before the restore.
Problem CheckBackup(const QString& backupFile, const QString& databaseFile,
                    std::error_code* copyFailure = nullptr, LackedInvoices* lacked = nullptr);

// Removes what a killed backup, restore or repair left beside the database: temporary copies
// that never were put in place.
void RemoveInterruptedCopies(const QString& databaseFile);

// Where the database in use is kept when a restore replaces it.
QString SafetyCopyPath(const QString& databaseFile);

// Why a restore replaced nothing though nothing failed.
enum class Refusal {
    None,
    NotAsAsked,   // the database in use holds invoices the backup lacks that the question did not
                  // name
    FileKeptBusy, // another program kept the database in use locked past the busy timeout
    RestoredMeanwhile, // while the restore waited for its lock, a second copy of the program put a
                       // backup in place of the database in use
};

// Puts the backup in place of the database file: closes every connection, copies the backup
// to a temporary file beside the database as CheckBackup does and checks that copy again (in
// the program's journal mode, so no log is left beside the database). Then, under the write lock
// of the database in use, held until the rename, so that no other copy of the program writes it
// meanwhile: reads the invoices it holds; when the backup lacks one that the question (asked)
// did not name, refuses (NotAsAsked); records in the copy the largest invoice number issued that
// it knows (those invoices', the database's record of it, the backup's own and those asked),
// when the copy holds none as large (foundation/issued_numbers.h); takes out of the copy's
// prepared invoices the lines of the fees the question named as prepared (their print would
// bill them a second time); keeps the current file as the
// safety copy (with a journal left beside it), and renames the copy into place. A database in
// use that cannot be read (damaged) is replaced all the same. False on any failure or refusal
// before that rename, with the database file exactly as it was, the reason of a write that
// failed in copyFailure and a refusal in refusal. True once the copy is in place, also when the
// flush of the folder after the rename failed: the backup is the database then all the same,
// only not yet sure to outlast a power cut, with the reason in notFlushed.
bool ReplaceDatabase(const QString& backupFile, const QString& databaseFile,
                     std::error_code* copyFailure = nullptr, std::error_code* notFlushed = nullptr,
                     const LackedInvoices* asked = nullptr, Refusal* refusal = nullptr);

} // namespace Restore
