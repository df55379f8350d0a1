#include "foundation/billed_shares.h"

#include "foundation/crypto.h"
#include "foundation/lib_db.h"
#include "foundation/number_list.h"

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

namespace BilledShares {

namespace {

using DBLib::Value;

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

// The mark, when the file holds one this program can have written: a number no larger than the
// largest stored invoice. Any other counts as none.
std::optional<int64_t> Mark(int64_t connection)
{
    DBLib::Query row(connection,
                     QStringLiteral("select ValueStr as Mark, %1 as Largest from Settings where "
                                    "KeyStr = ?")
                         .arg(LargestInvoiceSql()),
                     {Value::Text(QString::fromLatin1(SeenKey))});
    if (!row.Next())
        return std::nullopt;
    bool number = false;
    const int64_t mark = row.Text(QStringLiteral("Mark")).trimmed().toLongLong(&number);
    if (!number || mark < 0 || mark > row.Integer(QStringLiteral("Largest")))
        return std::nullopt;
    return mark;
}

// The count of what other connections wrote to the file, as this connection last saw it; nothing
// when it cannot be read.
std::optional<int64_t> DataVersion(int64_t connection)
{
    DBLib::Query version(connection, QStringLiteral("pragma data_version"));
    if (!version.Next())
        return std::nullopt;
    return version.Integer(0);
}

// ---- what the file holds of a session's shares ----

struct StoredShare {
    enum class Kind { Empty, Bills, Damaged };
    int64_t id = 0;
    int64_t clientId = 0;
    int64_t feeCents = 0;
    QString client; // "First Last", decoded
    Kind kind = Kind::Empty;
    int64_t number = 0; // the invoice that bills it, for Bills
    QString stored;     // the number as stored
};

struct StoredSession {
    QString date;
    bool invoiced = false;
    std::vector<StoredShare> shares; // in the order they were added
    // The newest invoice of the session's lines read for it, by client.
    std::vector<std::pair<int64_t, int64_t>> newestOf;

