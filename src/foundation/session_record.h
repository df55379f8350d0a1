#pragma once

// One session as the main window's list, the archive and the session report hold it.

#include <QString>

#include <cstdint>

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
