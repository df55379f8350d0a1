#include "foundation/session_store.h"

#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/person_entry.h"
#include "foundation/prepared_sessions.h"
#include "foundation/session_record.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <variant>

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

// The people of a session in any order: their IDs and fees.
std::vector<std::pair<int64_t, int64_t>> PeopleKeys(const std::vector<SessionPerson>& people)
{
    std::vector<std::pair<int64_t, int64_t>> keys;
    for (const SessionPerson& person : people)
        keys.emplace_back(person.id, person.feeCents);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Whether the column is one of who wrote the row and when: read by the map without being
// declared. Their change alone (the same values written again) is no change of the session.
bool Bookkeeping(const QString& column)
{
    const Columns::Column<SessionRecord>* mapped = SessionColumns().Find(column);
    if (!mapped || column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return false;
    const auto& declared = SessionColumns().Declared();
    return std::none_of(declared.begin(), declared.end(), [mapped](const auto& other) {
        return qstrcmp(other.name, mapped->name) == 0;
    });
}

// Whether the two hold the same in every declared column of the map, as the file would store
// them (a NULL and a blank text alike where the column stores blanks as NULL).
bool SameColumns(const SessionRecord& a, const SessionRecord& b)
{
    for (const Columns::Column<SessionRecord>& column : SessionColumns().Declared()) {
        if (const auto* text = std::get_if<QString SessionRecord::*>(&column.member)) {
            const bool blanks = column.stored == Columns::NullWhenEmpty;
            if (blanks ? (a.**text).trimmed() != (b.**text).trimmed() : a.**text != b.**text)
                return false;
        } else if (a.*std::get<int64_t SessionRecord::*>(column.member) !=
                   b.*std::get<int64_t SessionRecord::*>(column.member)) {
            return false;
        }
    }
    return true;
}

// The session's row as the file holds it: its values through the map and the digest of every
// column that is not bookkeeping, the columns no map names included.
struct StoredRow {
    bool read = false;
    bool found = false;
    SessionRecord values;
    QByteArray digest;
    QString error;
};

StoredRow ReadRow(int64_t connection, int64_t id)
{
    StoredRow stored;
    DBLib::Query query(connection, QStringLiteral("select * from Sessions where ID = ?"),
                       {Value::Integer(id)});
    stored.found = query.Next();
    stored.read = query.IsValid() && !query.Failed();
    if (!stored.read) {
        stored.error = query.Error();
        return stored;
    }
    if (!stored.found)
        return stored;
    stored.values = SessionColumns().Reader(query).Record();
    stored.digest = query.Digest(ComparedColumns(query));
    return stored;
}

// The session shown with the digest of its row as the file holds it now, when that row holds
// the values shown. With `written`, the values shown are those of the file but for the columns
// a save writes: the session as that save left it.
SessionShown WithStoredRow(SessionShown shown, const SessionWrite* written = nullptr)
{
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("SessionShown")},
                           UnitOfWork::Opening::ReuseOpen);
    const StoredRow stored = work.TryOpen() ? ReadRow(work.Connection(), shown.id) : StoredRow{};
    if (written) {
        const QString invoiceDate = shown.values.InvoiceDate;
        if (stored.found)
            shown.values = stored.values;
        shown.values.ID = shown.id;
        shown.values.Date = written->date;
        shown.values.StartMinutes = written->start;
        shown.values.EndMinutes = written->end;
        shown.values.SessionTypeID = written->sessionTypeId;
        shown.values.Notes = written->notes;
        shown.values.InvoiceDate = invoiceDate;
    }
    if (stored.read && stored.found && SameColumns(stored.values, shown.values))
        shown.row = stored.digest;
    return shown;
}

SessionShown ShownWithoutRow(const SessionRecord& session, std::vector<SessionPerson> clients,
                             std::vector<SessionPerson> therapists)
{
    SessionShown shown;
    shown.id = session.ID;
    shown.values = session;
    shown.clients = std::move(clients);
    shown.therapists = std::move(therapists);
    for (SessionPerson& therapist : shown.therapists)
        therapist.feeCents = 0;
    return shown;
}

enum class Stored { AsShown, Changed, Unread };

