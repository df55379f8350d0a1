#pragma once

// The rules of the therapists' login accounts: stored forms, validation of the entries,
// passwords, and what keeps a therapist from going.

#include "forms/referrers.h"
#include "foundation/lib_db.h"
#include "foundation/therapist_record.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace Therapists {

// Stands for a stored password left unchanged.
inline const QString PasswordPlaceholder = QStringLiteral("!^^^!");

// The entries that validation looks at, trimmed.
struct Entries {
    QString FirstName;
    QString LastName;
    QString UserName;
    QString Password;
};

enum class Verdict { Valid, DuplicateUser, MissingEntries };

// The checks of a save, the user name first. `id` is the row being edited (0 on insert): its
// own user name is no duplicate.
Verdict ValidEntries(const Entries& entries, int64_t id);

// True when a therapist other than `exceptId` has the user name (its stored form, so case
// counts). A database that cannot be read lets the name pass: the table's uniqueness still
// refuses the write.
bool UserNameTaken(const QString& userName, int64_t exceptId);
// The same on an open connection (a write's, under its lock).
bool UserNameTaken(int64_t connection, const QString& userName, int64_t exceptId);

// Whether a save stores a new password hash: always for a new therapist; on edit unless the
// field still holds the placeholder.
bool PasswordChanged(const QString& typed, bool inserting);
// The hash of the trimmed password; a new therapist also gets a new salt, a stored one keeps
// its salt.
void SetPassword(TherapistRecord& record, const QString& password, bool inserting);

// The loaded row into its shown form: the password placeholder (the column map has decoded
// the user name).
void FromStored(TherapistRecord& record);
// Adds the hash (and on insert the salt) to the values about to be written when a new password
// is stored.
void AddPassword(const TherapistRecord& record, QStringList& columns, DBLib::Params& values,
                 bool newPassword, bool inserting);

// The rows that name a therapist: its templates and sessions.
const std::vector<Referrers::Reference>& References();
// On an open connection: whether a template or a session names the therapist; nothing when a
// query failed (after the helper's box).
std::optional<bool> ReferredTo(int64_t connection, int64_t id);
// On an open connection (a write's, under its lock): true when a therapist other than `id` is
// active, so one can still log in without it. A failure counts as none.
bool AnotherActiveTherapist(int64_t connection, int64_t id);
// The same: false when saving `saved` over `stored` would deactivate the last active therapist.
bool KeepsAnActiveTherapist(int64_t connection, const TherapistRecord& stored,
                            const TherapistRecord& saved);

} // namespace Therapists
