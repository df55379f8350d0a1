#pragma once

// The backup's file work, without a window.

#include <QString>

#include <system_error>

namespace Backup {

// The database file's extension, the part after its last "." ("DB3").
QString DatabaseExtension(const QString& databaseFile);

// ProductName_Backup_yyyy-mm-dd.<extension>, with "Backup" in the interface's language.
QString SuggestFilename();

// True when a file name holds a control character or one of " * / : < > ? \ |.
bool HasInvalidCharacter(const QString& name);

enum class InputProblem {
    None,
    MissingData,
    InvalidChars,
    WrongExtension,
    FolderMissing,
    UnusablePath
};

// The file name as typed, with the database file's extension added when it has none: the window
// names that extension as prescribed, so a name left without it is not refused for it.
QString WithDatabaseExtension(const QString& fileName, const QString& databaseFile);

// The checks of the destination, in order; the first that fails is returned.
InputProblem CheckInput(const QString& folder, const QString& fileName,
                        const QString& databaseFile);

enum class CopyOutcome {
    Done,
    SelfDestination,
    Failed,
    Damaged, // the copy did not pass the check a restore makes: the database is damaged
};

// Copies the database, as one consistent state, to the destination through the engine's
// online backup into a temporary file beside it (mode 0600), which replaces the destination
// only when complete and when it passes the check a restore makes of a backup. A failure leaves
// an existing destination as it was, with the reason in failure when the system told one (a
// full disk).
CopyOutcome CopyDatabase(const QString& databaseFile, const QString& destination,
                         std::error_code* failure = nullptr);

} // namespace Backup
