#include "maintenance/database_checks.h"

#include "foundation/billed_shares.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"

#include <QStringList>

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

std::optional<std::vector<BilledShares::DamagedShare>> StrayShareNumbers()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    std::optional<std::vector<BilledShares::DamagedShare>> shares =
        BilledShares::DamagedShares(work.Connection());
    if (!shares) {
        work.Report(Languages::Language("Shared", "QueryError"),
                    DBLib::EngineError(work.Connection()));
        return std::nullopt;
    }
    // The index of the numbers finds not every one of them: the next look reads every share.
    if (!shares->empty())
        BilledShares::LookAtEveryShare();
    return shares;
}

QString StrayShareNumbersText(const std::vector<BilledShares::DamagedShare>& shares)
{
    QStringList lines;
    for (const BilledShares::DamagedShare& share : shares) {
        const QString line = share.sessionDate + QStringLiteral(", ") + share.client +
                             QStringLiteral(": ") + share.number;
        if (share.billedBy > 0)
            lines << Languages::Language("Database", "StrayShareBilledBy")
                         .arg(line, QString::number(share.billedBy));
        else
            lines << Languages::Language("Database",
                                         share.open ? "StrayShareOpen" : "StrayShareWhole")
                         .arg(line);
    }
    return Languages::Language("Database", "StrayShareNumbers").arg(Languages::NamedInABox(lines));
}

} // namespace DatabaseInfo
