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

// Opens the file read-only and checks the whole file, then its identity; the connection is
// closed after. A damaged file is refused by the first check, silently: the identity check's
// boxes would tell the engine's words for it.
Problem CheckFile(const QString& path)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, path,
                           {QStringLiteral("Restore"), QStringLiteral("CheckBackup")},
                           DBLib::UnitOfWork::Opening::ReadOnly);
    if (!work.TryOpen())
        return Problem::CannotOpen;
    const int64_t db = work.Connection();
    const bool sound = DatabaseSoundness::IsWholeAndSound(db, path) && MakeDB::CheckIdentity(db);
    return sound ? Problem::None : Problem::InvalidDB;
}

fs::path WithSuffix(const fs::path& path, const char* suffix)
{
    return fs::path(path.string() + suffix);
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

Problem CheckBackup(const QString& backupFile, const QString& databaseFile)
{
    if (backupFile.isEmpty())
        return Problem::NoBackupFile;
    if (!QFileInfo::exists(backupFile))
        return Problem::BackupMissing;
    if (backupFile.toLower().contains(databaseFile.toLower()) ||
        DatabaseFiles::SameFile(ToPath(backupFile), ToPath(databaseFile)))
        return Problem::SelfRestore;
    return CheckFile(backupFile);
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

bool ReplaceDatabase(const QString& backupFile, const QString& databaseFile)
{
    const fs::path database = ToPath(databaseFile);
    const fs::path safety = ToPath(SafetyCopyPath(databaseFile));
    std::error_code error;
    const fs::perms permissions = fs::status(database, error).permissions();
    if (error)
        return false;

    DBLib::CloseAllDatabases();
    RemoveInterruptedCopies(databaseFile);
    DatabaseFiles::TemporaryFile copy(database);
    if (!copy.CopyFrom(ToPath(backupFile)) ||
        DatabaseFiles::FileSize(copy.Path()) != DatabaseFiles::FileSize(ToPath(backupFile)) ||
        CheckFile(QFile::decodeName(copy.Path().c_str())) != Problem::None ||
        !copy.SetPermissions(permissions))
        return false;

    // Companions of an earlier safety copy must not meet the new one.
    for (const char* suffix : CompanionSuffixes)
        fs::remove(WithSuffix(safety, suffix), error);
    DatabaseFiles::TemporaryFile kept(safety);
    if (!kept.CopyFrom(database) || !kept.SetPermissions(permissions) || !kept.MoveInto(safety))
        return false;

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
    if (!error && copy.MoveInto(database)) {
        UpgradeRestoredFile(databaseFile);
        return true;
    }
    for (const char* suffix : moved)
        fs::rename(WithSuffix(safety, suffix), WithSuffix(database, suffix), error);
    return false;
}

} // namespace Restore
