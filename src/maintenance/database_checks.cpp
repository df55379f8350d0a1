#include "maintenance/database_checks.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"

namespace DatabaseInfo {

namespace {

// The database in use, open for one action and closed however it ends.
class OpenDatabase {
public:
    explicit OpenDatabase(const char* procedure, int line)
        : open_(DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile))
    {
        if (!open_)
            Lib::ReportError(Languages::Language("Shared", "DBOpenError"), AppState.DatabaseFile,
                             QStringLiteral("DatabaseInfo"), QString::fromLatin1(procedure), line,
                             0, 1);
    }
    ~OpenDatabase() { DBLib::CloseDatabase(AppState.DatabaseNumber); }
    OpenDatabase(const OpenDatabase&) = delete;
    OpenDatabase& operator=(const OpenDatabase&) = delete;
    bool IsOpen() const { return open_; }

private:
    bool open_;
};

} // namespace

std::optional<QString> IntegrityCheck()
{
    const OpenDatabase database("CheckDatabase", __LINE__);
    if (!database.IsOpen())
        return std::nullopt;
    DBLib::Query query(AppState.DatabaseNumber, QStringLiteral("pragma integrity_check"));
    if (query.Next())
        return query.Text(0);
    Lib::ReportError(Languages::Language("Shared", "QueryError"), query.Error(),
                     QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase"), __LINE__, 0,
                     1);
    return std::nullopt;
}

bool Rebuild()
{
    const OpenDatabase database("RepairDatabase", __LINE__);
    return database.IsOpen() &&
           DBLib::DBExec(AppState.DatabaseNumber, QStringLiteral("vacuum")) >= 0;
}

} // namespace DatabaseInfo
