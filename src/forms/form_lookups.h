#pragma once

#include <QString>

namespace Lookups {
void OpenForm_Lookups();
// Opens the lookups window showing only the lookups of one type ("COU", "PHC", ...).
void OpenForm_LookupType(const QString& lookupType);
} // namespace Lookups
