#include "foundation/audit_log.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"

namespace Audit {

namespace {

void ReportOpenFailure(const QString& module, const char* procedure, int line)
{
    Lib::ReportError(Languages::Language("Shared", "DBOpenError"), AppState.DatabaseFile, module,
                     QLatin1String(procedure), line, 0, 1);
}

} // namespace

bool WriteChanges(const QString& module, const QString& tableName, int64_t recordId,
                  const std::vector<ColumnChange>& changes)
{
    const QString timestamp = Lib::NowTimestamp();
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure(module, "LogChanges", __LINE__);
        return false;
    }
    // A failure of one row is shown by the writer; the other columns are still written.
    for (const ColumnChange& change : changes)
        DBLib::WriteAuditLog(recordId, tableName, change.column, change.oldValue, change.newValue,
                             timestamp, AppState.CurrentUser);
    DBLib::CloseDatabase(AppState.DatabaseNumber);
    return true;
}

void LoadAuditRecords(const QString& module, const QString& tableName, int64_t recordId)
{
    AuditRecords.clear();
    if (recordId < 0)
        return;
    if (!DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile)) {
        ReportOpenFailure(module, "LoadAuditRecords", __LINE__);
        return;
    }
    {
        DBLib::Query query(
            AppState.DatabaseNumber,
            QStringLiteral("select L.ID, L.AuditColumnID, L.Timestamp, L.User, L.OldContent, "
                           "L.NewContent, C.TableName, C.ColumnName "
                           "from AuditLog L join AuditColumns C on (L.AuditColumnID = C.ID) "
                           "where lower(C.TableName) = ? and L.DataRecordID = ? "
                           "order by L.Timestamp"),
            {DBLib::Value::Text(tableName.toLower()), DBLib::Value::Integer(recordId)});
        if (!query.IsValid()) {
            Lib::ReportError(Languages::Language("Shared", "QueryError"), QString(), module,
                             QStringLiteral("LoadAuditRecords"), __LINE__, 0, 1);
        } else {
            while (query.Next()) {
                AuditRecord record;
                record.ID = query.Integer(0);
                record.AuditColumnID = query.Integer(1);
                record.Timestamp = query.Text(2);
                record.User = query.Text(3);
                record.OldContent = query.Text(4);
                record.NewContent = query.Text(5);
                record.TableName = query.Text(6);
                record.ColumnName = query.Text(7);
                AuditRecords.push_back(std::move(record));
            }
            if (query.Failed())
                Lib::ReportError(Languages::Language("Shared", "QueryError"), QString(), module,
                                 QStringLiteral("LoadAuditRecords"), __LINE__, 0, 1);
        }
    }
    DBLib::CloseDatabase(AppState.DatabaseNumber);
}

} // namespace Audit
