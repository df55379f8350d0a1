#pragma once

// What start-up reads from the database besides the sessions: the therapists (whether a login
// is needed, and the sole therapist of a new session), every setting, the audited columns.

#include "foundation/person_entry.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Main {

struct TherapistEntry {
    int64_t ID = 0;
    QString FirstName;
    QString LastName;
    QString UserName; // decoded
    QString PasswordHash;
    QString Salt;
};

// Loaded at start-up and again after the therapists window stored a change; lives until the
// program ends.
extern std::vector<TherapistEntry> TherapistList;

// Needs AppState.DatabaseNumber open. The number of therapists loaded. A list that cannot be
// loaded ends the program: without it nobody could be asked to log in.
int64_t LoadTherapistList();
// The list read again on the open connection; a failure is reported and keeps the list as it
// was. False after a failure.
bool ReloadTherapistList(int64_t connection);

// The therapist list as loaded last (the sole-therapist preset reads it).
std::vector<PersonEntry> SoleTherapistCandidates();

// Opens and closes the database itself; fills SettingsRecord, each key with its default.
void LoadSettings();

// Needs AppState.DatabaseNumber open. Fills AuditColumnMap; without audited columns the audit
// of changes is off for the run.
void LoadAuditColumns();

} // namespace Main
