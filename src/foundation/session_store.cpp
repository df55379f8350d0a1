#include "foundation/session_store.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"

namespace Main {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

const QString InsertSessionSql = QStringLiteral(
    "insert into Sessions(Date, StartMinutes, EndMinutes, SessionTypeID, Created_By, "
    "Modified_By, Notes) values (?, ?, ?, ?, ?, ?, ?)");
const QString UpdateSessionSql = QStringLiteral(
    "update Sessions set Date = ?, StartMinutes = ?, EndMinutes = ?, SessionTypeID = ?, "
    "Notes = ?, Modified_By = ? where ID = ? and trim(coalesce(InvoiceDate, '')) = ''");
const QString DeleteClientsSql = QStringLiteral("delete from SessionClients where SessionID = ?");
const QString DeleteTherapistsSql =
    QStringLiteral("delete from SessionTherapists where SessionID = ?");
const QString DeleteSessionSql =
    QStringLiteral("delete from Sessions where ID = ? and trim(coalesce(InvoiceDate, '')) = ''");

using DBLib::UnitOfWork;

bool InsertPeople(UnitOfWork& work, int64_t id, const SessionWrite& session)
{
    for (const SessionPerson& client : session.clients) {
        SessionClientRecord row;
        row.SessionID = id;
        row.ClientID = client.id;
        row.FeeCents = client.feeCents;
        if (work.Exec(SessionClientColumns().InsertSql(),
                      SessionClientColumns().InsertParams(row)) != 1)
            return false;
    }
    for (const SessionPerson& therapist : session.therapists) {
        SessionTherapistRecord row;
        row.SessionID = id;
        row.TherapistID = therapist.id;
        if (work.Exec(SessionTherapistColumns().InsertSql(),
                      SessionTherapistColumns().InsertParams(row)) != 1)
            return false;
    }
    return true;
}

} // namespace

QString JoinedNames(const std::vector<SessionPerson>& people)
{
    QString names;
    for (const SessionPerson& person : people) {
        if (!names.isEmpty())
            names += QStringLiteral(", ");
        names += person.firstName + QLatin1Char(' ') + person.lastName;
    }
    return names;
}

int64_t InsertSession(const SessionWrite& session)
{
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("InsertRecord")});
    if (!work.Open())
        return 0;
    if (!work.Begin()) {
        work.Fail(T("Shared", "DBInsertFailed"));
        return 0;
    }
    if (work.Exec(InsertSessionSql,
                  {Value::Text(session.date), Value::Integer(session.start),
                   Value::Integer(session.end), Value::Integer(session.sessionTypeId),
                   Value::Text(session.user), Value::Text(session.user),
                   Value::Text(Crypto::Encode(session.notes))}) != 1) {
        work.Fail(T("Shared", "DBInsertFailed"));
        return 0;
    }
    // The children are keyed by the ID this insert produced, never by a prediction.
    const int64_t id = work.LastInsertID();
    if (id <= 0 || !InsertPeople(work, id, session) || !work.Commit()) {
        work.Fail(T("Shared", "DBInsertFailed"));
        return 0;
    }
    return id;
}

bool UpdateSession(int64_t id, const SessionWrite& session, QString* clientNames,
                   QString* therapistNames)
{
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("UpdateRecord")});
    if (!work.Open())
        return false;
    const bool written =
        work.Begin() &&
        work.Exec(UpdateSessionSql,
                  {Value::Text(session.date), Value::Integer(session.start),
                   Value::Integer(session.end), Value::Integer(session.sessionTypeId),
                   Value::Text(Crypto::Encode(session.notes)), Value::Text(session.user),
                   Value::Integer(id)}) == 1 &&
        work.Exec(DeleteClientsSql, {Value::Integer(id)}) >= 0 &&
        work.Exec(DeleteTherapistsSql, {Value::Integer(id)}) >= 0 &&
        InsertPeople(work, id, session) && work.Commit();
    if (!written) {
        work.Fail(T("Shared", "DBUpdateFailed"));
        return false;
    }
    if (clientNames)
        *clientNames = StoredSessionNames(work.Connection(), id, true);
    if (therapistNames)
        *therapistNames = StoredSessionNames(work.Connection(), id, false);
    return true;
}

bool DeleteSession(int64_t id)
{
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("DeleteRecord")});
    if (!work.Open())
        return false;
    // Children first, so nothing ever refers to a session that is gone.
    const bool deleted = work.Begin() && work.Exec(DeleteClientsSql, {Value::Integer(id)}) >= 0 &&
                         work.Exec(DeleteTherapistsSql, {Value::Integer(id)}) >= 0 &&
                         work.Exec(DeleteSessionSql, {Value::Integer(id)}) == 1 && work.Commit();
    if (!deleted) {
        work.Fail(T("Shared", "DBDeleteFailed"));
        return false;
    }
    return true;
}

bool ClearInvoiceDate(int64_t id)
{
    // Reported as the database helpers' open-and-run unit reports itself.
    UnitOfWork work({QStringLiteral("DBLib"), QStringLiteral("OpenDBExec")});
    if (!work.Open())
        return false;
    if (work.Exec(QStringLiteral("update Sessions set InvoiceDate = '' where ID = ?"),
                  {Value::Integer(id)}) > 0)
        return true;
    work.Report(T("Shared", "OpenExecDBFailed"), work.LastStatement());
    return false;
}

QString StoredSessionNames(int64_t connection, int64_t sessionId, bool clients)
{
    return ReadSessionNames(connection, sessionId, clients).value_or(QString());
}

std::optional<QString> ReadSessionNames(int64_t connection, int64_t sessionId, bool clients)
{
    const QString sql =
        clients ? QStringLiteral("select sc.ClientID as PersonID, c.FirstName, c.LastName from "
                                 "SessionClients sc join Clients c on (sc.ClientID = c.ID) "
                                 "where sc.SessionID = ? order by sc.ID")
                : QStringLiteral("select st.TherapistID as PersonID, t.FirstName, t.LastName "
                                 "from SessionTherapists st join Therapists t on "
                                 "(st.TherapistID = t.ID) where st.SessionID = ? order by st.ID");
    DBLib::Query query(connection, sql, {Value::Integer(sessionId)});
    std::vector<SessionPerson> people;
    while (query.Next()) {
        SessionPerson person;
        person.id = query.Integer("PersonID");
        person.firstName = query.Text("FirstName");
        person.lastName = query.Text("LastName");
        if (clients) {
            person.firstName = Crypto::Decode(person.firstName);
            person.lastName = Crypto::Decode(person.lastName);
        }
        people.push_back(std::move(person));
    }
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return JoinedNames(people);
}

} // namespace Main
