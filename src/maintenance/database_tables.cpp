#include "maintenance/database_tables.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"

#include <optional>

namespace DatabaseInfo {
namespace {

// The name as an SQL identifier (the names come from the file itself).
QString QuotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// A table's description is the text Info<Table> of the group of the window that keeps the
// table (the database window's own group for the tables no window keeps). A table that no group
// describes is reported as any missing text is.
QString Description(const QString& table)
{
    const QString key = QStringLiteral("Info") + table;
    if (std::optional<QString> text = Languages::FindInAnyGroup(key))
        return *text;
    return Languages::Language("Database", key);
}

} // namespace

bool LoadTableList(std::vector<DatabaseTableEntry>& tables)
{
    using Languages::Language;
    tables.clear();
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return false;
    const int64_t db = work.Connection();
    {
        DBLib::Query query(db, QStringLiteral("select tbl_name as 'tn' from sqlite_master "
                                              "where type = 'table' and lower(tbl_name) not like "
                                              "'sqlite_%' order by lower(tbl_name)"));
        while (query.Next()) {
            const QString name = query.Text("tn");
            tables.push_back({name, QString(), Description(name)});
        }
        if (query.Failed()) {
            work.Report(Language("Shared", "QueryError"), query.Error());
            tables.clear();
            return false;
        }
    }
    for (DatabaseTableEntry& table : tables)
        table.RecordCount = QString::number(DBLib::GetDBInteger(
            db,
            QStringLiteral("select count(*) as RecordCount from ") + QuotedName(table.TableName),
            0));
    return true;
}

} // namespace DatabaseInfo
