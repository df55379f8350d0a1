#include "invoicing/stale_lines.h"

#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"

#include <QStringList>

namespace Invoicing {

namespace {

// A line is stale when its session is gone (deleted, archived), or when its client has no share
// of the session left unbilled (taken off the session, or billed already, here or by another
// program).
QString StaleLinesSql()
{
    return QStringLiteral(
               "select d.SessionDate, h.ClientFirstName, h.ClientLastName from TempInvoiceDetails "
               "d join TempInvoiceHeaders h on (h.ID = d.InvoiceID) left join Sessions s on (s.ID "
               "= d.SessionID) where h.Date <= ? and (s.ID is null or not exists (select 1 from "
               "SessionClients sc where sc.SessionID = d.SessionID and sc.ClientID = h.ClientID "
               "and not %1)) order by d.SessionDate, h.ID")
        .arg(BilledShares::BilledSql(QStringLiteral("sc"), QStringLiteral("s")));
}

} // namespace

std::optional<std::vector<StaleLine>> StaleLines(int64_t connection, const QString& upTo)
{
    DBLib::Query query(connection, StaleLinesSql(), {DBLib::Value::Text(upTo)});
    std::vector<StaleLine> lines;
    while (query.Next())
        lines.push_back({query.Text("SessionDate"),
                         Crypto::Decode(query.Text("ClientFirstName")) + QLatin1Char(' ') +
                             Crypto::Decode(query.Text("ClientLastName"))});
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return lines;
}

QString StaleLinesText(const std::vector<StaleLine>& lines)
{
    QStringList named;
    for (const StaleLine& line : lines)
        named << line.sessionDate + QStringLiteral(", ") + line.client;
    return Languages::Language("Invoicing", Settings::Current().UseClientNaming != 0
                                                ? "SessionsChangedC"
                                                : "SessionsChangedP")
        .arg(Languages::NamedInABox(named));
}

} // namespace Invoicing
