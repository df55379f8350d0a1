#include "maintenance/database_checks.h"

#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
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

std::optional<std::vector<StrayShareNumber>> StrayShareNumbers()
{
    DBLib::UnitOfWork work({QStringLiteral("DatabaseInfo"), QStringLiteral("CheckDatabase")});
    if (!work.Open())
        return std::nullopt;
    DBLib::Query query(
        work.Connection(),
        QStringLiteral("select s.Date, c.FirstName, c.LastName, sc.InvoiceNumber from "
                       "SessionClients sc join Sessions s on (s.ID = sc.SessionID) left join "
                       "Clients c on (c.ID = sc.ClientID) where sc.InvoiceNumber is not NULL and "
                       "sc.InvoiceNumber <> '' and not %1 order by s.Date, sc.ID")
            .arg(BilledShares::NumberBillsShareSql(QStringLiteral("sc"))));
    std::vector<StrayShareNumber> shares;
    while (query.Next())
        shares.push_back({query.Text("Date"),
                          Crypto::Decode(query.Text("FirstName")) + QLatin1Char(' ') +
                              Crypto::Decode(query.Text("LastName")),
                          query.Text("InvoiceNumber")});
    if (!query.IsValid() || query.Failed()) {
        work.Report(Languages::Language("Shared", "QueryError"), query.Error());
        return std::nullopt;
    }
    return shares;
}

QString StrayShareNumbersText(const std::vector<StrayShareNumber>& shares)
{
    QStringList lines;
    for (const StrayShareNumber& share : shares)
        lines << share.sessionDate + QStringLiteral(", ") + share.client + QStringLiteral(": ") +
                     share.number;
    return Languages::Language("Database", "StrayShareNumbers").arg(Languages::NamedInABox(lines));
}

} // namespace DatabaseInfo
