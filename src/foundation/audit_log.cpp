/*
 * Records a saved edit's changed columns as AuditLog rows and reads one record's history back.
 * WriteChanges writes into the caller's open unit of work and stops at the first failed row.
 * LoadAuditRecords opens its own unit, runs one join query and reports query errors through that
 * unit.
 */
#include "foundation/audit_log.h"

#include "foundation/audit_record.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/user.h"

namespace Audit {

bool WriteChanges(DBLib::UnitOfWork& work, const QString& tableName, int64_t recordId,
                  const std::vector<ColumnChange>& changes)
{
    // Taken once before the loop, so every row of one save shares the same timestamp.
    const QString timestamp = Lib::NowTimestamp();
    for (const ColumnChange& change : changes) {
        // A column with no AuditColumns ID is skipped without failing, so an empty change list
        // returns true.
        if (DBLib::AuditColumnID(tableName, change.column) < 1)
            continue;
        // Rows written before a failure stay in the unit's transaction; returning false leaves the
        // caller to roll them all back.
        if (!work.IsOpen() ||
            !DBLib::WriteAuditLog(recordId, tableName, change.column, change.oldValue,
                                  change.newValue, timestamp, Users::Current()))
            return false;
    }
    return true;
}

std::vector<AuditRecord> LoadAuditRecords(const QString& module, const QString& tableName,
                                          int64_t recordId)
{
    std::vector<AuditRecord> records;
    // Returns before any connection is opened.
    if (recordId < 0)
        return records;
    DBLib::UnitOfWork work({module, QStringLiteral("LoadAuditRecords")});
    if (!work.Open())
        return records;
    {
        // Both sides are lower-cased, so "Clients" matches a stored "clients".
        DBLib::Query query(
            work.Connection(),
            QStringLiteral("select L.ID, L.AuditColumnID, L.Timestamp, L.User, L.OldContent, "
                           "L.NewContent, C.TableName, C.ColumnName "
                           "from AuditLog L join AuditColumns C on (L.AuditColumnID = C.ID) "
                           "where lower(C.TableName) = ? and L.DataRecordID = ? "
                           "order by L.Timestamp"),
            {DBLib::Value::Text(tableName.toLower()), DBLib::Value::Integer(recordId)});
        if (!query.IsValid()) {
            work.Report(Languages::Language("Shared", "QueryError"), QString());
        } else {
            while (query.Next()) {
                AuditRecord record;
                record.ID = query.Integer("ID");
                record.AuditColumnID = query.Integer("AuditColumnID");
                record.Timestamp = query.Text("Timestamp");
                record.User = query.Text("User");
                record.OldContent = query.Text("OldContent");
                record.NewContent = query.Text("NewContent");
                record.TableName = query.Text("TableName");
                record.ColumnName = query.Text("ColumnName");
                records.push_back(std::move(record));
            }
            // Checked after the loop so an error partway through is still reported; the rows read
            // before it are returned.
            if (query.Failed())
                work.Report(Languages::Language("Shared", "QueryError"), QString());
        }
    }
    return records;
}

} // namespace Audit