// The file's session against the one shown, read inside the caller's transaction, so that
// nothing can change between this look and the write. error: the engine's message when
// Unread.
Stored CompareWithFile(UnitOfWork& work, const SessionShown& shown, QString& error)
{
    const StoredRow stored = ReadRow(work.Connection(), shown.id);
    if (!stored.read) {
        error = stored.error;
        return Stored::Unread;
    }
    if (!stored.found || shown.row.isEmpty() || stored.digest != shown.row)
        return Stored::Changed;
    for (const bool clients : {true, false}) {
        if (!shown.peopleShown)
            break;
        DBLib::Query query(work.Connection(), SessionPeopleSql(clients),
                           {Value::Integer(shown.id)});
        std::vector<SessionPerson> stored;
        for (const PersonEntry& entry :
             ReadPersons(clients ? PersonKind::Client : PersonKind::Therapist, query))
            stored.push_back({entry.ID, {}, {}, clients ? entry.FeeCents : 0});
        if (!query.IsValid() || query.Failed()) {
            error = query.Error();
            return Stored::Unread;
        }
        if (PeopleKeys(stored) != PeopleKeys(clients ? shown.clients : shown.therapists))
            return Stored::Changed;
    }
    return Stored::AsShown;
}

// Whether the write failed on a lock another connection kept past the busy timeout, and its
// unit tells that in plain words: then it is rolled back without a report.
bool RolledBackBusy(UnitOfWork& work)
{
    if (!work.TellsBusyInPlainWords() || !DBLib::IsBusy(work.Connection()))
        return false;
    work.Rollback();
    return true;
}

// The end of a write that failed: Busy (RolledBackBusy), Replaced (told by the unit), or Failed
// after the report.
SessionWriteResult Failure(UnitOfWork& work, const QString& message)
{
    if (RolledBackBusy(work))
        return SessionWriteResult::Busy;
    if (work.Replaced()) {
        work.Rollback();
        return SessionWriteResult::Replaced;
    }
    work.Fail(message);
    return SessionWriteResult::Failed;
}

// Begins the write's transaction and compares; Done when the write may go ahead.
SessionWriteResult BeginAsShown(UnitOfWork& work, const SessionShown& shown, const QString& failure)
{
    if (!work.Begin())
        return Failure(work, failure);
    QString error;
    switch (CompareWithFile(work, shown, error)) {
    case Stored::AsShown:
        return SessionWriteResult::Done;
    case Stored::Changed:
        work.Rollback();
        return SessionWriteResult::ChangedElsewhere;
    case Stored::Unread:
        break;
    }
    work.Rollback();
    work.Report(failure, error);
    return SessionWriteResult::Failed;
}

// Inside the write's transaction: Done when each client, therapist and the session type the
// write names is stored; ChosenGone when one was deleted elsewhere since the form offered it,
// so that no row names what is gone, with each of them in `gone`. Otherwise rolled back.
SessionWriteResult NamesStillStored(UnitOfWork& work, const SessionWrite& session,
                                    const QString& failure, GoneChoices& gone)
{
    gone = {};
    // Nothing when the row could not be read (then rolled back and reported).
    const auto stored = [&work, &failure](const char* table, int64_t id) -> std::optional<bool> {
        DBLib::Query query(
            work.Connection(),
            QStringLiteral("select 1 from %1 where ID = ?").arg(QLatin1String(table)),
            {Value::Integer(id)});
        const bool found = query.Next();
        if (!query.IsValid() || query.Failed()) {
            const QString error = query.Error();
            work.Rollback();
            work.Report(failure, error);
            return std::nullopt;
        }
        return found;
    };
    const std::optional<bool> type = stored("Lookups", session.sessionTypeId);
    if (!type)
        return SessionWriteResult::Failed;
    gone.sessionType = !*type;
    for (const auto& [table, people, goneOnes] :
         {std::tuple{"Clients", &session.clients, &gone.clients},
          std::tuple{"Therapists", &session.therapists, &gone.therapists}}) {
        for (const SessionPerson& person : *people) {
            const std::optional<bool> found = stored(table, person.id);
            if (!found)
                return SessionWriteResult::Failed;
            if (!*found)
                goneOnes->push_back(person);
        }
    }
    if (!gone.Any())
        return SessionWriteResult::Done;
    work.Rollback();
    return SessionWriteResult::ChosenGone;
}

// What the write would leave a prepared line to bill.
PreparedSessions::Billed BilledBy(const SessionWrite& session)
{
    PreparedSessions::Billed billed;
    billed.date = session.date;
    billed.minutes = std::llabs(session.end - session.start);
    billed.sessionTypeId = session.sessionTypeId;
    for (const SessionPerson& client : session.clients)
        billed.clients.emplace_back(client.id, client.feeCents);
    std::sort(billed.clients.begin(), billed.clients.end());
    return billed;
}

// Inside the write's transaction: Done when the session is on no prepared invoice, or the
// update (none for a delete) keeps what its prepared lines bill. Otherwise rolled back.
SessionWriteResult KeepWhatIsBilled(UnitOfWork& work, int64_t id, const SessionWrite* update,
                                    const QString& failure)
{
    const std::optional<bool> prepared =
        PreparedSessions::IsOnPreparedInvoice(work.Connection(), id);
    std::optional<PreparedSessions::Billed> stored;
    if (prepared && *prepared && update)
        stored = PreparedSessions::StoredBilled(work.Connection(), id);
    if (!prepared || (*prepared && update && !stored)) {
        const QString error = DBLib::EngineError(work.Connection());
        work.Rollback();
        work.Report(failure, error);
        return SessionWriteResult::Failed;
    }
    if (!*prepared || (update && *stored == BilledBy(*update)))
        return SessionWriteResult::Done;
    work.Rollback();
    return SessionWriteResult::OnPreparedInvoice;
}

