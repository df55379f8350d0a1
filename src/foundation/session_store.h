#pragma once

// Writing sessions: a Sessions row with its SessionClients and SessionTherapists rows, always
// together in one transaction, and the reset of a session's invoice date.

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

// "First Last, First Last" in the rows' order; "" for none.
QString JoinedNames(const std::vector<SessionPerson>& people);

// Writes a new session with its clients and therapists. The ID the insert gave the session,
// or 0 after a reported failure (then nothing of it is stored).
int64_t InsertSession(const SessionWrite& session);

// Rewrites a session that is not invoiced and replaces its client and therapist rows by the
// given ones. On success the joined names as stored are returned through the pointers. False
// after a reported failure; the stored session is then as it was.
bool UpdateSession(int64_t id, const SessionWrite& session, QString* clientNames = nullptr,
                   QString* therapistNames = nullptr);

// Deletes a session that is not invoiced with its client and therapist rows. True when its
// Sessions row went; false after a reported failure, with nothing deleted.
bool DeleteSession(int64_t id);

// Clears the invoice date of a session; false after a reported failure.
bool ClearInvoiceDate(int64_t id);

// The stored names of a session's clients (decoded) or therapists in row order, on the
// connection the caller holds open; "" when the query fails.
QString StoredSessionNames(int64_t connection, int64_t sessionId, bool clients);
// The same; nothing when the query fails.
std::optional<QString> ReadSessionNames(int64_t connection, int64_t sessionId, bool clients);

} // namespace Main
