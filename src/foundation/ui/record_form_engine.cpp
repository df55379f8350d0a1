/*
 * Holds the rules a record window follows, apart from its widgets. PatternButtons derives the
 * enabled buttons from mode, tab, current record and navigation lock. Cursor keeps the index of
 * the current record, -1 for none. Form drives loading, moving through records, tab changes and
 * the edit, insert, save, cancel and delete cycle through steps not defined here (LoadRecords,
 * DisplayRecord, FillListView and the like). Its state is mode_, the cursor, the entries snapshot
 * taken when an edit starts, the file read, and keepStatus_, which lets a save's message outlast
 * the return to browse mode.
 */
#include "foundation/ui/record_form_engine.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/form_entries.h"
#include "platform/platform.h"

namespace RecordForm {

bool ButtonStates::Navigation(int button) const
{
    // Button indexes outside the four navigation constants are never enabled.
    switch (button) {
    case NavFirst:
        return First;
    case NavPrior:
        return Prior;
    case NavNext:
        return Next;
    case NavLast:
        return Last;
    default:
        return false;
    }
}

ButtonStates PatternButtons(int mode, int tab, bool hasCurrent, bool navigationLocked)
{
    const bool browse = mode == BrowseMode;
    const bool formTab = tab == FormTab;
    ButtonStates b;
    // Example: browsing the list tab with a current record and no lock enables navigation and
    // Delete but not New or Edit. In edit or insert mode on the form tab only Cancel and Save are
    // on.
    b.First = b.Prior = b.Next = b.Last = browse && hasCurrent && !navigationLocked;
    b.New = browse && formTab;
    b.Edit = browse && formTab && hasCurrent;
    b.Delete = browse && hasCurrent && !navigationLocked;
    b.Cancel = b.Save = !browse && formTab;
    return b;
}

int NavigationPicture(int button, bool enabled)
{
    // The four navigation pictures lie one after another from PictureFirst, and from
    // PictureFirstDisabled, in button order: Next (2) enabled is PictureFirst + 2.
    return (enabled ? PictureFirst : PictureFirstDisabled) + button;
}

int ModePicture(int mode)
{
    // Any mode other than edit or insert shows the browse picture.
    return (mode == EditMode || mode == InsertMode) ? PictureEditMode : PictureBrowseMode;
}

QString ModeStatusText(int mode)
{
    // An unknown mode reads as browse mode; the leading blank matches the other status texts.
    const char* key = mode == EditMode     ? "EditMode"
                      : mode == InsertMode ? "InsertMode"
                                           : "BrowseMode";
    return QStringLiteral(" ") + Languages::Language("Shared", key);
}

// --- Cursor ---

bool Cursor::First()
{
    // First and Last fail only on an empty list; with any records they work even when none is
    // current.
    if (Count() == 0)
        return false;
    current_ = 0;
    return true;
}

bool Cursor::Prior()
{
    if (!HasCurrent() || current_ == 0)
        return false;
    --current_;
    return true;
}

bool Cursor::Next()
{
    // Next fails with no current record or on the last one (index Count() - 1).
    if (!HasCurrent() || current_ >= Count() - 1)
        return false;
    ++current_;
    return true;
}

bool Cursor::Last()
{
    if (Count() == 0)
        return false;
    current_ = Count() - 1;
    return true;
}

void Cursor::RemoveCurrent()
{
    if (!HasCurrent())
        return;
    const int removed = current_;
    EraseAt(removed);
    // The record before the removed one becomes current, the first one if the first was removed,
    // and none once the list is empty. Example: removing index 3 of 5 leaves index 2 current.
    if (Count() == 0)
        current_ = -1;
    else
        current_ = removed > 0 ? removed - 1 : 0;
}

// --- Form ---

bool Form::AuditOn() const
{
    // Audit only when LogChanges is exactly 1 and the form names an audit table.
    return Settings::Current().LogChanges == 1 && !AuditTableName().isEmpty();
}

ButtonStates Form::ButtonsFor(int mode, bool navigationLocked) const
{
    return PatternButtons(mode, CurrentTab(), cursor_.HasCurrent(), navigationLocked);
}

void Form::SetMode(int mode, bool navigationLocked)
{
    // A message belongs to the mode it was given in.
    if (mode != mode_ && !keepStatus_)
        SetStatusText(QStringLiteral(" ..."));
    navigationLocked_ = navigationLocked;
    // ApplyMode runs before mode_ is updated, so it can still read the mode being left.
    ApplyMode(mode, ButtonsFor(mode, navigationLocked));
    mode_ = mode;
}

void Form::LoadAndShow()
{
    NoteFileRead();
    const int count = LoadRecords();
    // A negative count is a failed load and leaves the record count as it was; zero records shows
    // its own message.
    if (count < 0) {
        cursor_.SetCurrent(-1);
        SetStatusText(QStringLiteral(" ") + Languages::Language("Shared", "FatalError"));
    } else if (count == 0) {
        cursor_.SetCurrent(-1);
        SetStatusText(QStringLiteral(" ") + Languages::Language("Shared", "NoRecords"));
        SetRecordCount(0);
    } else {
        cursor_.SetCurrent(0);
        RefillList();
        SetRecordCount(cursor_.Count());
        DisplayRecord();
        if (AuditOn()) {
            LoadAuditRecords();
            FillAuditGrid();
        }
    }
    // Every load ends in browse mode with navigation unlocked, whatever mode the form had.
    SetMode(BrowseMode, false);
}

void Form::ShowCurrentRecord()
{
    // A message about the record shown before does not stay beside another.
    SetStatusText(QStringLiteral(" ..."));
    // On the audit tab only the status line is cleared.
    switch (CurrentTab()) {
    case FormTab:
        DisplayRecord();
        MarkListRow(cursor_.Current());
        break;
    case ListTab:
        SelectRowAndFocus(cursor_.Current());
        break;
    default:
        break;
    }
}

void Form::FirstRecord()
{
    if (cursor_.First())
        ShowCurrentRecord();
}

void Form::PriorRecord()
{
    if (cursor_.Prior())
        ShowCurrentRecord();
}

void Form::NextRecord()
{
    if (cursor_.Next())
        ShowCurrentRecord();
}

void Form::LastRecord()
{
    if (cursor_.Last())
        ShowCurrentRecord();
}

void Form::ListViewDoubleClick()
{
    const int row = SelectedRow();
    // A double click beside the rows selects no valid row and is ignored.
    if (row < 0 || row >= cursor_.Count())
        return;
    ShowFormTab();
    cursor_.SetCurrent(row);
    SetMode(BrowseMode, false);
    SetStatusText(QStringLiteral(" ..."));
    DisplayRecord();
}

void Form::TabChosen()
{
    const int tab = CurrentTab();
    // Leaving the form tab with unsaved entries first brings the form tab back and asks. If the
    // question is refused the form tab stays and nothing else happens; otherwise the chosen tab is
    // shown again.
    if (tab != FormTab && HasUnsavedChanges()) {
        ShowFormTab();
        const char* question = tab == AuditTab ? "SaveBeforeAuditView" : "SaveBeforeListView";
        if (!EndEdit(Languages::Language("Shared", question)))
            return;
        ShowTab(tab);
    }
    PanelTabChanged();
}

void Form::PanelTabChanged()
{
    const int tab = CurrentTab();
    if (tab == FormTab) {
        const int row = SelectedRow();
        // The form view takes the row selected on the list, so a single click there decides the
        // record shown.
        if (row >= 0 && row < cursor_.Count()) {
            cursor_.SetCurrent(row);
            DisplayRecord();
        }
    } else if (tab == ListTab) {
        SelectRowAndFocus(cursor_.Current());
    } else if (tab == AuditTab) {
        // The audit view belongs to the record the form view would show, also one just chosen
        // on the list view by a single click.
        const int row = SelectedRow();
        if (row >= 0 && row < cursor_.Count() && row != cursor_.Current()) {
            cursor_.SetCurrent(row);
            DisplayRecord();
        }
        // This runs even when audit is off; only loading and filling the audit grid depend on
        // AuditOn.
        ShowAuditSubject();
        if (AuditOn()) {
            LoadAuditRecords();
            FillAuditGrid();
        }
    }
    // A tab change ends an edit unsaved; its before-image must not serve a later save.
    if (mode_ != BrowseMode)
        InvalidateBeforeImage();
    // The audit tab locks navigation and Delete, so the audit view cannot drift away from its
    // record.
    SetMode(BrowseMode, tab == AuditTab);
}

bool Form::StillTheFileRead(const char* text)
{
    // When the file read is no longer in place the user is told and it is read again; false stops
    // the action that asked.
    if (fileRead_.IsInPlace())
        return true;
    DBLib::TellReplaced(Languages::Language("Shared", text));
    ReadFileInPlace();
    return false;
}

void Form::EditRecord()
{
    if (!cursor_.HasCurrent() || !StillTheFileRead("RestoredBeforeChange"))
        return;
    // The mode is set before the snapshot, so HasUnsavedChanges compares later entries with those
    // shown when the edit began.
    SetMode(EditMode, false);
    FocusFirstField();
    // Taken at every edit, so that LogChanges switched on meanwhile compares with this edit.
    TakeBeforeImage();
    MarkEntriesUnchanged();
}

void Form::CancelEdit()
{
    DisplayRecord();
    SetMode(BrowseMode, false);
    InvalidateBeforeImage();
}

void Form::NewRecord()
{
    // The choices a new record is offered would be those of the file read.
    if (!StillTheFileRead("RestoredBeforeChange"))
        return;
    SetMode(InsertMode, false);
    ClearForm();
    FocusFirstField();
    MarkEntriesUnchanged();
}

bool Form::SaveRecord()
{
    // Invalid entries write nothing and leave the mode as it is.
    if (!ValidData())
        return false;
    SetStatusText(QStringLiteral(" ..."));
    bool ok = false;
    // Whatever the entries name comes from the file read: the write stores nothing into another.
    const DBLib::WritesInto intoFileRead(fileRead_, DBLib::WritesInto::Entries::Kept);
    // In browse mode neither write runs and ok stays false.
    if (mode_ == EditMode)
        ok = UpdateRecord();
    else if (mode_ == InsertMode)
        ok = InsertRecord();
    // A failed write keeps the mode and the entries, so the user can correct or cancel; a
    // successful one keeps its message in browse mode.
    if (ok) {
        // keepStatus_ is set only around this SetMode, so the write's message is not replaced by "
        // ...".
        keepStatus_ = true;
        SetMode(BrowseMode, false);
        keepStatus_ = false;
    }
    // AfterSave runs after a failed write as well as after a successful one.
    AfterSave(ok);
    return ok;
}

void Form::MarkEntriesUnchanged()
{
    entriesAtStart_ = FormEntries();
}

bool Form::HasUnsavedChanges() const
{
    // Browse mode never has unsaved changes; otherwise the entries are compared with the snapshot.
    return mode_ != BrowseMode && FormEntries() != entriesAtStart_;
}

bool Form::MayClose()
{
    // KeepOrDropEntries is given SaveRecord to call if the entries are to be kept.
    return !HasUnsavedChanges() || KeepOrDropEntries([this] { return SaveRecord(); });
}

bool Form::EndEdit(const QString& question)
{
    if (mode_ == BrowseMode)
        return true;
    if (HasUnsavedChanges() && !KeepOrDropEntries([this] { return SaveRecord(); }, question))
        return false;
    // mode_ is checked again because a save answered to the question has already returned to
    // browse mode.
    if (mode_ != BrowseMode)
        CancelEdit();
    return true;
}

void Form::DeleteRecord()
{
    // On the list tab the selected row becomes the current record to delete; no selected row gets
    // a message instead.
    if (CurrentTab() == ListTab) {
        const int row = SelectedRow();
        if (row < 0 || row >= cursor_.Count()) {
            ShowNoRecordSelected();
            return;
        }
        cursor_.SetCurrent(row);
    }
    if (!cursor_.HasCurrent() || !StillTheFileRead("RestoredMeanwhileNothingKept"))
        return;
    // The scope keeps every write, from the integrity check to the delete, on the file read.
    const DBLib::WritesInto intoFileRead(fileRead_);
    if (!RefIntegrityCheckPassed()) {
        ShowIntegrityViolation();
        return;
    }
    if (!ConfirmDelete())
        return;
    // The current record is checked again after the question, before anything is deleted.
    if (!cursor_.HasCurrent() || !DeleteFromDatabase())
        return;
    cursor_.RemoveCurrent();
    RefillList();
    DisplayRecord();
    SetRecordCount(cursor_.Count());
    // Same mode and lock, so the status line stays; the buttons are derived again now that there
    // may be no current record.
    SetMode(mode_, navigationLocked_);
    AfterDelete();
}

bool Form::ConfirmDelete()
{
    // No is the default button, so only an explicit Yes deletes.
    return Platform::ShowMessage(Languages::Language("Shared", "Confirm"),
                                 Languages::Language("Shared", "ConfirmDelete"),
                                 Platform::Icon::None, Platform::Buttons::YesNo,
                                 Platform::Answer::No) == Platform::Answer::Yes;
}

void Form::ShowNoRecordSelected()
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          Languages::Language("Shared", "NoRecordSelected"),
                          Platform::Icon::Information);
}

