/*
 * Maps TherapistRecord's fields onto the Therapists table's columns, with the user name marked
 * Scrambled and the second and third signature lines marked NullWhenEmpty. ID, the Created and
 * Modified fields and Password are left out of the map.
 */
#include "foundation/therapist_record.h"

namespace Therapists {

const Columns::Map<TherapistRecord>& TherapistColumns()
{
    using R = TherapistRecord;
    // Built once, on the first call, as a function-local static, and returned by reference, so
    // every caller shares this one map.
    static const Columns::Map<R> map(
        "Therapists",
        {{"SalutationID", &R::SalutationID}, // 0 for none, as the window writes it
         {"FirstName", &R::FirstName},
         {"LastName", &R::LastName},
         {"SignatureLine1", &R::SignatureLine1},
         {"SignatureLine2", &R::SignatureLine2, Columns::NullWhenEmpty},
         {"SignatureLine3", &R::SignatureLine3, Columns::NullWhenEmpty},
         {"UserName", &R::UserName, Columns::Scrambled},
         {"PasswordHash", &R::PasswordHash},
         {"Salt", &R::Salt},
         {"Is_Active", &R::Is_Active}},
        {"SalutationID", "FirstName", "LastName", "SignatureLine1", "SignatureLine2",
         "SignatureLine3", "UserName", "PasswordHash", "Salt", "Is_Active"});
    return map;
}

} // namespace Therapists
