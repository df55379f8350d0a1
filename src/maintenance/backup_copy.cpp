#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"
#include "maintenance/database_soundness.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/program_info.h"
#include "platform/platform.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

namespace Backup {

namespace {

using DatabaseFiles::FileSize;
using DatabaseFiles::ToPath;

// An engine connection of this file's own, closed when it goes.
class Connection {
public:
    Connection(const DatabaseFiles::fs::path& path, int flags)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db_);
            db_ = nullptr;
        } else {
            sqlite3_busy_timeout(db_, 20000);
        }
    }
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* Get() const { return db_; }
    bool Close()
    {
        sqlite3* db = db_;
        db_ = nullptr;
        return db == nullptr || sqlite3_close(db) == SQLITE_OK;
    }
    int64_t Integer(const char* sql) const
    {
        sqlite3_stmt* statement = nullptr;
        int64_t value = -1;
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

// Why the engine could not write the copy, as the system's error: the engine tells a full disk
// by its own code alone.
std::error_code EngineFailure(const Connection& connection, int result)
{
    if (result == SQLITE_FULL)
        return std::error_code(ENOSPC, std::generic_category());
    const int error = connection.Get() ? sqlite3_system_errno(connection.Get()) : 0;
    return error != 0 ? std::error_code(error, std::generic_category()) : std::error_code();
}

} // namespace

bool HasInvalidCharacter(const QString& name)
{
    for (const QChar c : name)
        if (c.unicode() < 32 || QStringLiteral("\"*/:<>?\\|").contains(c))
            return true;
    return false;
}

QString DatabaseExtension(const QString& databaseFile)
{
    const qsizetype dot = databaseFile.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : databaseFile.mid(dot + 1);
}

QString SuggestFilename()
{
    return ProgramInfo().ProductName + QLatin1Char('_') + Languages::Language("Shared", "Backup") +
           QLatin1Char('_') + Platform::Today().toString(QStringLiteral("yyyy-MM-dd")) +
           QLatin1Char('.') + DatabaseExtension(DBLib::Current().Path());
}

QString WithDatabaseExtension(const QString& fileName, const QString& databaseFile)
{
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('.')))
        return fileName;
    return fileName + QLatin1Char('.') + DatabaseExtension(databaseFile);
}

InputProblem CheckInput(const QString& folder, const QString& fileName, const QString& databaseFile)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return InputProblem::MissingData;
    if (HasInvalidCharacter(fileName))
        return InputProblem::InvalidChars;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 ||
        fileName.mid(dot + 1).compare(DatabaseExtension(databaseFile), Qt::CaseInsensitive) != 0)
        return InputProblem::WrongExtension;
    // A drive or stick that was removed is told as such, not as missing rights.
    if (!QFileInfo(folder).isDir())
        return InputProblem::FolderMissing;
    if (!Lib::CanWriteToFolder(folder))
        return InputProblem::UnusablePath;
    return InputProblem::None;
}

CopyOutcome CopyDatabase(const QString& databaseFile, const QString& destination,
                         std::error_code* failure)
{
    const auto source = ToPath(databaseFile);
    const auto target = ToPath(destination);
    if (DatabaseFiles::SameFile(source, target))
        return CopyOutcome::SelfDestination;
    auto failed = [failure](const std::error_code& reason) {
        if (failure)
            *failure = reason;
        return CopyOutcome::Failed;
    };

    DatabaseFiles::RemoveLeftovers(target.parent_path(), DatabaseExtension(databaseFile));
    DatabaseFiles::TemporaryFile copy(target);
    if (!copy.IsValid())
        return failed(copy.Failure());
    {
        Connection from(source, SQLITE_OPEN_READONLY);
        Connection to(copy.Path(), SQLITE_OPEN_READWRITE);
        if (!from.Get() || !to.Get())
            return failed({});
        sqlite3_backup* backup = sqlite3_backup_init(to.Get(), "main", from.Get(), "main");
        if (!backup)
            return failed(EngineFailure(to, sqlite3_errcode(to.Get())));
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE)
            return failed(EngineFailure(to, stepped));
        if (finished != SQLITE_OK)
            return failed(EngineFailure(to, finished));
        const int64_t expected = to.Integer("pragma page_count") * to.Integer("pragma page_size");
        if (!to.Close() || expected <= 0 || FileSize(copy.Path()) != expected)
            return failed({});
    }
    // The engine copies pages as they are: a page damaged in the database is damaged in the copy,
    // which a restore would refuse. Such a copy must not take the place of a sound earlier one.
    const bool restorable =
        DatabaseSoundness::CheckRestorable(QFile::decodeName(copy.Path().c_str())) ==
        DatabaseSoundness::Verdict::Usable;
    // What the check's connection may have left beside the copy (a file whose header says
    // write-ahead log gets an empty log and index) is no part of it.
    copy.RemoveJournals();
    if (!restorable)
        return CopyOutcome::Damaged;
    if (!copy.MoveInto(target))
        return failed(copy.Failure());
    return CopyOutcome::Done;
}

} // namespace Backup
