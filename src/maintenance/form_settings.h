#pragma once

#include "foundation/settings_record.h"

// The settings window (207) and its test mail window (214).

namespace Settings {

// Opens the settings window filled from the run's settings, or brings it forward when it is
// open.
void OpenForm_Settings();

// Refill the window's country lists and its session-type list from the lookups, keeping the
// selected entries that still exist (the lookup events call them while the window is open).
void LoadCountries();
void LoadSessionTypes();

// The run's settings into the window's controls; and the run's settings with what the controls
// hold (only Save makes them the run's).
void SettingsToForm();
SettingsRecordData FormToSettings();

// The window's Save: the run goes on with the settings the controls hold, then the table takes
// them. True when the table took them.
bool SaveSettings();

// The Test Mail button: opens window 214 when the mail settings shown are complete.
void OpenTestMailWindow();

} // namespace Settings
