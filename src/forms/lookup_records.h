#pragma once

// Lookups as the lookups window holds them, and what hangs on each lookup type: the change
// event other windows reload on, and the tables that refer to a lookup of that type.

#include <QString>

#include <cstdint>
#include <vector>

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
    QString LookupType;      // the three-letter code
    QString TypeDescription; // the type's name in the interface language
};

namespace Lookups {

struct Reference {
    const char* table;
    const char* column;
};

// The six lookup type codes, in the order the type names are filled.
const std::vector<QString>& TypeCodes();

// Where a lookup of the type may be referred to; empty for a code that is not one of the six.
const std::vector<Reference>& ReferencesOf(const QString& typeCode);

// The change event of the type; 0 for a code that is not one of the six.
int ChangeEventOf(const QString& typeCode);

// True when nothing refers to the lookup. An unknown type, a database that cannot be opened or
// a failed reference query count as referred to (after their reports).
bool RefIntegrityCheckPassed(int64_t lookupId, const QString& typeCode);

// Posts the type's change event with the lookups window as sender; reports an unknown code.
void LookupNotification(const QString& typeCode);

// The singular name of the type in the interface language; empty for an unknown code.
QString TypeName(const QString& typeCode);

} // namespace Lookups
