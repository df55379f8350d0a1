#pragma once

// What hangs on each lookup type: the change event other windows reload on, and the tables
// that refer to a lookup of that type.

#include "forms/referrers.h"
#include "foundation/lookup_record.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Lookups {

using Reference = Referrers::Reference;

// The six lookup type codes, in the order the type names are filled.
const std::vector<QString>& TypeCodes();

// Where a lookup of the type may be referred to; empty for a code that is not one of the six.
const std::vector<Reference>& ReferencesOf(const QString& typeCode);

// The change event of the type; 0 for a code that is not one of the six.
int ChangeEventOf(const QString& typeCode);

// True when nothing refers to the lookup. An unknown type, a database that cannot be opened or
// a failed reference query count as referred to (after their reports).
bool RefIntegrityCheckPassed(int64_t lookupId, const QString& typeCode);
// On an open connection (a write's, under its lock): whether a row refers to the lookup of the
// type, and the first one found; nothing for an unknown type or a failed query (after their
// reports).
std::optional<Referrers::Referral> FirstReferral(int64_t connection, int64_t lookupId,
                                                 const QString& typeCode);
// The same as a yes or no.
std::optional<bool> ReferredTo(int64_t connection, int64_t lookupId, const QString& typeCode);

// Posts the type's change event with the lookups window as sender; reports an unknown code.
void LookupNotification(const QString& typeCode);

// The singular name of the type in the interface language; empty for an unknown code.
QString TypeName(const QString& typeCode);

} // namespace Lookups
