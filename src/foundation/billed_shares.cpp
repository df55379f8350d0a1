#include "foundation/billed_shares.h"

#include "foundation/crypto.h"
#include "foundation/lib_db.h"

#include <algorithm>
#include <map>
#include <utility>

namespace BilledShares {

namespace {

using DBLib::Value;

// Set by Check DB for the next look of this run.
bool lookAtEveryShare = false;

QString SessionInvoicedSql(const QString& session)
{
    return QStringLiteral("trim(coalesce(%1.InvoiceDate, '')) <> ''").arg(session);
}

QString EmptySql(const QString& share)
{
    return QStringLiteral("(%1.InvoiceNumber is null or %1.InvoiceNumber = '')").arg(share);
}

const QString& LargestInvoiceSql()
{
    static const QString sql =
        QStringLiteral("(select ifnull(max(InvoiceNumber), 0) from InvoiceHeaders)");
    return sql;
}

// A number not empty that bills nothing: of every share, or of those the index of the numbers
// finds, a number outside the stored invoices' (a text sorts after every number) or one that
// two shares hold (a share damaged with another client's invoice, or another session's).
QString DamagedSql(const QString& share, bool everyShare)
{
    if (everyShare)
        return QStringLiteral(
                   "(%1.InvoiceNumber is not null and %1.InvoiceNumber <> '' and not %2)")
            .arg(share, NumberBillsShareSql(share));
    return QStringLiteral("(((%1.InvoiceNumber < 1 or %1.InvoiceNumber > %2) and %1.InvoiceNumber "
                          "<> '') or (%1.InvoiceNumber in (select InvoiceNumber from "
                          "SessionClients where InvoiceNumber is not null group by InvoiceNumber "
                          "having count(*) > 1) and not %3))")
        .arg(share, LargestInvoiceSql(), NumberBillsShareSql(share));
}

// The mark, when the file holds a readable one.
std::optional<int64_t> Mark(int64_t connection)
{
    DBLib::Query row(connection, QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                     {Value::Text(QString::fromLatin1(SeenKey))});
    if (!row.Next())
        return std::nullopt;
    bool number = false;
    const int64_t mark = row.Text(0).trimmed().toLongLong(&number);
    if (!number || mark < 0)
        return std::nullopt;
    return mark;
}

using Taken = std::vector<std::pair<int64_t, int64_t>>; // share ID, invoice number

// The pairs of a query of share IDs and invoice numbers.
std::optional<Taken> Read(DBLib::Query& query)
{
    Taken taken;
    while (query.Next())
        taken.emplace_back(query.Integer(0), query.Integer(1));
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return taken;
}

// Each damaged share with the newest stored invoice that bills it, 0 where none does.
std::optional<Taken> DamagedTaken(int64_t connection, bool everyShare)
{
    // Every line of the sessions concerned, read once: the lines have no index by session.
    DBLib::Query query(
        connection,
        QStringLiteral("with damaged as materialized (select ID, SessionID, ClientID from "
                       "SessionClients sc where %1), billed as materialized (select d.SessionID, "
                       "h.ClientID, max(d.InvoiceNumber) as Number from InvoiceDetails d join "
                       "InvoiceHeaders h on (h.InvoiceNumber = d.InvoiceNumber) where d.SessionID "
                       "in (select SessionID from damaged) group by d.SessionID, h.ClientID) "
                       "select damaged.ID, ifnull(billed.Number, 0) from damaged left join "
                       "billed on (billed.SessionID = damaged.SessionID and billed.ClientID = "
                       "damaged.ClientID)")
            .arg(DamagedSql(QStringLiteral("sc"), everyShare)));
    return Read(query);
}

// Each empty share of an invoiced session with the newest invoice after the mark and after the
// newest that bills another share of its session by number.
std::optional<Taken> EmptyTaken(int64_t connection, int64_t mark)
{
    DBLib::Query query(
        connection,
        QStringLiteral("select sc.ID, later.Number from (select d.SessionID, h.ClientID, "
                       "max(d.InvoiceNumber) as Number from InvoiceDetails d join "
                       "InvoiceHeaders h on (h.InvoiceNumber = d.InvoiceNumber) where "
                       "d.InvoiceNumber > ? group by d.SessionID, h.ClientID) as later join "
                       "SessionClients sc on (sc.SessionID = later.SessionID and sc.ClientID = "
                       "later.ClientID) join Sessions s on (s.ID = sc.SessionID) where %1 and %2 "
                       "and later.Number > coalesce((select max(o.InvoiceNumber) from "
                       "SessionClients o where o.SessionID = sc.SessionID and o.ID <> sc.ID and "
                       "%3), 0)")
            .arg(EmptySql(QStringLiteral("sc")), SessionInvoicedSql(QStringLiteral("s")),
                 NumberBillsShareSql(QStringLiteral("o"))),
        {Value::Integer(mark)});
    return Read(query);
}

bool Write(int64_t connection, const Taken& taken)
{
    for (const auto& [share, number] : taken)
        if (!DBLib::ExecSilently(
                connection,
                QStringLiteral("update SessionClients set InvoiceNumber = ? "
                               "where ID = ?"),
                {number > 0 ? Value::Integer(number) : Value::Null(), Value::Integer(share)}))
            return false;
    return true;
}

bool Exec(int64_t connection, const DBLib::Statement& statement)
{
    return DBLib::ExecSilently(connection, statement.sql, statement.params);
}

// Whether a look would change anything, read without a transaction of its own; nothing on a
// failure.
std::optional<bool> MendsSomething(int64_t connection)
{
    if (lookAtEveryShare)
        return true;
    const std::optional<int64_t> mark = Mark(connection);
    DBLib::Query look(connection,
                      QStringLiteral("select %1, exists (select 1 from SessionClients sc where "
                                     "%2)")
                          .arg(LargestInvoiceSql(), DamagedSql(QStringLiteral("sc"), false)));
    if (!look.Next())
        return std::nullopt;
    return !mark || *mark != look.Integer(0) || look.Integer(1) != 0;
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

QString MayBeOpenSql(const QString& share)
{
    return QStringLiteral("(%1.InvoiceNumber is null or %1.InvoiceNumber < 1 or %1.InvoiceNumber "
                          "> %2)")
        .arg(share, LargestInvoiceSql());
}

DBLib::Statement RecordSeen()
{
    return {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, %1) on conflict "
                           "(KeyStr) do update set ValueStr = excluded.ValueStr")
                .arg(LargestInvoiceSql()),
            {Value::Text(QString::fromLatin1(SeenKey))}};
}

bool TakeNumbersOfOtherPrints(int64_t connection)
{
    const std::optional<int64_t> mark = Mark(connection);
    // Without the mark the index cannot be trusted to find every damaged number.
    const bool everyShare = lookAtEveryShare || !mark;
    // From the sessions not invoiced: few, each found by its shares' index.
    if (!DBLib::ExecSilently(
            connection,
            QStringLiteral("update SessionClients set InvoiceNumber = NULL where SessionID in "
                           "(select ID from Sessions where trim(coalesce(InvoiceDate, '')) = "
                           "'') and InvoiceNumber is not NULL")))
        return false;
    // The damaged ones first: a number they take bounds the empty shares of their session.
    const std::optional<Taken> damaged = DamagedTaken(connection, everyShare);
    if (!damaged || !Write(connection, *damaged))
        return false;
    const std::optional<Taken> empty = EmptyTaken(connection, mark.value_or(0));
    return empty && Write(connection, *empty) && Exec(connection, RecordSeen());
}

bool Reconcile(int64_t connection)
{
    const std::optional<bool> mends = MendsSomething(connection);
    if (!mends)
        return false;
    if (!*mends)
        return true;
    // Immediate: what is read and written back has no other writer in between.
    if (!DBLib::ExecSilently(connection, QStringLiteral("begin immediate transaction")))
        return false;
    if (TakeNumbersOfOtherPrints(connection) &&
        DBLib::ExecSilently(connection, QStringLiteral("commit transaction"))) {
        lookAtEveryShare = false;
        return true;
    }
    DBLib::ExecSilently(connection, QStringLiteral("rollback transaction"));
    return false;
}

void LookAtEveryShare()
{
    lookAtEveryShare = true;
}

std::optional<std::vector<Share>> SharesOf(int64_t connection, int64_t sessionId)
{
    struct Stored {
        Share share;
        bool empty = false;
        bool billsByNumber = false;
    };
    DBLib::Query query(
        connection,
        QStringLiteral("select sc.ClientID, sc.FeeCents, c.FirstName, c.LastName, %1 as "
                       "Invoiced, %2 as Empty, %3 as Bills, sc.InvoiceNumber from "
                       "SessionClients sc join Sessions s on (s.ID = sc.SessionID) left join "
                       "Clients c on (c.ID = sc.ClientID) where sc.SessionID = ? order by sc.ID")
            .arg(SessionInvoicedSql(QStringLiteral("s")), EmptySql(QStringLiteral("sc")),
                 NumberBillsShareSql(QStringLiteral("sc"))),
        {Value::Integer(sessionId)});
    std::vector<Stored> stored;
    bool invoiced = false;
    bool damaged = false;
    bool empty = false;
    while (query.Next()) {
        invoiced = query.Integer("Invoiced") != 0;
        Stored share{{query.Integer("ClientID"),
                      Crypto::Decode(query.Text("FirstName")) + QLatin1Char(' ') +
                          Crypto::Decode(query.Text("LastName")),
                      query.Integer("FeeCents"), false, 0},
                     query.Integer("Empty") != 0,
                     query.Integer("Bills") != 0};
        if (share.billsByNumber)
            share.share.invoiceNumber = query.Integer("InvoiceNumber");
        damaged = damaged || (!share.empty && !share.billsByNumber);
        empty = empty || share.empty;
        stored.push_back(share);
    }
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    std::vector<Share> shares;
    if (!invoiced) {
        for (const Stored& share : stored)
            shares.push_back(share.share);
        return shares;
    }

    // As a look would leave them: the invoices of the session's lines (all of them only for a
    // damaged number, else those after the mark, found by the index) by client, newest first.
    const int64_t mark = Mark(connection).value_or(0);
    std::map<int64_t, std::vector<int64_t>> invoicesOf;
    if (damaged || empty) {
        DBLib::Query lines(connection,
                           QStringLiteral("select h.ClientID, d.InvoiceNumber from InvoiceDetails "
                                          "d join InvoiceHeaders h on (h.InvoiceNumber = "
                                          "d.InvoiceNumber) where d.InvoiceNumber > ? and "
                                          "d.SessionID = ? order by d.InvoiceNumber desc"),
                           {Value::Integer(damaged ? 0 : mark), Value::Integer(sessionId)});
        while (lines.Next())
            invoicesOf[lines.Integer(0)].push_back(lines.Integer(1));
        if (!lines.IsValid() || lines.Failed())
            return std::nullopt;
    }
    const auto newestAfter = [&invoicesOf](int64_t client, int64_t floor) -> int64_t {
        const auto found = invoicesOf.find(client);
        if (found == invoicesOf.end() || found->second.empty() || found->second.front() <= floor)
            return 0;
        return found->second.front();
    };
    for (Stored& share : stored)
        if (!share.empty && !share.billsByNumber)
            share.share.invoiceNumber = newestAfter(share.share.clientId, 0);
    std::vector<int64_t> taken;
    for (const Stored& share : stored) {
        int64_t number = share.share.invoiceNumber;
        if (share.empty) {
            int64_t floor = mark;
            for (const Stored& other : stored)
                if (&other != &share)
                    floor = std::max(floor, other.share.invoiceNumber);
            number = newestAfter(share.share.clientId, floor);
        }
        taken.push_back(number);
    }
    const bool wholly = std::all_of(taken.begin(), taken.end(), [](int64_t n) { return n <= 0; });
    for (size_t i = 0; i < stored.size(); ++i) {
        Share share = stored[i].share;
        share.invoiceNumber = taken[i];
        share.billed = wholly || taken[i] > 0;
        shares.push_back(share);
    }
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
                                       "(not %1 or (%2 and not %3))")
                            .arg(SessionInvoicedSql(QStringLiteral("s")),
                                 MayBeOpenSql(QStringLiteral("sc")),
                                 BilledSql(QStringLiteral("sc"), QStringLiteral("s"))),
                        {Value::Text(before)});
}