// What the reset's question told of a share: its client, and whether and by which invoice it
// is billed.
using ShareState = std::tuple<int64_t, bool, int64_t>;

std::vector<ShareState> States(const std::vector<BilledShares::Share>& shares)
{
    std::vector<ShareState> states;
    for (const BilledShares::Share& share : shares)
        states.emplace_back(share.clientId, share.billed, share.invoiceNumber);
    return states;
}

// Whether the shares are billed as the reset's question read them. A question that could not
// read them named no invoice: then none may be on one now.
bool BilledAsAsked(const std::optional<std::vector<BilledShares::Share>>& asked,
                   const std::vector<BilledShares::Share>& now)
{
    if (!asked)
        return std::none_of(now.begin(), now.end(), [](const BilledShares::Share& share) {
            return share.invoiceNumber > 0;
        });
    return States(*asked) == States(now);
}

} // namespace

std::vector<DBLib::Query::Found> ComparedColumns(const DBLib::Query& query)
{
    std::vector<DBLib::Query::Found> compared;
    for (const QString& column : query.ColumnNames())
        if (!Bookkeeping(column))
            compared.push_back(query.Find(column));
    return compared;
}

SessionShown ShownSession(const SessionRecord& session, std::vector<SessionPerson> clients,
                          std::vector<SessionPerson> therapists)
{
    return WithStoredRow(ShownWithoutRow(session, std::move(clients), std::move(therapists)));
}

SessionShown ShownAfterSave(int64_t id, const SessionWrite& session, const QString& invoiceDate)
{
    SessionRecord record;
    record.ID = id;
    record.InvoiceDate = invoiceDate;
    return WithStoredRow(ShownWithoutRow(record, session.clients, session.therapists), &session);
}

QString SessionPeopleSql(bool clients)
{
    return clients
               ? QStringLiteral("select %1 from SessionClients sc join Clients c on (sc.ClientID "
                                "= c.ID) where sc.SessionID = ? order by c.LastName, c.FirstName")
                     .arg(PersonSelectList(PersonKind::Client, QStringLiteral("c"),
                                           QStringLiteral("sc.FeeCents")))
               : QStringLiteral("select %1 from SessionTherapists st join Therapists t on "
                                "(st.TherapistID = t.ID) where st.SessionID = ? order by "
                                "t.LastName, t.FirstName")
                     .arg(PersonSelectList(PersonKind::Therapist, QStringLiteral("t")));
}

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

int64_t InsertSession(const SessionWrite& session, SessionWriteResult* result, GoneChoices* gone)
{
    GoneChoices unasked;
    SessionWriteResult ignored = SessionWriteResult::Done;
    SessionWriteResult& told = result ? *result : ignored;
    told = SessionWriteResult::Failed;
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("InsertRecord")});
    if (!work.Open())
        return 0;
    if (result)
        work.TellBusyInPlainWords();
    const auto failed = [&work, &told] {
        told = Failure(work, T("Shared", "DBInsertFailed"));
        return 0;
    };
    if (!work.Begin())
        return failed();
    told = NamesStillStored(work, session, T("Shared", "DBInsertFailed"), gone ? *gone : unasked);
    if (told != SessionWriteResult::Done)
        return 0;
    if (work.Exec(InsertSessionSql,
                  {Value::Text(session.date), Value::Integer(session.start),
                   Value::Integer(session.end), Value::Integer(session.sessionTypeId),
                   Value::Text(session.user), Value::Text(session.user),
                   Value::Text(Crypto::Encode(session.notes))}) != 1)
        return failed();
    // The children are keyed by the ID this insert produced, never by a prediction.
    const int64_t id = work.LastInsertID();
    if (id <= 0 || !InsertPeople(work, id, session) || !work.Commit())
        return failed();
    return id;
}

