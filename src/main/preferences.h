#pragma once

// The per-user preferences file: where the database lies and whether the first-run notice is
// still to be shown. Every procedure reads the file at PreferencesFilePath().

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace Main {

// The start-up notices, shown before the stored language is known (English and German).
enum BootMessage {
    BootPreferencesCreated = 0,
    BootPreferencesNotCreated = 1,
    BootPreferencesUnreadable = 2,
    BootNoDatabase = 3,
    BootDatabaseNotCreated = 4,
    BootDatabaseCreated = 5,
    BootDatabaseFolderUnreadable = 6,
    BootDatabaseFileUnreadable = 7,
    BootDatabaseFolderMissing = 8,
    BootUseDefaultFolderOnce = 9,
    BootDatabaseFileEmpty = 10,
    BootUseDefaultFileOnce = 11,
};
QString BootMessageEN(BootMessage message);
QString BootMessageDE(BootMessage message);

// English, an empty line, German; with a path, the path follows each language after a
// further empty line.
QString BilingualNotice(BootMessage message, const QString& path = QString());

// The notices of one start, gathered so that a first start shows them in one box: every
// English notice (each with its path), then every German one, parted by empty lines.
class BootNotices {
public:
    void Add(BootMessage message, const QString& path = QString());
    bool IsEmpty() const { return notices_.empty(); }
    QString Text() const;
    // One information box with the gathered notices; afterwards none is left.
    void Show(const QString& title);

private:
    std::vector<std::pair<BootMessage, QString>> notices_;
};

// The application-data folder, the maker's folder and the product's folder, ending in "/":
// the folder of the preferences file and the default folder of the database.
QString PreferencesFolder();
// PreferencesFolder() and the preferences file's name.
QString PreferencesFilePath();
// The database's file name in a folder (which ends in "/").
QString DatabaseFileIn(const QString& folder);

// A new file's notice is added to the start's notices; a failure is reported at once.
void CreateDefaultPreferencesFileIfMissing(BootNotices& notices);
int64_t ReadFirstRunFlag();
// The database file to use; empty when there is none. Ends the program when the preferences
// file cannot be read, and when the database or its folder cannot be (which is not "none").
// A configured folder that is not there at all (a network drive or a removable disk not
// connected) is not "none" either, nor is an empty database file in a configured folder other
// than the default one (a synchronisation tool or a full disk left it so): the person is asked
// whether to use the default folder's database this time, or to end; the preferences keep the
// configured folder.
QString DetermineDatabaseFilename();
void ClearFirstRunFlag();
// After a new database was created: its folder becomes the configured one, when the
// preferences file can be read, unless the configured folder is not there or holds an empty
// database file (the default folder was chosen for this time only). Nothing is reported
// otherwise.
void StoreDatabaseFolder(const QString& databaseFile);

} // namespace Main
