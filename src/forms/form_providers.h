#pragma once

namespace Providers {
void OpenForm_Providers();
void LoadCountries();
} // namespace Providers