std::optional<std::vector<DamagedShare>> DamagedShares(int64_t connection)
{
    DBLib::Query query(
        connection,
        QStringLiteral("select sc.SessionID, sc.ClientID, s.Date, c.FirstName, c.LastName, "
                       "sc.InvoiceNumber, %1 as Invoiced, exists (select 1 from SessionClients o "
                       "where o.SessionID = sc.SessionID and o.ID <> sc.ID and %2) as Others "
                       "from SessionClients sc join Sessions s on (s.ID = sc.SessionID) left join "
                       "Clients c on (c.ID = sc.ClientID) where %3 order by s.Date, sc.ID")
            .arg(SessionInvoicedSql(QStringLiteral("s")), NumberBillsShareSql(QStringLiteral("o")),
                 DamagedSql(QStringLiteral("sc"), true)));
    std::vector<DamagedShare> shares;
    std::vector<std::pair<int64_t, int64_t>> sessionAndClient;
    std::vector<bool> othersBilled;
    while (query.Next()) {
        shares.push_back({query.Text("Date"),
                          Crypto::Decode(query.Text("FirstName")) + QLatin1Char(' ') +
                              Crypto::Decode(query.Text("LastName")),
                          query.Text("InvoiceNumber"), 0, false});
        sessionAndClient.emplace_back(query.Integer("SessionID"), query.Integer("ClientID"));
        othersBilled.push_back(query.Integer("Invoiced") != 0 && query.Integer("Others") != 0);
    }
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    for (size_t i = 0; i < shares.size(); ++i) {
        shares[i].billedBy = DBLib::GetDBInteger(
            connection,
            QStringLiteral("select ifnull(max(d.InvoiceNumber), 0) from InvoiceDetails d join "
                           "InvoiceHeaders h on (h.InvoiceNumber = d.InvoiceNumber) where "
                           "d.SessionID = ? and h.ClientID = ?"),
            0,
            {Value::Integer(sessionAndClient[i].first),
             Value::Integer(sessionAndClient[i].second)});
        if (shares[i].billedBy < 0)
            return std::nullopt;
        shares[i].open = shares[i].billedBy == 0 && othersBilled[i];
    }
    return shares;
}

} // namespace BilledShares