    bool Has(StoredShare::Kind kind) const
    {
        return std::any_of(shares.begin(), shares.end(),
                           [kind](const StoredShare& share) { return share.kind == kind; });
    }
    // The newest invoice of the client's lines numbered after the floor; 0 for none.
    int64_t NewestAfter(int64_t client, int64_t floor) const
    {
        const auto found = std::find_if(
            newestOf.begin(), newestOf.end(),
            [client](const std::pair<int64_t, int64_t>& of) { return of.first == client; });
        return found == newestOf.end() || found->second <= floor ? 0 : found->second;
    }
};

using StoredSessions = std::map<int64_t, StoredSession>;

// What a reader of the shares keeps beyond what the judgement needs: a look that only mends
// decodes no name.
enum class Kept { ForTheJudgement, ForShowing };

// One share as read, before it is handed on with its session.
struct ReadShare {
    int64_t session = 0;
    bool invoiced = false;
    StoredShare share;
};

// A line read for a session: the client of its invoice, and the invoice.
struct ReadLine {
    int64_t session = 0;
    int64_t client = 0;
    int64_t number = 0;
};

// Hands each of the sessions, with its shares and the newest invoice of its lines numbered after
// linesAfter (of every line for a session with a damaged number, whose share takes an invoice
// whenever printed), to each, in the order of their IDs; false when they cannot be read. Lines
// are read only for invoiced sessions with a share not billed by its number: the lines have no
// index by session, so they are read in one pass. Read into flat lists and handed on one session
// at a time: a look may concern every session of a practice.
bool ForEachSession(int64_t connection, const std::set<int64_t>& ids, int64_t linesAfter, Kept kept,
                    const std::function<void(int64_t, StoredSession&)>& each)
{
    if (ids.empty())
        return true;
    const bool showing = kept == Kept::ForShowing;
    std::vector<ReadShare> shares;
    std::vector<QString> dates; // of each share's session, when showing
    {
        DBLib::Query query(
            connection,
            QStringLiteral("select sc.ID, sc.SessionID, sc.ClientID, sc.FeeCents, %1 as "
                           "Invoiced, %2 as Empty, %3 as Bills, sc.InvoiceNumber%4 from "
                           "SessionClients sc join Sessions s on (s.ID = sc.SessionID)%5 where "
                           "sc.SessionID in (select value from json_each(?)) order by "
                           "sc.SessionID, sc.ID")
                .arg(SessionInvoicedSql(QStringLiteral("s")), EmptySql(QStringLiteral("sc")),
                     NumberBillsShareSql(QStringLiteral("sc")),
                     showing ? QStringLiteral(", c.FirstName, c.LastName, s.Date") : QString(),
                     showing ? QStringLiteral(" left join Clients c on (c.ID = sc.ClientID)")
                             : QString()),
            {DBLib::NumberList(ids)});
        const auto id = query.Find(QStringLiteral("ID"));
        const auto sessionId = query.Find(QStringLiteral("SessionID"));
        const auto clientId = query.Find(QStringLiteral("ClientID"));
        const auto fee = query.Find(QStringLiteral("FeeCents"));
        const auto invoiced = query.Find(QStringLiteral("Invoiced"));
        const auto empty = query.Find(QStringLiteral("Empty"));
        const auto bills = query.Find(QStringLiteral("Bills"));
        const auto number = query.Find(QStringLiteral("InvoiceNumber"));
        const auto first =
            showing ? query.Find(QStringLiteral("FirstName")) : DBLib::Query::Found{};
        const auto last = showing ? query.Find(QStringLiteral("LastName")) : DBLib::Query::Found{};
        const auto date = showing ? query.Find(QStringLiteral("Date")) : DBLib::Query::Found{};
        while (query.Next()) {
            ReadShare& read = shares.emplace_back();
            read.session = query.Integer(sessionId);
            read.invoiced = query.Integer(invoiced) != 0;
            StoredShare& share = read.share;
            share.id = query.Integer(id);
            share.clientId = query.Integer(clientId);
            share.feeCents = query.Integer(fee);
            if (showing) {
                dates.push_back(query.Text(date));
                share.client = Crypto::Decode(query.Text(first)) + QLatin1Char(' ') +
                               Crypto::Decode(query.Text(last));
                share.stored = query.Text(number);
            }
            if (query.Integer(empty) != 0) {
                share.kind = StoredShare::Kind::Empty;
            } else if (query.Integer(bills) != 0) {
                share.kind = StoredShare::Kind::Bills;
                share.number = query.Integer(number);
            } else {
                share.kind = StoredShare::Kind::Damaged;
            }
        }
        if (!query.IsValid() || query.Failed())
            return false;
    }

    // The sessions whose lines are read: invoiced, with a damaged or an empty share.
    std::vector<int64_t> withLines;
    bool damaged = false;
    for (size_t i = 0; i < shares.size(); ++i) {
        const ReadShare& read = shares[i];
        if (!read.invoiced || read.share.kind == StoredShare::Kind::Bills)
            continue;
        if (withLines.empty() || withLines.back() != read.session)
            withLines.push_back(read.session);
        damaged = damaged || read.share.kind == StoredShare::Kind::Damaged;
    }
    std::vector<ReadLine> lines;
    if (!withLines.empty()) {
        DBLib::Query query(
            connection,
            QStringLiteral("select d.SessionID, h.ClientID, d.InvoiceNumber from "
                           "InvoiceDetails d join InvoiceHeaders h on "
                           "(h.InvoiceNumber = d.InvoiceNumber) where "
                           "d.InvoiceNumber > ? and +d.SessionID in (select value "
                           "from json_each(?))"),
            {Value::Integer(damaged ? 0 : linesAfter), DBLib::NumberList(withLines)});
        const auto session = query.Find(QStringLiteral("SessionID"));
        const auto client = query.Find(QStringLiteral("ClientID"));
        const auto number = query.Find(QStringLiteral("InvoiceNumber"));
        while (query.Next())
            lines.push_back({query.Integer(session), query.Integer(client), query.Integer(number)});
        if (!query.IsValid() || query.Failed())
            return false;
        // By session and client, the newest first.
        std::sort(lines.begin(), lines.end(), [](const ReadLine& a, const ReadLine& b) {
            return std::tie(a.session, a.client, b.number) <
                   std::tie(b.session, b.client, a.number);
        });
    }

    auto line = lines.begin();
    for (size_t first = 0; first < shares.size();) {
        const int64_t id = shares[first].session;
        StoredSession session;
        session.invoiced = shares[first].invoiced;
        if (showing)
            session.date = dates[first];
        size_t end = first;
        for (; end < shares.size() && shares[end].session == id; ++end)
            session.shares.push_back(std::move(shares[end].share));
        while (line != lines.end() && line->session < id)
            ++line;
        for (; line != lines.end() && line->session == id; ++line)
            if (session.newestOf.empty() || session.newestOf.back().first != line->client)
                session.newestOf.emplace_back(line->client, line->number);
        each(id, session);
        first = end;
    }
    return true;
}

// The sessions' shares and the newest invoices of their lines, as ForEachSession hands them on;
// nothing when they cannot be read.
std::optional<StoredSessions> ReadSessions(int64_t connection, const std::set<int64_t>& ids,
                                           int64_t linesAfter)
{
    StoredSessions sessions;
    if (!ForEachSession(connection, ids, linesAfter, Kept::ForShowing,
                        [&sessions](int64_t id, StoredSession& session) {
                            sessions.emplace_hint(sessions.end(), id, std::move(session));
                        }))
        return std::nullopt;
    return sessions;
}

// ---- the one judgement of a session's shares ----

struct Judged {
    int64_t number = 0; // the invoice a look leaves on the share; 0 for none
    bool billed = false;
};

// What a look leaves of each share, in the session's order:
// - a session not invoiced: every number cleared, every share billable;
// - a number that bills its share is kept;
// - a damaged number takes the newest invoice of the share's session and client, whenever that
//   was printed, or none;
// - an empty share takes the newest such invoice numbered after the mark and after every number
//   that bills another share of the session as stored. A number a damaged share takes in the
//   same look bounds nothing: it was not written by a print of this program, so it tells
//   nothing of a reset;
// - a session none of whose shares is then billed by a number is billed as a whole.
std::vector<Judged> Judge(const StoredSession& session, std::optional<int64_t> mark)
{
    std::vector<Judged> judged(session.shares.size());
    if (!session.invoiced)
        return judged;
    for (size_t i = 0; i < session.shares.size(); ++i) {
        const StoredShare& share = session.shares[i];
        switch (share.kind) {
        case StoredShare::Kind::Bills:
            judged[i].number = share.number;
            break;
        case StoredShare::Kind::Damaged:
            judged[i].number = session.NewestAfter(share.clientId, 0);
            break;
        case StoredShare::Kind::Empty: {
            int64_t floor = mark.value_or(0);
            for (const StoredShare& other : session.shares)
                if (other.id != share.id && other.kind == StoredShare::Kind::Bills)
                    floor = std::max(floor, other.number);
            judged[i].number = session.NewestAfter(share.clientId, floor);
            break;
        }
        }
    }
    const bool wholly =
        std::all_of(judged.begin(), judged.end(), [](const Judged& j) { return j.number <= 0; });
    for (Judged& share : judged)
        share.billed = wholly || share.number > 0;
    return judged;
}

// ---- finding the sessions a look mends ----

// A number not empty that bills nothing, as the index of the numbers finds it: outside the
// stored invoices' numbers (a text sorts after every number), or held by two shares (another
// client's invoice, or another session's).
QString IndexedDamagedSql(const QString& share)
{
    return QStringLiteral("(((%1.InvoiceNumber < 1 or %1.InvoiceNumber > %2) and %1.InvoiceNumber "
                          "<> '') or (%1.InvoiceNumber in (select InvoiceNumber from "
                          "SessionClients where InvoiceNumber is not null group by InvoiceNumber "
                          "having count(*) > 1) and not %3))")
        .arg(share, LargestInvoiceSql(), NumberBillsShareSql(share));
}

// The invoice numbers of a table that are whole numbers, each with the other column of its row,
// sorted. Told apart from the rest here, without a text for each row.
std::optional<std::vector<std::pair<int64_t, int64_t>>>
SortedByNumber(int64_t connection, const QString& table, const QString& other)
{
    DBLib::Query query(connection,
                       QStringLiteral("select InvoiceNumber, %1 from %2").arg(other, table));
    const auto number = query.Find(QStringLiteral("InvoiceNumber"));
    const auto of = query.Find(other);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    while (query.Next())
        if (query.IsInteger(number))
            pairs.emplace_back(query.Integer(number), query.Integer(of));
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    // The rows come in the order they were stored, which is mostly that of the numbers.
    if (!std::is_sorted(pairs.begin(), pairs.end()))
        std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// The sessions of every share whose number is not empty and bills nothing, each share read.
// The three tables are read whole, each in one pass, and matched here in the order of the
// numbers: checking each share's number by the indexes costs many times as much in a practice
// of ten years, and so does a search of the invoices for each share.
std::optional<std::set<int64_t>> EveryDamagedSession(int64_t connection)
{
    const auto clientOf =
        SortedByNumber(connection, QStringLiteral("InvoiceHeaders"), QStringLiteral("ClientID"));
    const auto lines = clientOf ? SortedByNumber(connection, QStringLiteral("InvoiceDetails"),
                                                 QStringLiteral("SessionID"))
                                : std::nullopt;
    if (!lines)
        return std::nullopt;
    struct Numbered {
        int64_t number, session, client;
    };
    std::vector<Numbered> numbered;
    std::set<int64_t> damaged;
    {
        DBLib::Query shares(connection,
                            QStringLiteral("select SessionID, ClientID, InvoiceNumber from "
                                           "SessionClients not indexed where not %1")
                                .arg(EmptySql(QStringLiteral("SessionClients"))));
        const auto session = shares.Find(QStringLiteral("SessionID"));
        const auto client = shares.Find(QStringLiteral("ClientID"));
        const auto number = shares.Find(QStringLiteral("InvoiceNumber"));
        numbered.reserve(lines->size());
        while (shares.Next()) {
            if (shares.IsInteger(number))
                numbered.push_back(
                    {shares.Integer(number), shares.Integer(session), shares.Integer(client)});
            else
                damaged.insert(shares.Integer(session));
        }
        if (!shares.IsValid() || shares.Failed())
            return std::nullopt;
    }
    const auto byNumber = [](const Numbered& a, const Numbered& b) {
        return std::tie(a.number, a.session) < std::tie(b.number, b.session);
    };
    if (!std::is_sorted(numbered.begin(), numbered.end(), byNumber))
        std::sort(numbered.begin(), numbered.end(), byNumber);
    auto header = clientOf->begin();
    auto line = lines->begin();
    for (const Numbered& share : numbered) {
        while (header != clientOf->end() && header->first < share.number)
            ++header;
        while (line != lines->end() && *line < std::make_pair(share.number, share.session))
            ++line;
        const bool bills = header != clientOf->end() && header->first == share.number &&
                           header->second == share.client && line != lines->end() &&
                           *line == std::make_pair(share.number, share.session);
        if (!bills)
            damaged.insert(share.session);
    }
    return damaged;
}

// The invoiced sessions with an empty share and a line of its client numbered after the floor.
// Found from the empty shares, by the index of the numbers: few where this program numbers the
// shares, and even where none is numbered, reading a session's invoice date once for each of its
// shares costs less than once for each of its lines. The lines have no index by session: those
// after the floor are walked by the index of their numbers, their invoices' clients read only for
// the sessions found ("+" keeps the engine from indexing every line by session first for the
// list).
std::optional<std::set<int64_t>> SessionsWithEmptySharesBilledAfter(int64_t connection,
                                                                    int64_t floor)
{
    std::vector<std::pair<int64_t, int64_t>> emptyShares; // session and client
    {
        DBLib::Query shares(
            connection,
            QStringLiteral("select sc.SessionID, sc.ClientID from SessionClients "
                           "sc join Sessions s on (s.ID = sc.SessionID) where %1 "
                           "and %2")
                .arg(EmptySql(QStringLiteral("sc")), SessionInvoicedSql(QStringLiteral("s"))));
        const auto session = shares.Find(QStringLiteral("SessionID"));
        const auto client = shares.Find(QStringLiteral("ClientID"));
        while (shares.Next())
            emptyShares.emplace_back(shares.Integer(session), shares.Integer(client));
        if (!shares.IsValid() || shares.Failed())
            return std::nullopt;
    }
    if (emptyShares.empty())
        return std::set<int64_t>();
    std::sort(emptyShares.begin(), emptyShares.end());
    std::vector<int64_t> sessions;
    for (const auto& share : emptyShares)
        if (sessions.empty() || sessions.back() != share.first)
            sessions.push_back(share.first);
    DBLib::Query lines(connection,
                       QStringLiteral("select d.SessionID, h.ClientID from InvoiceDetails d join "
                                      "InvoiceHeaders h on (h.InvoiceNumber = d.InvoiceNumber) "
                                      "where d.InvoiceNumber > ? and +d.SessionID in (select "
                                      "value from json_each(?))"),
                       {Value::Integer(floor), DBLib::NumberList(sessions)});
    const auto session = lines.Find(QStringLiteral("SessionID"));
    const auto client = lines.Find(QStringLiteral("ClientID"));
    std::vector<int64_t> found;
    while (lines.Next()) {
        const std::pair<int64_t, int64_t> line(lines.Integer(session), lines.Integer(client));
        if (std::binary_search(emptyShares.begin(), emptyShares.end(), line))
            found.push_back(line.first);
    }
    if (!lines.IsValid() || lines.Failed())
        return std::nullopt;
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return std::set<int64_t>(found.begin(), found.end());
}

// What a look has to go by: the mark, and the sessions with a damaged number.
struct Look {
    std::optional<int64_t> mark;
    bool markBehind = true; // no mark, or one short of the largest stored invoice
    std::set<int64_t> damaged;

    bool MendsSomething() const { return markBehind || !damaged.empty(); }
};

std::optional<Look> Read(int64_t connection, Reading reading)
{
    Look look;
    look.mark = Mark(connection);
    if (look.mark) {
        const int64_t largest = DBLib::GetDBInteger(
            connection, QStringLiteral("select %1").arg(LargestInvoiceSql()), -1);
        if (largest < 0)
            return std::nullopt;
        look.markBehind = *look.mark != largest;
    }
    // Without the mark the index cannot be trusted to find every damaged number.
    if (reading == Reading::EveryShare || !look.mark) {
        std::optional<std::set<int64_t>> damaged = EveryDamagedSession(connection);
        if (!damaged)
            return std::nullopt;
        look.damaged = std::move(*damaged);
    } else {
        std::optional<std::set<int64_t>> damaged = DBLib::IdSet(
            connection, QStringLiteral("select distinct SessionID from SessionClients sc where %1")
                            .arg(IndexedDamagedSql(QStringLiteral("sc"))));
        if (!damaged)
            return std::nullopt;
        look.damaged = std::move(*damaged);
    }
    return look;
}

// Gives each share (by its ID) its number, 0 for none, in one statement: a look may mend every
// share of a practice. The numbers go as one object keyed by the shares' IDs, which the engine
// reads in one pass.
bool WriteNumbers(int64_t connection, const std::vector<std::pair<int64_t, int64_t>>& numbers)
{
    if (numbers.empty())
        return true;
    QString object;
    object.reserve(static_cast<qsizetype>(numbers.size()) * 16);
    for (const auto& [id, number] : numbers)
        object += QStringLiteral(",\"%1\":%2")
                      .arg(id)
                      .arg(number > 0 ? QString::number(number) : QStringLiteral("null"));
    object[0] = QLatin1Char('{');
    object += QLatin1Char('}');
    return DBLib::ExecSilently(
        connection,
        QStringLiteral("update SessionClients set InvoiceNumber = j.value from json_each(?) j "
                       "where SessionClients.ID = cast(j.key as integer)"),
        {Value::Text(object)});
}

bool Write(int64_t connection, const Look& look)
{
    // From the sessions not invoiced: few, each found by its shares' index.
    if (!DBLib::ExecSilently(
            connection,
            QStringLiteral("update SessionClients set InvoiceNumber = NULL where SessionID in "
                           "(select ID from Sessions where trim(coalesce(InvoiceDate, '')) = "
                           "'') and InvoiceNumber is not NULL")))
        return false;
    std::optional<std::set<int64_t>> concerned =
        SessionsWithEmptySharesBilledAfter(connection, look.mark.value_or(0));
    if (!concerned)
        return false;
    concerned->insert(look.damaged.begin(), look.damaged.end());
    std::vector<std::pair<int64_t, int64_t>> numbers;
    const bool read = ForEachSession(
        connection, *concerned, look.mark.value_or(0), Kept::ForTheJudgement,
        [&](int64_t, const StoredSession& session) {
            const std::vector<Judged> judged = Judge(session, look.mark);
            for (size_t i = 0; i < judged.size(); ++i) {
                const StoredShare& share = session.shares[i];
                if (!session.invoiced || share.kind == StoredShare::Kind::Bills ||
                    (share.kind == StoredShare::Kind::Empty && judged[i].number <= 0))
                    continue;
                numbers.emplace_back(share.id, judged[i].number);
            }
        });
    if (!read || !WriteNumbers(connection, numbers))
        return false;
    const DBLib::Statement seen = RecordSeen();
    return DBLib::ExecSilently(connection, seen.sql, seen.params);
}

} // namespace

QString NumberBillsShareSql(const QString& share)
{
    // By the invoice-line index: the lines of one invoice, then its header. Only a whole number
    // names an invoice, as the look reads them.
    return QStringLiteral("(typeof(%1.InvoiceNumber) = 'integer' and exists (select 1 from "
                          "InvoiceDetails bd join InvoiceHeaders bh on (bh.InvoiceNumber = "
                          "bd.InvoiceNumber) where bd.InvoiceNumber = %1.InvoiceNumber and "
                          "bd.SessionID = %1.SessionID and bh.ClientID = %1.ClientID))")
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

bool Mend(int64_t connection, Reading reading)
{
    const std::optional<Look> look = Read(connection, reading);
    return look && (!look->MendsSomething() || Write(connection, *look));
}

bool TakeNumbersOfOtherPrints(int64_t connection)
{
    const std::optional<Look> look = Read(connection, Reading::ByTheIndex);
    return look && Write(connection, *look);
}

bool Reconcile(int64_t connection, Reading reading)
{
    const std::optional<int64_t> readAt = DataVersion(connection);
    const std::optional<Look> look = Read(connection, reading);
    if (!look)
        return false;
    if (!look->MendsSomething())
        return true;
    // Immediate: what is read and written back has no other writer in between.
    if (!DBLib::ExecSilently(connection, QStringLiteral("begin immediate transaction")))
        return false;
    // What the look found holds while no other connection wrote since it began to read: it is
    // read again only when one did.
    const std::optional<int64_t> lockedAt = DataVersion(connection);
    const bool unchanged = readAt && lockedAt && *readAt == *lockedAt;
    if ((unchanged ? Write(connection, *look) : Mend(connection, reading)) &&
        DBLib::ExecSilently(connection, QStringLiteral("commit transaction")))
        return true;
    DBLib::ExecSilently(connection, QStringLiteral("rollback transaction"));
    return false;
}

std::optional<std::vector<Share>> SharesOf(int64_t connection, int64_t sessionId)
{
    const std::optional<int64_t> mark = Mark(connection);
    const std::optional<StoredSessions> sessions =
        ReadSessions(connection, {sessionId}, mark.value_or(0));
    if (!sessions)
        return std::nullopt;
    std::vector<Share> shares;
    const auto found = sessions->find(sessionId);
    if (found == sessions->end())
        return shares;
    const StoredSession& session = found->second;
    const std::vector<Judged> judged = Judge(session, mark);
    for (size_t i = 0; i < judged.size(); ++i) {
        const StoredShare& share = session.shares[i];
        shares.push_back(
            {share.clientId, share.client, share.feeCents, judged[i].billed, judged[i].number});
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

std::optional<std::vector<StrayShare>> StrayShares(int64_t connection)
{
    // Every share with a damaged number, and every empty share of an invoiced session, found by
    // the index of the numbers: judged as the next look judges them. The lines read for them
    // tell which empty ones a stored invoice holds, in the one pass over the lines.
    std::optional<std::set<int64_t>> concerned = EveryDamagedSession(connection);
    const std::optional<std::set<int64_t>> withEmpty =
        concerned ? DBLib::IdSet(connection,
                                 QStringLiteral("select distinct sc.SessionID from SessionClients "
                                                "sc join Sessions s on (s.ID = sc.SessionID) "
                                                "where %1 and %2")
                                     .arg(EmptySql(QStringLiteral("sc")),
                                          SessionInvoicedSql(QStringLiteral("s"))))
                  : std::nullopt;
    if (!withEmpty)
        return std::nullopt;
    concerned->insert(withEmpty->begin(), withEmpty->end());
    const std::optional<int64_t> mark = Mark(connection);
    const std::optional<StoredSessions> sessions = ReadSessions(connection, *concerned, 0);
    if (!sessions)
        return std::nullopt;

    std::vector<StrayShare> stray;
    for (const auto& [id, session] : *sessions) {
        const std::vector<Judged> judged = Judge(session, mark);
        for (size_t i = 0; i < judged.size(); ++i) {
            const StoredShare& share = session.shares[i];
            StrayShare line{session.date, share.client, share.stored, StrayShare::Next::Billed,
                            judged[i].number};
            if (share.kind == StoredShare::Kind::Damaged) {
                if (!session.invoiced)
                    line.next = StrayShare::Next::SessionNotInvoiced;
                else if (judged[i].number > 0)
                    line.next = StrayShare::Next::TakesInvoice;
                else
                    line.next =
                        judged[i].billed ? StrayShare::Next::Billed : StrayShare::Next::Prepared;
            } else if (share.kind == StoredShare::Kind::Empty && session.invoiced &&
                       !judged[i].billed) {
                line.invoice = session.NewestAfter(share.clientId, 0);
                if (line.invoice <= 0)
                    continue;
                line.next = StrayShare::Next::PreparedAgain;
            } else {
                continue;
            }
            stray.push_back(line);
        }
    }
    std::stable_sort(stray.begin(), stray.end(), [](const StrayShare& a, const StrayShare& b) {
        return a.sessionDate < b.sessionDate;
    });
    return stray;
}

} // namespace BilledShares
