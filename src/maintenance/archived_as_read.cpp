/*
 * Reads, records and re-checks the stored state of a list of sessions: a digest of each Sessions
 * row, its client shares and its therapists. Three per-table reads fill a map keyed by session ID.
 * ReadLoaded keeps the whole state at the load, ReadCounted keeps the shares alone after the
 * count, and StillAsRead reads everything again and compares it with both. Both reads must come
 * before the deletion's comparison, because a session missing from either kept map is never held
 * as read.
 */
#include "maintenance/archived_as_read.h"

#include "foundation/lib_db.h"
#include "foundation/number_list.h"
#include "foundation/session_store.h"

#include <QString>

#include <algorithm>

namespace Archiving {

namespace {

// The sessions a read takes, by their IDs: one bound list, one statement per table, however
// many sessions, each found by its table's index.
QString Listed(const QString& column)
{
    return column + QStringLiteral(" in (select value from json_each(?))");
}

using Sessions = std::unordered_map<int64_t, SessionAsRead>;

bool ReadRows(int64_t connection, const DBLib::Value& ids, Sessions& sessions)
{
    DBLib::Query query(
        connection, QStringLiteral("select * from Sessions where ") + Listed(QStringLiteral("ID")),
        {ids});
    const std::vector<DBLib::Query::Found> compared = Main::ComparedColumns(query);
    const DBLib::Query::Found id = query.Find(QStringLiteral("ID"));
    while (query.Next())
        sessions[query.Integer(id)].row = query.Digest(compared);
    return query.IsValid() && !query.Failed();
}

bool ReadShares(int64_t connection, const DBLib::Value& ids, Sessions& sessions)
{
    DBLib::Query query(connection,
                       QStringLiteral("select SessionID, ClientID, FeeCents, InvoiceNumber from "
                                      "SessionClients where ") +
                           Listed(QStringLiteral("SessionID")),
                       {ids});
    const DBLib::Query::Found session = query.Find(QStringLiteral("SessionID"));
    const DBLib::Query::Found client = query.Find(QStringLiteral("ClientID"));
    const DBLib::Query::Found fee = query.Find(QStringLiteral("FeeCents"));
    const DBLib::Query::Found number = query.Find(QStringLiteral("InvoiceNumber"));
    while (query.Next())
        sessions[query.Integer(session)].shares.push_back(
            {query.Integer(client), query.Integer(fee), query.Digest({number})});
    // Every session's shares are sorted, so two reads compare equal whatever order the engine
    // returned the rows in; a session with none keeps an empty list.
    for (auto& [id, read] : sessions)
        std::sort(read.shares.begin(), read.shares.end());
    return query.IsValid() && !query.Failed();
}

bool ReadTherapists(int64_t connection, const DBLib::Value& ids, Sessions& sessions)
{
    DBLib::Query query(
        connection,
        QStringLiteral("select SessionID, TherapistID from SessionTherapists where ") +
            Listed(QStringLiteral("SessionID")),
        {ids});
    const DBLib::Query::Found session = query.Find(QStringLiteral("SessionID"));
    const DBLib::Query::Found therapist = query.Find(QStringLiteral("TherapistID"));
    while (query.Next())
        sessions[query.Integer(session)].therapists.push_back(query.Integer(therapist));
    // Sorted for the same reason, so therapist lists compare regardless of row order.
    for (auto& [id, read] : sessions)
        std::sort(read.therapists.begin(), read.therapists.end());
    return query.IsValid() && !query.Failed();
}

bool ReadAll(int64_t connection, const std::vector<int64_t>& ids, Sessions& sessions)
{
    // Built once and bound to all three statements; the && chain stops at the first failed read
    // and leaves the map partly filled.
    const DBLib::Value listed = DBLib::NumberList(ids);
    return ReadRows(connection, listed, sessions) && ReadShares(connection, listed, sessions) &&
           ReadTherapists(connection, listed, sessions);
}

// The same clients with the same fees, whatever their numbers.
bool SamePeople(const std::vector<ShareAsRead>& a, const std::vector<ShareAsRead>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const ShareAsRead& x, const ShareAsRead& y) {
                          return x.clientId == y.clientId && x.feeCents == y.feeCents;
                      });
}

} // namespace

bool SessionsAsRead::ReadLoaded(int64_t connection, const std::vector<int64_t>& ids)
{
    // Cleared first, so a session from an earlier load cannot count as read by this one.
    loaded_.clear();
    return ReadAll(connection, ids, loaded_);
}

bool SessionsAsRead::ReadCounted(int64_t connection, const std::vector<int64_t>& ids)
{
    counted_.clear();
    Sessions read;
    if (!ReadShares(connection, DBLib::NumberList(ids), read))
        return false;
    // The lookup with [] gives a listed session without shares an empty entry, so every listed ID
    // ends up in counted_ and the deletion can compare it.
    for (const int64_t id : ids)
        counted_[id] = std::move(read[id].shares);
    return true;
}

std::optional<bool> SessionsAsRead::StillAsRead(int64_t connection,
                                                const std::vector<int64_t>& ids) const
{
    Sessions now;
    if (!ReadAll(connection, ids, now))
        return std::nullopt;
    // An empty ID list yields true. Shares are matched against the load by client and fee only,
    // since the count may have mended numbers after the load, and against the count in full,
    // numbers included.
    return std::all_of(ids.begin(), ids.end(), [&](int64_t id) {
        const auto stored = now.find(id);
        const auto loaded = loaded_.find(id);
        const auto counted = counted_.find(id);
        // A session gone has no row; its people alone are not it.
        return stored != now.end() && !stored->second.row.isEmpty() && loaded != loaded_.end() &&
               counted != counted_.end() && stored->second.row == loaded->second.row &&
               stored->second.therapists == loaded->second.therapists &&
               SamePeople(stored->second.shares, loaded->second.shares) &&
               stored->second.shares == counted->second;
    });
}

void SessionsAsRead::Clear()
{
    loaded_.clear();
    counted_.clear();
}

} // namespace Archiving
