#pragma once

#include <QString>

namespace Lookups {

void OpenForm_Lookups();
// Opens the lookups window showing only the lookups of one type ("COU", "PHC", ...). When the
// window is open for another type (or for all), it is closed and opened anew for this one.
void OpenForm_LookupType(const QString& lookupType);

} // namespace Lookups
