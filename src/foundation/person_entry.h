#pragma once

// A client or therapist as the person picker lists them and the session's person grids hold
// them.

#include <QString>

#include <cstdint>

// One person of the picker's list (also the person grids' temporary list).
struct PersonEntry {
    int64_t ID = 0;
    QString FirstName;
    QString LastName;
    QString FeeText; // clients: Fee1Cents as decimal digits; empty for therapists
};
