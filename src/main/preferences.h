#pragma once

// The per-user preferences file: where the database lies and whether the first-run notice is
// still to be shown. Every procedure reads AppState.PreferencesFile.

#include <QString>

#include <cstdint>

namespace Main {

// The start-up notices, shown before the stored language is known (English and German).
enum BootMessage {
    BootPreferencesCreated = 0,
    BootPreferencesNotCreated = 1,
    BootPreferencesUnreadable = 2,
    BootNoDatabase = 3,
    BootDatabaseNotCreated = 4,
    BootDatabaseCreated = 5,
};
QString BootMessageEN(BootMessage message);
QString BootMessageDE(BootMessage message);

// English, an empty line, German; with a path, the path follows each language after a
// further empty line.
QString BilingualNotice(BootMessage message, const QString& path = QString());

// The application-data folder, the maker's folder and the product's folder, ending in "/":
// the folder of the preferences file and the default folder of the database.
QString PreferencesFolder();
// PreferencesFolder() and the preferences file's name.
QString PreferencesFilePath();
// The database's file name in a folder (which ends in "/").
QString DatabaseFileIn(const QString& folder);

void CreateDefaultPreferencesFileIfMissing();
int64_t ReadFirstRunFlag();
// The database file to use; empty when there is none. Ends the program when the preferences
// file cannot be read.
QString DetermineDatabaseFilename();
void ClearFirstRunFlag();
// After a new database was created: its folder becomes the configured one, when the
// preferences file can be read. Nothing is reported otherwise.
void StoreDatabaseFolder(const QString& databaseFile);

} // namespace Main
