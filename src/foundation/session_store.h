#pragma once

// Writing sessions: a Sessions row with its SessionClients and SessionTherapists rows, always
// together in one transaction, and the reset of a session's invoice date.

#include "foundation/billed_shares.h"
#include "foundation/lib_db.h"
#include "foundation/session_record.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Main {

// A row of the session form's client or therapist grid (therapists carry no fee).
struct SessionPerson {
    int64_t id = 0;
    QString firstName;
    QString lastName;
    int64_t feeCents = 0;
};

// What a save writes, as read from the session form.
struct SessionWrite {
    QString date;      // 2019-09-06
    int64_t start = 0; // minutes after midnight
    int64_t end = 0;
    int64_t sessionTypeId = 0;
    QString notes;                      // plain, blanks trimmed; stored scrambled
    std::vector<SessionPerson> clients; // in the grid's order
    std::vector<SessionPerson> therapists;
    QString user; // Created_By / Modified_By
};

// A session as the form showed it. A save or delete compares it with the file first, in its
// own transaction, so that nothing another instance of the program stored meanwhile is
// overwritten or deleted without a word. The session's row is compared whole, as the record
// windows compare theirs: a digest of every column but those of who wrote it and when (the
// bookkeeping of its column map), taken when it was shown, and only when the file then held
// the values of the map's columns shown (else it was no longer stored as shown).
struct SessionShown {
    int64_t id = 0;
    SessionRecord values;               // the map's columns as shown
    QByteArray row;                     // the digest; empty when the row was not stored as shown
    std::vector<SessionPerson> clients; // their IDs and fees count, in any order
    std::vector<SessionPerson> therapists;
    // False for a session shown only as a row of the list (its people as names): they are
    // not compared.
    bool peopleShown = true;
};

// The columns of a query of whole Sessions rows ("select * from Sessions ...") that a session's
// comparison takes, for DBLib::Query::Digest: every one but who wrote the row and when.
std::vector<DBLib::Query::Found> ComparedColumns(const DBLib::Query& query);

// A session of the list with the people given; its row's digest read from the file now.
SessionShown ShownSession(const SessionRecord& session, std::vector<SessionPerson> clients,
                          std::vector<SessionPerson> therapists);
// The session as a save that wrote these values leaves it (its row read from the file now).
SessionShown ShownAfterSave(int64_t id, const SessionWrite& session,
                            const QString& invoiceDate = {});

enum class SessionWriteResult {
    Done,
    ChangedElsewhere,  // the file holds another session than the one shown, or none: nothing
                       // was written, and nothing reported (the caller says so)
    OnPreparedInvoice, // the session waits on a prepared invoice and the write would change
                       // what it bills, or delete it: nothing was written, nothing reported
    Busy,              // another connection kept the file past the busy timeout, no fault of
                       // the file: nothing was written, nothing reported (the caller says so)
    ChosenGone,        // a save's only: a client, therapist or the session type it names is no
                       // longer stored (deleted elsewhere since it was chosen): nothing was
                       // written, nothing reported
    Replaced,          // a restore put another file in place of the one the write had open:
                       // nothing was written, told in plain words (DBLib::TellReplaced)
    Failed             // reported
};

// What a save names that is no longer stored (ChosenGone): the session type, and the clients and
// therapists in the order of the write.
struct GoneChoices {
    bool sessionType = false;
    std::vector<SessionPerson> clients;
    std::vector<SessionPerson> therapists;
    bool Any() const { return sessionType || !clients.empty() || !therapists.empty(); }
};

// The query of a session's clients (ID, names and FeeCents) or therapists as the form shows
// them, for the session's ID.
QString SessionPeopleSql(bool clients);

// "First Last, First Last" in the rows' order; "" for none.
QString JoinedNames(const std::vector<SessionPerson>& people);

// Writes a new session with its clients and therapists, while each of them and its session type
// is stored. The ID the insert gave the session, or 0 when nothing of it is stored: after a
// reported failure, or, with `result` given, when the file was kept busy past the busy timeout
// (Busy) or what it names is gone (ChosenGone, each of them in `gone`), neither reported.
// `result` tells which.
int64_t InsertSession(const SessionWrite& session, SessionWriteResult* result = nullptr,
                      GoneChoices* gone = nullptr);

// Rewrites a session that is not invoiced and is stored as shown, and replaces its client and
// therapist rows by the given ones, while each of them and the session type is stored. A session on
// a prepared invoice keeps what the invoice bills (date, duration, type, clients and fees); its
// notes, therapists and start may change. On success the joined names as stored are returned
// through the pointers. Otherwise the stored session is as it was; ChosenGone names in `gone`
// what was deleted elsewhere.
SessionWriteResult UpdateSession(const SessionShown& shown, const SessionWrite& session,
                                 QString* clientNames = nullptr, QString* therapistNames = nullptr,
                                 GoneChoices* gone = nullptr);

// Deletes a session that is not invoiced, not on a prepared invoice and stored as shown, with
// its client and therapist rows; Done when its Sessions row went, otherwise nothing was deleted.
SessionWriteResult DeleteSession(const SessionShown& shown);

// Whether the session waits on a prepared invoice, as far as the file can tell now (a delete
// asks before its question; its own transaction decides).
bool WaitsOnPreparedInvoice(int64_t id);

enum class ResetResult {
    Done,
    NotAsAsked, // a share is no longer billed as the question read it (one printed since, say):
                // nothing was written, nothing reported (the caller says so)
    Busy,       // another connection kept the file busy past the busy timeout: nothing was
                // written, nothing reported (the caller says so)
    Replaced,   // a restore put another file in place of the one the reset had open: nothing
                // was written, told in plain words (DBLib::TellReplaced)
    Failed      // reported
};

// Clears the invoice date of a session and the invoice of each of its clients' shares, so that
// every share can be billed again. asked: the shares as the reset's question read them
// (BilledShares::SharesOf), nothing when it could not read them and so named no invoice. Under
// the write lock they are compared with the shares as the file bills them then: a share printed
// since, or billed otherwise than the question said, was not named, and nothing is written.
ResetResult ClearInvoiceDate(int64_t id,
                             const std::optional<std::vector<BilledShares::Share>>& asked);

// The stored names of a session's clients (decoded) or therapists in row order, on the
// connection the caller holds open; "" when the query fails.
QString StoredSessionNames(int64_t connection, int64_t sessionId, bool clients);
// The same; nothing when the query fails.
std::optional<QString> ReadSessionNames(int64_t connection, int64_t sessionId, bool clients);

} // namespace Main
