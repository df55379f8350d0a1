#pragma once

#include "foundation/ui/master.h"

#include <QString>

#include <cstdint>

namespace Main {
// Finds the database, logs the user in and opens the main window (window 200).
void OpenForm_Main(const Master::ProgramOptions& options = {});
void CloseForm_Main();
// Before the main window closes: unsaved entries of the session form, then those of each open
// record window, are saved, discarded or kept as the user answers; true when the program may
// end (false: something stays open).
bool ReadyToClose();

// Window 200 (layout and menus), its caption as the options ask.
int BuildWindow(int x, int y, int width, int height, const Master::ProgramOptions& options = {});
// BuildWindow at 0, 0 with 1200 x 820.
void BuildMainWindow(const Master::ProgramOptions& options);
void ResizeForm_Main();
// Sets every text of window 200 from the text tables of the current language, with the
// client-or-patient wording and the sort marks (the builder and the relabelling use it).
void SetWindowTexts();
void HelpSession();
void MaintainSessionTypes();
void MenuEnglish();
void MenuGerman();
// Help menu item 24 (the update check).
bool CheckForUpdate();

// Session form: modes, display and navigation.
void SetMode(int mode);
int CurrentMode();
void DisplayRecord();
void ClearForm();
void ShowCurrentRecord();
void FirstRecord();
void PriorRecord();
void NextRecord();
void LastRecord();
void PanelTabChanged();
void ListViewDoubleClick();
void EditRecord();
void CancelEdit();
void NewRecord();
void PrepareNewSession();
void SaveRecord();

// Validation, saving and deleting.
bool ValidData();
bool InsertRecord();
bool UpdateRecord();
void DeleteRecord();
void ResetInvoiceDate();

// Session list: loading, sorting, refreshing.
// On the connection the caller opened; the number of sessions, -1 on failure.
int64_t LoadRecords();
void FillListView();
void SortSessions();
// The sessions changed in the file: the list is read again and the session shown stays shown
// (or the one at its place when it is gone); an edit or insert goes on with its entries.
void RefreshSessions();
// After the file the form was read from was replaced (a restore): the clients, therapists and
// session type of an edit or insert that the file in place does not hold under their IDs by the
// same names leave the form, named in a box; the restored file may give an ID to another record.
void TakeOffChoicesNotInFileInPlace();
// Reads the list again and shows the session of that ID, or when it is gone the one at its
// place.
void ReloadSessionsAt(int64_t id);
// An edit whose session a reload that could not read the list left out of it reads the list
// again. True when the session edited is current (or no edit lacks it); false when it is not,
// after a box that says why (or the one that says it is gone, which ends the edit).
bool RegainEditedSession();
void SessiontypeComboReload();
// On the connection the caller opened.
void LoadSessionTypeCombo();
// Selects the session type; one of the other language (session types are kept per language)
// is added for the shown session with its language, so it shows and a save keeps it.
void ShowSessionType(int64_t typeId, const char* procedure);
void ReloadSessionClients();
// Fills Clients, Therapists and the first person's names of every session, on the
// connection the caller opened.
void BuildSessionNameLists();
// The record count, the status text and the first session shown after a load of n sessions.
void ShowLoadedSessions(int64_t n);

// Session clients and therapists.
void SelectClient();
void SelectTherapist();
void ClientGridContextMenu();
void TherapistGridContextMenu();
void RemoveClientFromSession();
void RemoveTherapistFromSession();
void ChangeClientFee();
void AddSoleTherapist();
// The therapists window stored a change: the therapist list, the session list and the form's
// therapists take the names as stored.
void TherapistsChanged();

// Phrases, signature, clipboard, session sheet, templates.
// Rebuilds the phrase boxes of the main window (after phrases or settings changed).
void LoadPhrases();
void InsertSignature();
void CopyNotesToClipboard();
// Writes the sheet of the current session and tells the outcome; false when none was written.
bool PrintSessionSheet();
void OpenTemplateSelection();
void OnTemplatesChanged();

// The language switch: sets and stores the Language setting and relabels window 200.
int SwitchLanguage(const QString& code);
// Sets every text of window 200 anew in the current language (not the caption).
int RelabelForm_Main();
// Re-applies the client-or-patient wording of the main window and re-sorts the list.
void ApplyClientNaming();
} // namespace Main
