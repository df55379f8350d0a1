#include "maintenance/archived_as_read.h"

#include "foundation/lib_db.h"
#include "foundation/number_list.h"
#include "foundation/session_store.h"

#include <algorithm>

namespace Archiving {

namespace {

using DBLib::Value;

// Which sessions a read takes: a condition on the column of a session's ID, with its one
// parameter. Either way one statement per table, however many sessions.
struct Which {
    QString condition; // "%1" stands for the column
    Value param;

    QString On(const QString& column) const { return condition.arg(column); }
};

Which DatedBefore(const QString& day)
{
    return {QStringLiteral("%1 in (select ID from Sessions where Date < ?)"), Value::Text(day)};
}

Which Listed(const std::vector<int64_t>& ids)
{
    return {QStringLiteral("%1 in (select value from json_each(?))"), DBLib::NumberList(ids)};
}

using Sessions = std::unordered_map<int64_t, SessionAsRead>;

bool ReadRows(int64_t connection, const Which& which, Sessions& sessions)
{
    DBLib::Query query(connection,
                       QStringLiteral("select * from Sessions where ") +
                           which.On(QStringLiteral("ID")),
                       {which.param});
    const std::vector<DBLib::Query::Found> compared = Main::ComparedColumns(query);
    const DBLib::Query::Found id = query.Find(QStringLiteral("ID"));
    while (query.Next())
        sessions[query.Integer(id)].row = query.Digest(compared);
    return query.IsValid() && !query.Failed();
}

bool ReadShares(int64_t connection, const Which& which, Sessions& sessions)
{
    DBLib::Query query(connection,
                       QStringLiteral("select SessionID, ClientID, FeeCents, InvoiceNumber from "
                                      "SessionClients where ") +
                           which.On(QStringLiteral("SessionID")),
                       {which.param});
    const DBLib::Query::Found number = query.Find(QStringLiteral("InvoiceNumber"));
    while (query.Next())
        sessions[query.Integer(0)].shares.push_back(
            {query.Integer(1), query.Integer(2), query.Digest({number})});
    for (auto& [id, session] : sessions)
        std::sort(session.shares.begin(), session.shares.end());
    return query.IsValid() && !query.Failed();
}

bool ReadTherapists(int64_t connection, const Which& which, Sessions& sessions)
{
    DBLib::Query query(
        connection,
        QStringLiteral("select SessionID, TherapistID from SessionTherapists where ") +
            which.On(QStringLiteral("SessionID")),
        {which.param});
    while (query.Next())
        sessions[query.Integer(0)].therapists.push_back(query.Integer(1));
    for (auto& [id, session] : sessions)
        std::sort(session.therapists.begin(), session.therapists.end());
    return query.IsValid() && !query.Failed();
}

bool ReadAll(int64_t connection, const Which& which, Sessions& sessions)
{
    return ReadRows(connection, which, sessions) && ReadShares(connection, which, sessions) &&
           ReadTherapists(connection, which, sessions);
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

bool SessionsAsRead::ReadLoaded(int64_t connection, const QString& before)
{
    loaded_.clear();
    return ReadAll(connection, DatedBefore(before), loaded_);
}

bool SessionsAsRead::ReadCounted(int64_t connection, const std::vector<int64_t>& ids)
{
    counted_.clear();
    Sessions read;
    if (!ReadShares(connection, Listed(ids), read))
        return false;
    for (const int64_t id : ids)
        counted_[id] = std::move(read[id].shares);
    return true;
}

std::optional<bool> SessionsAsRead::StillAsRead(int64_t connection,
                                                const std::vector<int64_t>& ids) const
{
    Sessions now;
    if (!ReadAll(connection, Listed(ids), now))
        return std::nullopt;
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
