/*
 * Reads TempInvoiceDetails and Sessions to tell which sessions sit on prepared invoices and what
 * such a line bills from its session. Each function returns nothing when its query cannot be read,
 * so callers can tell a read failure from an empty or false answer. Billed values can be compared
 * with ==, which is why their client lists are sorted.
 */
#include "foundation/prepared_sessions.h"

#include "foundation/lib_db.h"

#include <algorithm>
#include <cstdlib>

namespace PreparedSessions {

using DBLib::Value;

std::optional<bool> IsOnPreparedInvoice(int64_t connection, int64_t sessionId)
{
    DBLib::Query query(connection,
                       QStringLiteral("select 1 from TempInvoiceDetails where SessionID = ? "
                                      "limit 1"),
                       {Value::Integer(sessionId)});
    // found is taken before the validity check; a failed or invalid query then overrides it with
    // nothing.
    const bool found = query.Next();
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return found;
}

std::optional<std::set<int64_t>> OnPreparedInvoices(int64_t connection)
{
    return DBLib::IdSet(connection,
                        QStringLiteral("select distinct SessionID from TempInvoiceDetails"));
}

std::optional<Billed> StoredBilled(int64_t connection, int64_t sessionId)
{
    DBLib::Query session(connection,
                         QStringLiteral("select Date, StartMinutes, EndMinutes, SessionTypeID "
                                        "from Sessions where ID = ?"),
                         {Value::Integer(sessionId)});
    // A missing session and a failed read both give nothing here.
    if (!session.Next())
        return std::nullopt;
    Billed billed;
    billed.date = session.Text("Date");
    // The difference is made absolute, so start 600 and end 540 still give 60 minutes.
    billed.minutes = std::llabs(session.Integer("EndMinutes") - session.Integer("StartMinutes"));
    billed.sessionTypeId = session.Integer("SessionTypeID");
    DBLib::Query clients(connection,
                         QStringLiteral("select ClientID, FeeCents from SessionClients where "
                                        "SessionID = ?"),
                         {Value::Integer(sessionId)});
    while (clients.Next())
        billed.clients.emplace_back(clients.Integer("ClientID"), clients.Integer("FeeCents"));
    if (!clients.IsValid() || clients.Failed())
        return std::nullopt;
    // Sorting by (client, fee) removes any dependence on row order, so two reads of an unchanged
    // session compare equal.
    std::sort(billed.clients.begin(), billed.clients.end());
    return billed;
}

} // namespace PreparedSessions
