#pragma once

#include <QString>

namespace Providers {
void OpenForm_Providers();
// Refills the open providers window's country box (after a change of the countries).
void LoadCountries();
// The address the Website button opens: "http://" put in front unless it has a scheme.
QString WebsiteAddress(const QString& entered);
} // namespace Providers
