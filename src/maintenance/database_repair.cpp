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

#include <sqlite3.h>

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

// The pragma's number, read without a box of its own (a lock held elsewhere is told once, by
// the repair); -1 when it could not be read.
int64_t PragmaNumber(int64_t connection, const char* pragma)
{
    DBLib::Query query(connection, QStringLiteral("pragma %1").arg(QLatin1String(pragma)));
    return query.Next() ? query.Integer(0) : -1;
}

enum class Hold { Held, Changed, Replaced, Busy, Failed };

// From here until the connection closes the file is the repair's alone, while no other
// connection has committed since the repair first looked (`seen`, the connection's data
// version): what it rebuilt from is then what the file holds. Otherwise nothing is held.
Hold HoldUnchanged(int64_t connection, int64_t seen)
{
    const auto exec = [connection](const QString& sql) {
        return DBLib::ExecSilently(connection, sql);
    };
    // The lock first, in the usual locking mode: while it waits for another connection's write,
    // it holds nothing between its tries, so that write can commit. Set before, the exclusive
    // mode would keep the read lock of the first try, which the write's commit waits for: each
    // would wait for the other until both fail.
    if (!exec(QStringLiteral("begin exclusive transaction")))
        return DBLib::IsBusy(connection) ? Hold::Busy : Hold::Failed;
    if (!exec(QStringLiteral("pragma locking_mode = exclusive"))) {
        exec(QStringLiteral("rollback transaction"));
        return Hold::Failed;
    }
    // The lock waited for may be that of a restore, which has put another file in place of the
    // one read by then: the rebuild is of the file gone.
    if (DBLib::FileReplaced(connection)) {
        exec(QStringLiteral("rollback transaction"));
        DBLib::RecordReplaced(connection);
        return Hold::Replaced;
    }
    const int64_t now = PragmaNumber(connection, "data_version");
    const int64_t version = PragmaNumber(connection, "user_version");
    // A write, of what stands, keeps the exclusive lock past the commit (the locking mode): the
    // copy into the file needs it held and no transaction of the connection open.
    if (now == seen && version >= 0 &&
        exec(QStringLiteral("pragma user_version = %1").arg(version)) &&
        exec(QStringLiteral("commit transaction")))
        return Hold::Held;
    exec(QStringLiteral("rollback transaction"));
    return now >= 0 && now != seen ? Hold::Changed : Hold::Failed;
}

// The rebuilt file's pages copied into the database on the connection that holds it, in one
// step of the engine's: whoever has the file open reads the rebuilt one next, and nobody's
// open file is replaced under it.
bool CopyInto(int64_t connection, const QString& rebuilt)
{
    sqlite3* from = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(rebuilt).constData(), &from,
                                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    sqlite3_backup* backup =
        opened ? sqlite3_backup_init(DBLib::Handle(connection), "main", from, "main") : nullptr;
    const bool copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
    const bool finished = backup && sqlite3_backup_finish(backup) == SQLITE_OK;
    sqlite3_close(from);
    return copied && finished;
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
    DatabaseFiles::TemporaryFile rebuilt(database);
    const QString rebuiltPath = QFile::decodeName(rebuilt.Path().c_str());
    DBLib::UnitOfWork work(Origin);
    if (!work.Open())
        return {RepairOutcome::Failed, QString()};
    const int64_t db = work.Connection();
    // What other connections commit from here on, the rebuild does not hold.
    const int64_t seen = PragmaNumber(db, "data_version");
    const std::optional<Tables> before = DatabaseSoundness::ReadEveryTable(db);
    // Another program holding the file says nothing about the file itself.
    if (DBLib::IsBusy(db))
        return {RepairOutcome::FileKeptBusy, QString()};
    std::error_code error;
    const fs::perms permissions = fs::status(database, error).permissions();
    if (error || !KeepCopy(database, ToPath(copy), permissions))
        return {RepairOutcome::NoCopy, QString()};
    // A row that cannot be read now cannot be carried into a rebuilt file: the rebuild would lose
    // it.
    if (seen < 0 || !before || !DatabaseSoundness::AllReadToTheEnd(*before) || !rebuilt.IsValid())
        return {RepairOutcome::NotRepairable, copy};
    // A look at the file that failed: another program held it, or the file cannot be rebuilt.
    const auto untouched = [&]() -> RepairResult {
        return {DBLib::IsBusy(db) ? RepairOutcome::FileKeptBusy : RepairOutcome::NotRepairable,
                copy};
    };
    // The rebuild goes to a file of its own: the original stays as it is until the rebuilt file
    // has passed every check, and is then written with its pages while no other connection may
    // read or write it.
    if (!DBLib::ExecSilently(db, QStringLiteral("vacuum into ?"),
                             {DBLib::Value::Text(rebuiltPath)}))
        return untouched();
    // A change stored since the tables were read is in the rebuilt file but not in their counts:
    // the counts would take it for a row gained or lost.
    const int64_t rebuiltAt = PragmaNumber(db, "data_version");
    if (rebuiltAt < 0)
        return untouched();
    if (rebuiltAt != seen)
        return {RepairOutcome::ChangedMeanwhile, copy};
    if (!FinishAndCheck(rebuiltPath, *before))
        return {RepairOutcome::NotRepairable, copy};
    switch (HoldUnchanged(db, seen)) {
    case Hold::Held:
        break;
    case Hold::Changed:
        return {RepairOutcome::ChangedMeanwhile, copy};
    case Hold::Replaced:
        DBLib::TellReplaced(Languages::Language("Database", "RepairRestoredMeanwhile"));
        return {RepairOutcome::RestoredMeanwhile, copy};
    case Hold::Busy:
        return {RepairOutcome::FileKeptBusy, copy};
    case Hold::Failed:
        return untouched();
    }
    if (!CopyInto(db, rebuiltPath))
        return {RepairOutcome::NotRepairable, copy};
    return {RepairOutcome::Rebuilt, copy};
}

} // namespace DatabaseInfo
