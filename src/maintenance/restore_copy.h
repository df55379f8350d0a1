#pragma once

// The restore's file work, without a window.

#include <QString>

#include <system_error>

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
// the caller tells the refusal, with the reason of a copy that failed in copyFailure.
Problem CheckBackup(const QString& backupFile, const QString& databaseFile,
                    std::error_code* copyFailure = nullptr);

// Removes what a killed backup, restore or repair left beside the database: temporary copies
// that never were put in place.
void RemoveInterruptedCopies(const QString& databaseFile);

// Where the database in use is kept when a restore replaces it.
QString SafetyCopyPath(const QString& databaseFile);

// Puts the backup in place of the database file: closes every connection, copies the backup
// to a temporary file beside the database as CheckBackup does, checks that copy again (in the
// program's journal mode, so no log is left beside the database), keeps the current file as
// the safety copy (with a journal left beside it), then renames the copy into place. False on
// any failure before that rename, with the database file exactly as it was and the reason of a
// write that failed in copyFailure. True once the copy is in place, also when the flush of the
// folder after the rename failed: the backup is the database then all the same, only not yet
// sure to outlast a power cut, with the reason in notFlushed.
bool ReplaceDatabase(const QString& backupFile, const QString& databaseFile,
                     std::error_code* copyFailure = nullptr, std::error_code* notFlushed = nullptr);

} // namespace Restore
