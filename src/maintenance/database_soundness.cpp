/*
 * Judges a database file by reading all of it. ReadEveryTable lists the tables from sqlite_master
 * and reads each one with ReadTable. IsWholeAndSound puts a size check and the full integrity
 * check before that read. CheckRestorable opens a file read-only and turns these checks and the
 * program's identity check into a Verdict.
 */
#include "maintenance/database_soundness.h"
#include "maintenance/database_files.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <vector>

namespace DatabaseSoundness {

namespace {

// Doubles every double quote and wraps the name, so a"b becomes "a""b": any name read from the
// file stays a single identifier.
QString QuotedName(QString name)
{
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

TableRead ReadTable(int64_t connection, const QString& table)
{
    TableRead read;
    DBLib::Query query(connection, QStringLiteral("select * from ") + QuotedName(table));
    while (query.Next()) {
        // Every column, so that long texts are followed to their last overflow page.
        for (const QString& column : query.ColumnNames())
            static_cast<void>(query.Utf8(column));
        ++read.rows;
    }
    // Rows read before a failure still count; toTheEnd tells a real end from a stop at an error.
    read.toTheEnd = query.IsValid() && !query.Failed();
    return read;
}

int64_t Pragma(int64_t connection, const char* name)
{
    DBLib::Query query(connection, QStringLiteral("pragma ") + QLatin1String(name));
    const QString column = QLatin1String(name);
    // A missing row or a null value gives -1, which IsWholeAndSound treats as a failure.
    return query.Next() && !query.IsNull(column) ? query.Integer(column) : -1;
}

bool IntegrityCheckPasses(int64_t connection)
{
    DBLib::Query check(connection, QStringLiteral("pragma integrity_check"));
    // Passes only on exactly one row reading "ok"; any problem the engine finds shows as other
    // rows.
    return check.Next() && check.Text("integrity_check") == QLatin1String("ok") && !check.Next() &&
           !check.Failed();
}

} // namespace

std::optional<std::map<QString, TableRead>> ReadEveryTable(int64_t connection)
{
    std::vector<QString> names;
    {
        // The list query lives in its own block, so it is finished before any table is read.
        DBLib::Query list(connection,
                          QStringLiteral("select name from sqlite_master where type = 'table'"));
        while (list.Next())
            names.push_back(list.Text("name"));
        if (!list.IsValid() || list.Failed())
            return std::nullopt;
    }
    std::map<QString, TableRead> tables;
    for (const QString& name : names)
        tables[name] = ReadTable(connection, name);
    return tables;
}

bool AllReadToTheEnd(const std::map<QString, TableRead>& tables)
{
    for (const auto& [name, read] : tables)
        if (!read.toTheEnd)
            return false;
    return true;
}

bool IsWholeAndSound(int64_t connection, const QString& path)
{
    const int64_t pages = Pragma(connection, "page_count");
    const int64_t pageSize = Pragma(connection, "page_size");
    // For example, 250 pages of 4096 bytes must be exactly 1024000 bytes on disk. A file cut
    // short, or one with bytes past its last page, fails.
    if (pages <= 0 || pageSize <= 0 ||
        DatabaseFiles::FileSize(DatabaseFiles::ToPath(path)) != pages * pageSize)
        return false;
    if (!IntegrityCheckPasses(connection))
        return false;
    const auto tables = ReadEveryTable(connection);
    return tables && AllReadToTheEnd(*tables);
}

Verdict CheckRestorable(const QString& path)
{
    DBLib::UnitOfWork work(DBLib::MainConnection, path,
                           {QStringLiteral("DatabaseSoundness"), QStringLiteral("CheckRestorable")},
                           DBLib::UnitOfWork::Opening::ReadOnly);
    if (!work.TryOpen())
        return Verdict::CannotOpen;
    const int64_t db = work.Connection();
    if (!IsWholeAndSound(db, path))
        return Verdict::Invalid;
    // A file that fails the identity check may still be a later version of the program's database;
    // anything else is Invalid.
    if (MakeDB::CheckIdentity(db))
        return Verdict::Usable;
    return MakeDB::IsOfALaterVersion(db) ? Verdict::NewerVersion : Verdict::Invalid;
}

} // namespace DatabaseSoundness
