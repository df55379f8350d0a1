#include "maintenance/restore_copy.h"
#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"
#include "maintenance/database_soundness.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace Restore {

namespace {

namespace fs = DatabaseFiles::fs;
using DatabaseFiles::ToPath;

// The files the engine may keep beside a database; a journal left there would be applied to
// whatever file next carries the database's name.
const char* const CompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// The one check of a file to be restored, told as the window tells a refusal.
Problem CheckFile(const QString& path)
{
    switch (DatabaseSoundness::CheckRestorable(path)) {
    case DatabaseSoundness::Verdict::Usable:
        return Problem::None;
    case DatabaseSoundness::Verdict::CannotOpen:
        return Problem::CannotOpen;
    case DatabaseSoundness::Verdict::Invalid:
        return Problem::InvalidDB;
    case DatabaseSoundness::Verdict::NewerVersion:
        return Problem::NewerVersion;
    }
    return Problem::InvalidDB;
}

fs::path WithSuffix(const fs::path& path, const char* suffix)
{
    return fs::path(path.string() + suffix);
}

// Puts the file in the program's journal mode, the engine's rollback journal: a file in
// write-ahead-log mode gets the committed pages of its log written into it, and the log and
// its index go. A file already in that mode is not written to.
bool InProgramsJournalMode(const QString& path)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, path,
                           {QStringLiteral("Restore"), QStringLiteral("CheckBackup")});
    if (!work.TryOpen())
        return false;
    DBLib::Query mode(work.Connection(), QStringLiteral("PRAGMA journal_mode = DELETE"));
    return mode.Next() && mode.Text(0).compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0;
}

// True when the file's header says it is in write-ahead-log mode (its read and write versions,
// bytes 18 and 19, are 2): only then is a log beside it its own.
bool HeaderSaysWriteAheadLog(const fs::path& file)
{
    QFile header(QFile::decodeName(file.c_str()));
    if (!header.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = header.read(20);
    return bytes.size() == 20 && bytes[18] == 2 && bytes[19] == 2;
}

// Checks a private copy of the backup beside the database, made with the write-ahead log that a
// backup of a file in that mode may have beside it (whose committed pages belong to it) and put
// in the program's journal mode. A log beside a backup in another mode is another file's, which
// the engine would fold in all the same: it stays out. Nothing is opened, made or left beside
// the backup.
Problem CopyAndCheck(const QString& backupFile, DatabaseFiles::TemporaryFile& copy)
{
    const fs::path backup = ToPath(backupFile);
    const fs::path log = WithSuffix(backup, "-wal");
    std::error_code error;
    if (!copy.IsValid())
        return Problem::CopyFailed;
    const bool copied =
        copy.CopyFrom(backup) && (!HeaderSaysWriteAheadLog(backup) ||
                                  !fs::is_regular_file(log, error) || copy.CopyLogFrom(log));
    if (!copied)
        return copy.Failure() ? Problem::CopyFailed : Problem::CannotOpen;
    const QString path = QFile::decodeName(copy.Path().c_str());
    const bool folded = InProgramsJournalMode(path);
    // A log the file does not use (it was not in that mode) stays out of the copy.
    copy.RemoveJournals();
    return folded ? CheckFile(path) : Problem::InvalidDB;
}

// A backup made by an earlier version gets the schema steps a start would give it (a failure
// here is met again, and told, by the next start).
void UpgradeRestoredFile(const QString& databaseFile)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, databaseFile,
                           {QStringLiteral("Restore"), QStringLiteral("ReplaceDatabase")});
    if (!work.TryOpen())
        return;
    MakeDB::UpgradeFile(work.Connection());
}

} // namespace

Problem CheckBackup(const QString& backupFile, const QString& databaseFile,
                    std::error_code* copyFailure)
{
    if (backupFile.isEmpty())
        return Problem::NoBackupFile;
    if (!QFileInfo::exists(backupFile))
        return Problem::BackupMissing;
    if (backupFile.toLower().contains(databaseFile.toLower()) ||
        DatabaseFiles::SameFile(ToPath(backupFile), ToPath(databaseFile)))
        return Problem::SelfRestore;
    DatabaseFiles::TemporaryFile copy(ToPath(databaseFile));
    const Problem problem = CopyAndCheck(backupFile, copy);
    if (problem == Problem::CopyFailed && copyFailure)
        *copyFailure = copy.Failure();
    return problem;
}

void RemoveInterruptedCopies(const QString& databaseFile)
{
    DatabaseFiles::RemoveLeftovers(ToPath(databaseFile).parent_path(),
                                   Backup::DatabaseExtension(databaseFile));
}

QString SafetyCopyPath(const QString& databaseFile)
{
    const QFileInfo info(databaseFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_BeforeRestore.") +
                               info.suffix());
}

bool ReplaceDatabase(const QString& backupFile, const QString& databaseFile,
                     std::error_code* copyFailure, std::error_code* notFlushed)
{
    auto failed = [copyFailure](const std::error_code& reason) {
        if (copyFailure)
            *copyFailure = reason;
        return false;
    };
    const fs::path database = ToPath(databaseFile);
    const fs::path safety = ToPath(SafetyCopyPath(databaseFile));
    std::error_code error;
    const fs::perms permissions = fs::status(database, error).permissions();
    if (error)
        return false;

    DBLib::CloseAllDatabases();
    RemoveInterruptedCopies(databaseFile);
    DatabaseFiles::TemporaryFile copy(database);
    if (CopyAndCheck(backupFile, copy) != Problem::None || !copy.SetPermissions(permissions))
        return failed(copy.Failure());

    // Companions of an earlier safety copy must not meet the new one.
    for (const char* suffix : CompanionSuffixes)
        fs::remove(WithSuffix(safety, suffix), error);
    DatabaseFiles::TemporaryFile kept(safety);
    if (!kept.CopyFrom(database) || !kept.SetPermissions(permissions) || !kept.MoveInto(safety))
        return failed(kept.Failure());

    // A journal beside the database belongs to the file being replaced: it goes with the
    // safety copy, and comes back should the last step fail.
    std::vector<const char*> moved;
    for (const char* suffix : CompanionSuffixes) {
        if (!fs::exists(WithSuffix(database, suffix), error))
            continue;
        fs::rename(WithSuffix(database, suffix), WithSuffix(safety, suffix), error);
        if (error)
            break;
        moved.push_back(suffix);
    }
    if (!error) {
        const bool flushed = copy.MoveInto(database);
        // Once renamed, the backup is the database: the journals stay with the file they belong
        // to, the safety copy.
        if (copy.IsInPlace()) {
            if (!flushed && notFlushed)
                *notFlushed = copy.Failure();
            UpgradeRestoredFile(databaseFile);
            return true;
        }
    }
    for (const char* suffix : moved)
        fs::rename(WithSuffix(safety, suffix), WithSuffix(database, suffix), error);
    return failed(copy.Failure());
}

} // namespace Restore
