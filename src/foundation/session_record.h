#pragma once

// One session as the main window's list, the archive and the session report hold it, and the
// rows that link a session to its clients and therapists.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

// The hours in which sessions usually start; a start outside them is asked about first.
inline constexpr int64_t UsualHourFrom = 7;
inline constexpr int64_t UsualHourTo = 22;

struct SessionRecord {
    int64_t ID = 0;
    QString Date;             // 2019-09-06
    int64_t StartMinutes = 0; // after midnight
    int64_t EndMinutes = 0;
    int64_t SessionTypeID = 0;
    QString Notes;       // plain text
    QString InvoiceDate; // empty when not invoiced
    QString SessionType;
    int64_t ClientID = 0; // the session's first client (lowest SessionClients row)
    int64_t FeeCents = 0; // that client's fee
    QString Clients;      // "First Last, First Last"
    QString ClientFirstName;
    QString ClientLastName;
    int64_t ClientCount = 0;
    int64_t TherapistID = 0; // the session's first therapist (lowest SessionTherapists row)
    QString Therapists;
    QString TherapistFirstName;
    QString TherapistLastName;
    int64_t TherapistCount = 0;
    int64_t IsActive = 0; // 1 for a session inserted during this run
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
};

// A SessionClients row: one client of a session with the fee charged.
struct SessionClientRecord {
    int64_t ID = 0;
    int64_t SessionID = 0;
    int64_t ClientID = 0;
    int64_t FeeCents = 0;
    QString Notes;
    int64_t InvoiceNumber = 0; // 0 while no invoice names it (stored as NULL)
};

// A SessionTherapists row: one therapist of a session.
struct SessionTherapistRecord {
    int64_t ID = 0;
    int64_t SessionID = 0;
    int64_t TherapistID = 0;
};

// The columns of Sessions. SessionRecord's other members come from joined tables (IsActive is
// the list's own mark, not the Is_Active column).
const Columns::Map<SessionRecord>& SessionColumns();
const Columns::Map<SessionClientRecord>& SessionClientColumns();
const Columns::Map<SessionTherapistRecord>& SessionTherapistColumns();

// The one reader of sessions as the archive and the session report list them: the Sessions
// columns through the map (selected with SessionColumns().SelectList), and what the query joins
// to them under these names: SessionType, ClientID, FeeCents, TherapistID, Therapists,
// ClientCount and TherapistCount.
class ListedSessionReader {
public:
    explicit ListedSessionReader(const DBLib::Query& query);
    SessionRecord Record() const;

private:
    const DBLib::Query& query_;
    Columns::RowReader<SessionRecord> row_;
    DBLib::Query::Found type_, clientId_, fee_, therapistId_, therapists_, clientCount_,
        therapistCount_;
};
