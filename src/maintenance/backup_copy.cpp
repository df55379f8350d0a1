#include "maintenance/backup_copy.h"
#include "maintenance/database_files.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/program_info.h"
#include "platform/platform.h"

#include <QFile>

#include <sqlite3.h>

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
    if (!Lib::CanWriteToFolder(folder))
        return InputProblem::UnusablePath;
    return InputProblem::None;
}

CopyOutcome CopyDatabase(const QString& databaseFile, const QString& destination)
{
    const auto source = ToPath(databaseFile);
    const auto target = ToPath(destination);
    if (DatabaseFiles::SameFile(source, target))
        return CopyOutcome::SelfDestination;

    DatabaseFiles::RemoveLeftovers(target.parent_path(), DatabaseExtension(databaseFile));
    DatabaseFiles::TemporaryFile copy(target);
    if (!copy.IsValid())
        return CopyOutcome::Failed;
    {
        Connection from(source, SQLITE_OPEN_READONLY);
        Connection to(copy.Path(), SQLITE_OPEN_READWRITE);
        if (!from.Get() || !to.Get())
            return CopyOutcome::Failed;
        sqlite3_backup* backup = sqlite3_backup_init(to.Get(), "main", from.Get(), "main");
        if (!backup)
            return CopyOutcome::Failed;
        const int stepped = sqlite3_backup_step(backup, -1);
        const int finished = sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE || finished != SQLITE_OK)
            return CopyOutcome::Failed;
        const int64_t expected = to.Integer("pragma page_count") * to.Integer("pragma page_size");
        if (!to.Close() || expected <= 0 || FileSize(copy.Path()) != expected)
            return CopyOutcome::Failed;
    }
    if (!copy.MoveInto(target))
        return CopyOutcome::Failed;
    return CopyOutcome::Done;
}

} // namespace Backup
