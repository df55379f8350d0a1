#include "maintenance/database_checks.h"
#include "maintenance/database_files.h"
#include "maintenance/database_soundness.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace DatabaseInfo {

namespace {

namespace fs = DatabaseFiles::fs;
using DatabaseFiles::ToPath;
using DatabaseSoundness::TableRead;
using Tables = std::map<QString, TableRead>;

const Lib::Origin Origin{QStringLiteral("DatabaseInfo"), QStringLiteral("RepairDatabase")};

// The untouched original, byte for byte, with the database's own rights.
bool KeepCopy(const fs::path& database, const fs::path& copy, fs::perms permissions)
{
    DatabaseFiles::TemporaryFile kept(copy);
    return kept.CopyFrom(database) && kept.SetPermissions(permissions) && kept.MoveInto(copy);
}

// Builds the rebuilt file's indexes anew from its rows (the rebuild copies them as they were,
// damage and all), then checks that it is one of ours, whole and sound, and holds every row
// the original had. A file that passes gets the schema steps it lacks, as a start would give
// them (a failure there is met again, and told, by the next start).
bool FinishAndCheck(const QString& rebuilt, const Tables& before)
{
    DBLib::UnitOfWork work(DBLib::SecondConnection, rebuilt, Origin);
    if (!work.TryOpen())
        return false;
    const int64_t db = work.Connection();
    if (!DBLib::ExecSilently(db, QStringLiteral("reindex")) || !MakeDB::CheckIdentity(db) ||
        !DatabaseSoundness::IsWholeAndSound(db, rebuilt))
        return false;
    const std::optional<Tables> after = DatabaseSoundness::ReadEveryTable(db);
    if (!after || after->size() != before.size())
        return false;
    for (const auto& [name, read] : before) {
        const auto found = after->find(name);
        if (found == after->end() || found->second.rows != read.rows)
            return false;
    }
    MakeDB::UpgradeFile(db);
    return true;
}

} // namespace

QString RepairCopyPath(const QString& databaseFile)
{
    const QFileInfo info(databaseFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("_BeforeRepair.") +
                               info.suffix());
}

RepairResult Repair()
{
    const QString databaseFile = DBLib::Current().Path();
    const fs::path database = ToPath(databaseFile);
    const QString copy = RepairCopyPath(databaseFile);
    DBLib::CloseAllDatabases();
    fs::perms permissions{};
    std::optional<Tables> before;
    DatabaseFiles::TemporaryFile rebuilt(database);
    const QString rebuiltPath = QFile::decodeName(rebuilt.Path().c_str());
    {
        DBLib::UnitOfWork work(Origin);
        if (!work.Open())
            return {RepairOutcome::Failed, QString()};
        before = DatabaseSoundness::ReadEveryTable(work.Connection());
        // Another program holding the file says nothing about the file itself.
        if (DBLib::IsBusy(work.Connection())) {
            work.Report(Languages::Language("Shared", "QueryError"),
                        DBLib::EngineError(work.Connection()));
            return {RepairOutcome::Failed, QString()};
        }
        std::error_code error;
        permissions = fs::status(database, error).permissions();
        if (error || !KeepCopy(database, ToPath(copy), permissions))
            return {RepairOutcome::NoCopy, QString()};
        // A row that cannot be read now cannot be carried into a rebuilt file: the rebuild
        // would lose it.
        if (!before || !DatabaseSoundness::AllReadToTheEnd(*before) || !rebuilt.IsValid())
            return {RepairOutcome::NotRepairable, copy};
        // The rebuild goes to a file of its own: the original stays as it is until the rebuilt
        // file has passed every check.
        if (!DBLib::ExecSilently(work.Connection(), QStringLiteral("vacuum into ?"),
                                 {DBLib::Value::Text(rebuiltPath)}))
            return {RepairOutcome::NotRepairable, copy};
    }
    if (!FinishAndCheck(rebuiltPath, *before))
        return {RepairOutcome::NotRepairable, copy};
    DBLib::CloseAllDatabases();
    if (!rebuilt.SetPermissions(permissions) || !rebuilt.MoveInto(database))
        return {RepairOutcome::NotRepairable, copy};
    return {RepairOutcome::Rebuilt, copy};
}

} // namespace DatabaseInfo
