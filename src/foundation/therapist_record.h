#pragma once

// A therapist as the therapists window holds it, and the Therapists table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

struct TherapistRecord {
    int64_t ID = 0;
    int64_t SalutationID = 0; // 0: none
    QString FirstName;
    QString LastName;
    QString SignatureLine1;
    QString SignatureLine2;
    QString SignatureLine3;
    QString UserName; // plain, as typed (trimmed)
    QString PasswordHash;
    QString Salt;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
    // What the password field shows: the placeholder for a stored password; never a password.
    QString Password;
};

namespace Therapists {

// The user name is stored scrambled, blank second and third signature lines as NULL.
const Columns::Map<TherapistRecord>& TherapistColumns();

} // namespace Therapists
