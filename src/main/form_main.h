#pragma once

namespace Main {
// Finds the database, logs the user in and opens the main window (window 200).
void OpenForm_Main();
void CloseForm_Main();
// Builds and shows window 200 once the user is logged in (the last step of OpenForm_Main).
void BuildMainWindow();
// Rebuilds the phrase boxes of the main window (after phrases or settings changed).
void LoadPhrases();
// Re-applies the client-or-patient wording of the main window.
void ApplyClientNaming();
void SessiontypeComboReload();
void RefreshSessions();
void ReloadSessionClients();
void PrepareNewSession();
void OnTemplatesChanged();
} // namespace Main
