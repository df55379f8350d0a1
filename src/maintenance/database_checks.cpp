#include "maintenance/database_checks.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"

namespace DatabaseInfo {

std::optional<QString> IntegrityCheck()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    DBLib::Query query(work.Connection(), QStringLiteral("pragma integrity_check"));
    if (query.Next())
        return query.Text("integrity_check");
    work.Report(Languages::Language("Shared", "QueryError"), query.Error());
    return std::nullopt;
}

} // namespace DatabaseInfo