SessionWriteResult UpdateSession(const SessionShown& shown, const SessionWrite& session,
                                 QString* clientNames, QString* therapistNames, GoneChoices* gone)
{
    GoneChoices unasked;
    const int64_t id = shown.id;
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("UpdateRecord")});
    if (!work.Open())
        return SessionWriteResult::Failed;
    work.TellBusyInPlainWords();
    if (const SessionWriteResult begun = BeginAsShown(work, shown, T("Shared", "DBUpdateFailed"));
        begun != SessionWriteResult::Done)
        return begun;
    if (const SessionWriteResult kept =
            KeepWhatIsBilled(work, id, &session, T("Shared", "DBUpdateFailed"));
        kept != SessionWriteResult::Done)
        return kept;
    if (const SessionWriteResult named =
            NamesStillStored(work, session, T("Shared", "DBUpdateFailed"), gone ? *gone : unasked);
        named != SessionWriteResult::Done)
        return named;
    const bool written =
        work.Exec(UpdateSessionSql,
                  {Value::Text(session.date), Value::Integer(session.start),
                   Value::Integer(session.end), Value::Integer(session.sessionTypeId),
                   Value::Text(Crypto::Encode(session.notes)), Value::Text(session.user),
                   Value::Integer(id)}) == 1 &&
        work.Exec(DeleteClientsSql, {Value::Integer(id)}) >= 0 &&
        work.Exec(DeleteTherapistsSql, {Value::Integer(id)}) >= 0 &&
        InsertPeople(work, id, session) && work.Commit();
    if (!written)
        return Failure(work, T("Shared", "DBUpdateFailed"));
    if (clientNames)
        *clientNames = StoredSessionNames(work.Connection(), id, true);
    if (therapistNames)
        *therapistNames = StoredSessionNames(work.Connection(), id, false);
    return SessionWriteResult::Done;
}

SessionWriteResult DeleteSession(const SessionShown& shown)
{
    const int64_t id = shown.id;
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("DeleteRecord")});
    if (!work.Open())
        return SessionWriteResult::Failed;
    work.TellBusyInPlainWords();
    if (const SessionWriteResult begun = BeginAsShown(work, shown, T("Shared", "DBDeleteFailed"));
        begun != SessionWriteResult::Done)
        return begun;
    if (const SessionWriteResult kept =
            KeepWhatIsBilled(work, id, nullptr, T("Shared", "DBDeleteFailed"));
        kept != SessionWriteResult::Done)
        return kept;
    // Children first, so nothing ever refers to a session that is gone.
    const bool deleted = work.Exec(DeleteClientsSql, {Value::Integer(id)}) >= 0 &&
                         work.Exec(DeleteTherapistsSql, {Value::Integer(id)}) >= 0 &&
                         work.Exec(DeleteSessionSql, {Value::Integer(id)}) == 1 && work.Commit();
    return deleted ? SessionWriteResult::Done : Failure(work, T("Shared", "DBDeleteFailed"));
}

bool WaitsOnPreparedInvoice(int64_t id)
{
    UnitOfWork work({QStringLiteral("Main"), QStringLiteral("DeleteRecord")},
                    UnitOfWork::Opening::ReuseOpen);
    return work.TryOpen() &&
           PreparedSessions::IsOnPreparedInvoice(work.Connection(), id).value_or(false);
}

ResetResult ClearInvoiceDate(int64_t id,
                             const std::optional<std::vector<BilledShares::Share>>& asked)
{
    // Reported as the database helpers' open-and-run unit reports itself.
    UnitOfWork work({QStringLiteral("DBLib"), QStringLiteral("OpenDBExec")});
    if (!work.Open())
        return ResetResult::Failed;
    work.TellBusyInPlainWords();
    const auto failed = [&work](const QString& detail) {
        if (RolledBackBusy(work))
            return ResetResult::Busy;
        work.Rollback();
        if (work.Replaced())
            return ResetResult::Replaced;
        work.Report(T("Shared", "OpenExecDBFailed"), detail);
        return ResetResult::Failed;
    };
    // The write lock first, so that a print of a second copy at the same moment has committed
    // when the shares are read.
    if (!work.Begin())
        return failed(work.LastStatement());
    const std::optional<std::vector<BilledShares::Share>> shares =
        BilledShares::SharesOf(work.Connection(), id);
    if (!shares)
        return failed(DBLib::EngineError(work.Connection()));
    if (!BilledAsAsked(asked, *shares)) {
        work.Rollback();
        return ResetResult::NotAsAsked;
    }
    // Every share of the session is billable again, with the session or not at all. The look
    // first moves the mark past every invoice printed so far: none of them bills a share of
    // this session again, whoever prints it next. It writes only when another program printed
    // since, or a number is damaged: the session's own numbers are cleared below.
    if (BilledShares::Mend(work.Connection()) &&
        work.Exec(QStringLiteral("update Sessions set InvoiceDate = '' where ID = ?"),
                  {Value::Integer(id)}) > 0 &&
        work.Exec(QStringLiteral("update SessionClients set InvoiceNumber = NULL where "
                                 "SessionID = ?"),
                  {Value::Integer(id)}) >= 0 &&
        work.Commit())
        return ResetResult::Done;
    return failed(work.LastStatement());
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
