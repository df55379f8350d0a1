#pragma once

namespace Main {
// Finds the database, logs the user in and opens the main window (window 200).
void OpenForm_Main();
void CloseForm_Main();
void SessiontypeComboReload();
void RefreshSessions();
void ReloadSessionClients();
void PrepareNewSession();
void OnTemplatesChanged();
} // namespace Main
