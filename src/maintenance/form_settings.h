#pragma once

// The settings window (207) and its test mail window (214).

namespace Settings {

// Opens the settings window filled from SettingsRecord, or brings it forward when it is open.
void OpenForm_Settings();

// Refill the window's country lists and its session-type list from the lookups, keeping the
// selected entries that still exist (the lookup events call them while the window is open).
void LoadCountries();
void LoadSessionTypes();

// SettingsRecord into the window's controls, and back (the latter only through Save).
void SettingsToForm();
void FormToSettings();

// The window's Save: the controls into SettingsRecord, then SettingsRecord into the table.
void SaveSettings();

// The Test Mail button: opens window 214 when the mail settings shown are complete.
void OpenTestMailWindow();

} // namespace Settings
