#include "foundation/billed_shares.h"

#include "foundation/crypto.h"
#include "foundation/lib_db.h"

#include <algorithm>

namespace BilledShares {

namespace {

using DBLib::Value;

QString SessionInvoicedSql(const QString& session)
{
    return QStringLiteral("trim(coalesce(%1.InvoiceDate, '')) <> ''").arg(session);
}

} // namespace

QString NumberBillsShareSql(const QString& share)
{
    // By the invoice-line index: the lines of one invoice, then its header.
    return QStringLiteral("exists (select 1 from InvoiceDetails bd join InvoiceHeaders bh on "
                          "(bh.InvoiceNumber = bd.InvoiceNumber) where bd.InvoiceNumber = "
                          "%1.InvoiceNumber and bd.SessionID = %1.SessionID and bh.ClientID = "
                          "%1.ClientID)")
        .arg(share);
}

QString BilledSql(const QString& share, const QString& session)
{
    return QStringLiteral("(%1 and (%2 or not exists (select 1 from SessionClients bo where "
                          "bo.SessionID = %3.SessionID and %4)))")
        .arg(SessionInvoicedSql(session), NumberBillsShareSql(share), share,
             NumberBillsShareSql(QStringLiteral("bo")));
}

DBLib::Statement RecordSeen()
{
    return {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, (select "
                           "ifnull(max(InvoiceNumber), 0) from InvoiceHeaders)) on conflict "
                           "(KeyStr) do update set ValueStr = excluded.ValueStr"),
            {Value::Text(QString::fromLatin1(SeenKey))}};
}

bool TakeNumbersOfOtherPrints(int64_t connection)
{
    const DBLib::Statement statements[] = {
        // From the sessions not invoiced: few, each found by its shares' index.
        {QStringLiteral("update SessionClients set InvoiceNumber = NULL where SessionID in "
                        "(select ID from Sessions where trim(coalesce(InvoiceDate, '')) = '') and "
                        "InvoiceNumber is not NULL"),
         {}},
        // The invoices numbered after the largest seen, by the invoice-line index.
        {QStringLiteral("update SessionClients set InvoiceNumber = later.Number from (select "
                        "d.SessionID, h.ClientID, max(d.InvoiceNumber) as Number from "
                        "InvoiceDetails d join InvoiceHeaders h on (h.InvoiceNumber = "
                        "d.InvoiceNumber) where d.InvoiceNumber > coalesce((select "
                        "cast(ValueStr as integer) from Settings where KeyStr = ?), 0) group by "
                        "d.SessionID, h.ClientID) as later where later.SessionID = "
                        "SessionClients.SessionID and later.ClientID = SessionClients.ClientID "
                        "and SessionClients.SessionID in (select ID from Sessions where "
                        "trim(coalesce(InvoiceDate, '')) <> '') and not ") +
             NumberBillsShareSql(QStringLiteral("SessionClients")),
         {Value::Text(QString::fromLatin1(SeenKey))}},
        RecordSeen()};
    return std::all_of(std::begin(statements), std::end(statements),
                       [connection](const DBLib::Statement& statement) {
                           return DBLib::ExecSilently(connection, statement.sql, statement.params);
                       });
}

bool Reconcile(int64_t connection)
{
    // Immediate: what is read and written back has no other writer in between.
    if (!DBLib::ExecSilently(connection, QStringLiteral("begin immediate transaction")))
        return false;
    if (TakeNumbersOfOtherPrints(connection) &&
        DBLib::ExecSilently(connection, QStringLiteral("commit transaction")))
        return true;
    DBLib::ExecSilently(connection, QStringLiteral("rollback transaction"));
    return false;
}

std::optional<std::vector<Share>> SharesOf(int64_t connection, int64_t sessionId)
{
    DBLib::Query query(
        connection,
        QStringLiteral("select sc.ClientID, sc.FeeCents, c.FirstName, c.LastName, %1 as Billed, "
                       "case when %2 then sc.InvoiceNumber else 0 end as BilledBy from "
                       "SessionClients sc join Sessions s on (s.ID = sc.SessionID) left join "
                       "Clients c on (c.ID = sc.ClientID) where sc.SessionID = ? order by sc.ID")
            .arg(BilledSql(QStringLiteral("sc"), QStringLiteral("s")),
                 NumberBillsShareSql(QStringLiteral("sc"))),
        {Value::Integer(sessionId)});
    std::vector<Share> shares;
    while (query.Next()) {
        const bool billed = query.Integer("Billed") != 0;
        shares.push_back({query.Integer("ClientID"),
                          Crypto::Decode(query.Text("FirstName")) + QLatin1Char(' ') +
                              Crypto::Decode(query.Text("LastName")),
                          query.Integer("FeeCents"), billed,
                          billed ? query.Integer("BilledBy") : 0});
    }
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return shares;
}

bool PartlyBilled(const std::vector<Share>& shares)
{
    const auto billed = std::count_if(shares.begin(), shares.end(),
                                      [](const Share& share) { return share.billed; });
    return billed > 0 && billed < static_cast<std::ptrdiff_t>(shares.size());
}

std::optional<std::set<int64_t>> SessionsWithOpenShares(int64_t connection, const QString& before)
{
    return DBLib::IdSet(connection,
                        QStringLiteral("select distinct sc.SessionID from SessionClients sc join "
                                       "Sessions s on (s.ID = sc.SessionID) where s.Date < ? and "
                                       "not %1")
                            .arg(BilledSql(QStringLiteral("sc"), QStringLiteral("s"))),
                        {Value::Text(before)});
}

} // namespace BilledShares
