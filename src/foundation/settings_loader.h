#pragma once

// What start-up reads from the database besides the sessions: the therapists (whether a login
// is needed, and the sole therapist of a new session), every setting, the audited columns.

#include "foundation/person_entry.h"
#include "foundation/settings.h"

#include <QString>

#include <cstdint>
#include <optional>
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

// Needs DBLib::MainConnection open. The therapists, in the engine's order. A list that cannot
// be loaded ends the program: without it nobody could be asked to log in.
std::vector<TherapistEntry> LoadTherapistList();
// The list read again on the open connection; nothing, after the report, when it cannot be read.
std::optional<std::vector<TherapistEntry>> ReloadTherapistList(int64_t connection);

// The therapists as people of a session (the sole-therapist preset reads them).
std::vector<PersonEntry> SoleTherapistCandidates(const std::vector<TherapistEntry>& therapists);

// Opens and closes the database itself; fills Settings::Current(), each key with its default.
void LoadSettings();

// Needs DBLib::MainConnection open. Gives the lent database its audited columns; without audited
// columns the audit of changes is off for the run.
void LoadAuditColumns();

} // namespace Main
