#pragma once

namespace Settings {
void OpenForm_Settings();
void LoadCountries();
void LoadSessionTypes();
} // namespace Settings
