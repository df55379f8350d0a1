#pragma once

// A session template as the templates window holds it, and the Templates table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

namespace Templates {

struct TemplateRecord {
    int64_t ID = 0;
    QString Name;
    int64_t SessionTypeID = 0;
    int64_t DurationMinutes = 0;
    int64_t StartMinutes = 0;
    QString Description;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
    // The ID lists of the client and therapist lists when the record was shown or saved: what
    // the audit compares (the persons themselves are the window's lists).
    QString AssignedClients;
    QString AssignedTherapists;
};

// The audited names include the person lists, which are kept in link tables.
const Columns::Map<TemplateRecord>& TemplateColumns();

} // namespace Templates
