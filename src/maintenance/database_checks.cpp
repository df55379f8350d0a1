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

std::optional<std::vector<BilledShares::StrayShare>> StrayShareNumbers()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    std::optional<std::vector<BilledShares::StrayShare>> shares =
        BilledShares::StrayShares(work.Connection());
    if (!shares)
        work.Report(Languages::Language("Shared", "QueryError"),
                    DBLib::EngineError(work.Connection()));
    return shares;
}

QString StrayShareNumbersText(const std::vector<BilledShares::StrayShare>& shares)
{
    using Next = BilledShares::StrayShare::Next;
    QStringList lines;
    for (const BilledShares::StrayShare& share : shares) {
        QString line = share.sessionDate + QStringLiteral(", ") + share.client;
        if (!share.number.isEmpty())
            line += QStringLiteral(": ") + share.number;
        const QString invoice = QString::number(share.invoice);
        switch (share.next) {
        case Next::TakesInvoice:
            lines << Languages::Language("Database", "StrayShareBilledBy").arg(line, invoice);
            break;
        case Next::Billed:
            lines << Languages::Language("Database", "StrayShareWhole").arg(line);
            break;
        case Next::Prepared:
            lines << Languages::Language("Database", "StrayShareOpen").arg(line);
            break;
        case Next::SessionNotInvoiced:
            lines << Languages::Language("Database", "StrayShareNotInvoiced").arg(line);
            break;
        case Next::PreparedAgain:
            lines << Languages::Language("Database", "StrayShareBilledAgain").arg(line, invoice);
            break;
        }
    }
    return Languages::Language("Database", "StrayShareNumbers").arg(Languages::NamedInABox(lines));
}

} // namespace DatabaseInfo
