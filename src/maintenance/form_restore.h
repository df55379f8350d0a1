#pragma once

#include <QString>

namespace Restore {
// Opens the restore window (window 204), or brings it forward when it is open.
void OpenForm_Restore();
// The open-file dialog's filter from the bar-separated pairs of description and pattern
// ("Database files (*.DB3)|*.DB3|All files (*.*)|*.*") in the form Qt's dialogs take
// ("Database files (*.DB3);;All files (*)").
QString DialogFilter(const QString& pairs);
} // namespace Restore
