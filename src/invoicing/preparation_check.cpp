/*
 * Tells whether what a preparation read still holds once its write transaction has begun.
 * StillOpen first compares the largest stored invoice number with the one read earlier, then
 * counts how many of the prepared shares are still unbilled.
 */
#include "invoicing/preparation_check.h"

#include "foundation/billed_shares.h"
#include "foundation/lib_db.h"
#include "foundation/number_list.h"

#include <QString>

namespace Invoicing {

namespace {

// ifnull makes an empty table read as 0, so the first invoice compares against 0.
const char* const LargestSql = "select ifnull(max(InvoiceNumber), 0) from InvoiceHeaders";

} // namespace

int64_t LargestInvoiceNumber(int64_t connection)
{
    return DBLib::GetDBInteger(connection, QLatin1String(LargestSql), 0);
}

std::optional<bool> StillOpen(int64_t connection, int64_t largest,
                              const std::vector<int64_t>& shares)
{
    DBLib::Query last(connection, QLatin1String(LargestSql));
    if (!last.Next() || last.Failed())
        return std::nullopt;
    // Any invoice stored meanwhile raises the largest number, and nothing is stored.
    if (last.Integer(0) != largest)
        return false;
    if (shares.empty())
        return true;
    DBLib::Query open(
        connection,
        QStringLiteral("select count(*) from json_each(?) n join SessionClients sc on (sc.ID = "
                       "n.value) join Sessions s on (s.ID = sc.SessionID) where not %1")
            .arg(BilledShares::BilledSql(QStringLiteral("sc"), QStringLiteral("s"))),
        {DBLib::NumberList(shares)});
    if (!open.Next() || open.Failed())
        return std::nullopt;
    // Each share ID must join its session and still be unbilled. For example, with 3 shares of
    // which one is billed or deleted, the count is 2, which is not 3, so the result is false.
    return open.Integer(0) == static_cast<int64_t>(shares.size());
}

} // namespace Invoicing
