#pragma once

// A lookup as the lookups window holds it, and the Lookups table's columns.

#include "foundation/column_map.h"

#include <QString>

#include <cstdint>

struct LookupRecord {
    int64_t ID = 0;
    int64_t LookupTypeID = 0;
    QString Description;
    int64_t DisplayOrder = 0;
    int64_t Is_Active = 0;
    QString Created_On;
    QString Created_By;
    QString Modified_On;
    QString Modified_By;
    QString LookupType;      // the three-letter code (joined, not a column)
    QString TypeDescription; // the type's name in the interface language (joined)
};

namespace Lookups {

const Columns::Map<LookupRecord>& LookupColumns();

} // namespace Lookups