void Form::ShowIntegrityViolation()
{
    Platform::ShowMessage(Languages::Language("Shared", "RIViolation"),
                          Languages::Language("Shared", "RINoDelete"), Platform::Icon::Information);
}

void Form::ShowChangedElsewhere(bool deleting)
{
    // Only a failed save marks the status line; a refused delete only shows the box.
    if (!deleting)
        SetStatusText(QStringLiteral(" ") + Languages::Language("Shared", "DataNotSaved"));
    Platform::ShowMessage(Languages::Language("Shared", "ChangedElsewhere"),
                          Languages::Language("Shared", deleting ? "ChangedElsewhereNotDeleted"
                                                                 : "ChangedElsewhereNotSaved"),
                          Platform::Icon::Warning);
}

void Form::RefillList()
{
    FillListView();
    MarkListRow(cursor_.Current());
}

void Form::RecordsReread()
{
    RefillList();
    SetRecordCount(cursor_.Count());
}

void Form::FinishInsert()
{
    RefillList();
    DisplayRecord();
    SetRecordCount(cursor_.Count());
    // After an insert the audit grid is emptied instead of refilled.
    ClearAuditGrid();
}

void Form::FinishUpdate()
{
    RefillList();
    ShowModification();
    if (AuditOn()) {
        LoadAuditRecords();
        FillAuditGrid();
    }
}

} // namespace RecordForm
