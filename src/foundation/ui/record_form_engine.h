#pragma once

// The record-form pattern without widgets: the record list with its current record, the
// modes, the button table, navigation, save, cancel, delete and the tab handling. A window
// derives from RecordForm::Form and supplies its data procedures (load, display, validate,
// insert, update, delete ...) and its view procedures (status bar, buttons, list selection);
// RecordForm::Window (record_form_window.h) supplies the view for the maintenance windows.

#include "foundation/audit_log.h"
#include "foundation/file_seen.h"
#include "foundation/lib.h"
#include "foundation/ui/record_sort.h"
#include "platform/platform.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace RecordForm {

enum Mode : int { BrowseMode = 0, EditMode = 1, InsertMode = 2 };
enum Tab : int { FormTab = 0, ListTab = 1, AuditTab = 2 };

// The built-in pictures of the button bar and the mode picture.
constexpr int PictureFirst = 101;         // 101..104 first, prior, next, last
constexpr int PictureFirstDisabled = 105; // 105..108 their disabled forms
constexpr int PictureEditMode = 109;
constexpr int PictureBrowseMode = 110;

enum NavigationButton : int { NavFirst = 0, NavPrior = 1, NavNext = 2, NavLast = 3 };

struct ButtonStates {
    bool First = false;
    bool Prior = false;
    bool Next = false;
    bool Last = false;
    bool New = false;
    bool Edit = false;
    bool Delete = false;
    bool Cancel = false;
    bool Save = false;

    bool Navigation(int button) const;
    bool operator==(const ButtonStates&) const = default;
};

// The enable table of the maintenance windows: navigation locked is set while the audit view
// is shown.
ButtonStates PatternButtons(int mode, int tab, bool hasCurrent, bool navigationLocked);

int NavigationPicture(int button, bool enabled);
int ModePicture(int mode);
// Status field 1: a blank and "Browse mode", "Edit mode" or "Insert mode".
QString ModeStatusText(int mode);
using Lib::NowTimestamp;

// The current position in a record list: -1 when there is no current record. Navigation
// never wraps around.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual int Count() const = 0;

    int Current() const { return current_; }
    bool HasCurrent() const { return current_ >= 0 && current_ < Count(); }
    // An index outside the list leaves no current record.
    void SetCurrent(int index) { current_ = (index >= 0 && index < Count()) ? index : -1; }

    // Each gives true when it made a record current, false when there is no such record
    // (nothing changes then).
    bool First();
    bool Prior();
    bool Next();
    bool Last();

    // Removes the current record. Its predecessor becomes current, or the new first record
    // when the first one went; none when the list is now empty.
    void RemoveCurrent();

protected:
    virtual void EraseAt(int index) = 0;
    int current_ = -1;
};

// The window's records in display order, with the current record and the before-image.
template <class R> class RecordList final : public Cursor {
public:
    using Record = R;
    using Less = SortPass<R>;

    int Count() const override { return static_cast<int>(records_.size()); }
    std::vector<R>& Records() { return records_; }
    const std::vector<R>& Records() const { return records_; }
    R& At(int index) { return records_.at(static_cast<size_t>(index)); }
    const R& At(int index) const { return records_.at(static_cast<size_t>(index)); }
    R* CurrentRecord() { return HasCurrent() ? &records_[static_cast<size_t>(current_)] : nullptr; }
    const R* CurrentRecord() const
    {
        return HasCurrent() ? &records_[static_cast<size_t>(current_)] : nullptr;
    }

    void Clear()
    {
        records_.clear();
        current_ = -1;
        beforeImage_.reset();
    }
    void Append(R record) { records_.push_back(std::move(record)); }

    // A new record goes in right after the current one (at the end when none is current) and
    // becomes current; the caller sorts afterwards, so among equal keys it follows the record
    // the user was on.
    int InsertAfterCurrent(R record)
    {
        const int at = HasCurrent() ? current_ + 1 : Count();
        records_.insert(records_.begin() + at, std::move(record));
        current_ = at;
        return at;
    }

    // Stable sorts, one per pass in the given order (so the last pass is the primary key);
    // the current record stays current.
    void StableSort(const std::vector<Less>& passes)
    {
        const std::vector<int> order = SortedOrder(passes, records_);
        // The records move along the cycles of the permutation, in place: a new array of
        // whole records would cost more than the sort itself.
        int newCurrent = -1;
        std::vector<bool> placed(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            if (order[i] == current_)
                newCurrent = static_cast<int>(i);
            if (placed[i] || static_cast<size_t>(order[i]) == i)
                continue;
            R first = std::move(records_[i]);
            size_t at = i;
            for (;;) {
                placed[at] = true;
                const size_t from = static_cast<size_t>(order[at]);
                if (from == i) {
                    records_[at] = std::move(first);
                    break;
                }
                records_[at] = std::move(records_[from]);
                at = from;
            }
        }
        current_ = newCurrent;
    }

    // The before-image: a copy of the current record taken when an edit begins.
    void TakeBeforeImage()
    {
        if (const R* record = CurrentRecord())
            beforeImage_ = *record;
        else
            beforeImage_.reset();
    }
    void InvalidateBeforeImage() { beforeImage_.reset(); }
    // Puts back a before-image kept over a reload of the list (an edit goes on).
    void RestoreBeforeImage(std::optional<R> image) { beforeImage_ = std::move(image); }
    const R* BeforeImage() const { return beforeImage_ ? &*beforeImage_ : nullptr; }

private:
    void EraseAt(int index) override { records_.erase(records_.begin() + index); }

    std::vector<R> records_;
    std::optional<R> beforeImage_;
};

// The audit's column types live with the audit writer in the foundation.
using Audit::AuditColumn;
using Audit::ChangedColumns;
using Audit::ColumnChange;

// The pattern's procedures over a window's record list. The pure virtual members are what
// each window (data) and its view supply; the others may be overridden where a window departs
// from the pattern.
class Form {
public:
    explicit Form(Cursor& records) : cursor_(records) {}
    virtual ~Form() = default;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    int Mode() const { return mode_; }
    bool NavigationLocked() const { return navigationLocked_; }
    Cursor& Records() { return cursor_; }
    const Cursor& Records() const { return cursor_; }

    // The last steps of opening: load the records, show the first, browse mode.
    virtual void LoadAndShow();

    // The file the records were read from: taken as a window's load begins, so that whatever it
    // reads after comes from that file or from a later one, never from an earlier one. Its
    // writes store only into it (DBLib::WritesInto).
    void NoteFileRead() { fileRead_ = DBLib::FileSeen::Now(); }
    const DBLib::FileSeen& FileRead() const { return fileRead_; }
    // Whether the file the window read still stands under the database's name; if not (a
    // restore put another in place), says so in the given words and reads the file in place
    // (ReadFileInPlace), and is false.
    bool StillTheFileRead(const char* text);
    // Reads the records again from the file in place, an edit keeping its entries. The main
    // window and the record windows read their own way.
    virtual void ReadFileInPlace() { LoadAndShow(); }

    virtual void SetMode(int mode, bool navigationLocked);
    virtual void ShowCurrentRecord();
    virtual void FirstRecord();
    virtual void PriorRecord();
    virtual void NextRecord();
    virtual void LastRecord();
    virtual void ListViewDoubleClick();
    // A tab chosen on the panel. Entries in progress are not dropped unasked: the question
    // stands over them on the form view, and the chosen tab follows once they are saved or
    // dropped (then PanelTabChanged runs); Cancel stays on the form view with the edit.
    void TabChosen();
    virtual void PanelTabChanged();
    virtual void EditRecord();
    virtual void CancelEdit();
    virtual void NewRecord();
    // True when the entries were written (the form is back in browse mode).
    virtual bool SaveRecord();
    virtual void DeleteRecord();

    // Whether an edit or insert holds entries that differ from those it began with.
    bool HasUnsavedChanges() const;
    // Asked before the window closes; true when it may close. Unsaved entries bring the
    // question Save (the normal save with its checks; a failed one keeps the window open),
    // Discard or Cancel (stay).
    bool MayClose();
    // Ends an edit or insert before the form is shown anew: unsaved entries bring the same
    // question with the text given; then the form shows its current record in browse mode.
    // False when the user stays in the edit (Cancel, or a save that failed).
    bool EndEdit(const QString& question);
    // The entries as they are now count as those the edit or insert began with (after the
    // presets of a new record are in).
    void MarkEntriesUnchanged();
    // The entries the edit or insert began with (those of FormEntries, after its presets).
    const QStringList& EntriesAtStart() const { return entriesAtStart_; }

    // The box of a save or delete that found its record changed or deleted elsewhere (another
    // instance of the program) since it was shown, and wrote nothing. A save's entries stay on
    // the form to be copied; the end of the edit shows the record as stored.
    void ShowChangedElsewhere(bool deleting);

    // The window's audit table name (lower case); empty for a window without audit.
    virtual QString AuditTableName() const { return {}; }
    // The window's module name, for error reports and the help topic.
    virtual QString ModuleName() const = 0;

protected:
    // --- data, supplied by the window ---
    // Number of records read into the list (-1 only where a window can fail fatally).
    virtual int LoadRecords() = 0;
    virtual void FillListView() = 0;
    virtual void DisplayRecord() = 0;
    virtual void ClearForm() = 0;
    virtual bool ValidData() = 0;
    // Write the record, put it into the list (InsertAfterCurrent), sort, and call
    // FinishInsert / FinishUpdate. False leaves list and database as they were. An update of
    // an audited window writes its audit rows (while AuditOn) in the record's own transaction.
    virtual bool InsertRecord() = 0;
    virtual bool UpdateRecord() = 0;
    // Deletes the current record's row(s); true when exactly the record went.
    virtual bool DeleteFromDatabase() = 0;
    // True when nothing refers to the current record (windows without a check pass always).
    virtual bool RefIntegrityCheckPassed() { return true; }
    virtual void TakeBeforeImage() {}
    virtual void InvalidateBeforeImage() {}
    virtual void LoadAuditRecords() {}
    virtual void FillAuditGrid() {}
    virtual void ClearAuditGrid() {}
    // Names the current record on the audit view.
    virtual void ShowAuditSubject() {}
    // Shows the current record's modification values on the audit view.
    virtual void ShowModification() {}
    // Called after every save that passed validation (ok = the write succeeded) and after a
    // completed delete.
    virtual void AfterSave(bool ok) { (void)ok; }
    virtual void AfterDelete() {}
    // Whether the window audits and LogChanges is on.
    bool AuditOn() const;

    // --- view, supplied by the window's widgets ---
    virtual ButtonStates ButtonsFor(int mode, bool navigationLocked) const;
    // Mode text, lock of the form, mode picture and the buttons.
    virtual void ApplyMode(int mode, const ButtonStates& buttons) = 0;
    virtual int CurrentTab() const = 0;
    // The list view's selected row, -1 when none.
    virtual int SelectedRow() const = 0;
    // Selects a row (none for -1) and gives the list the focus.
    virtual void SelectRowAndFocus(int row) = 0;
    // Selects a row (none for -1) without taking the focus.
    virtual void MarkListRow(int row) { (void)row; }
    // Brings the tab to the front without a tab-change event.
    virtual void ShowTab(int tab) = 0;
    void ShowFormTab() { ShowTab(FormTab); }
    virtual void FocusFirstField() = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetRecordCount(int count) = 0;
    // What the form's fields hold now, compared to tell unsaved changes.
    virtual QStringList FormEntries() const { return {}; }
    // Yes/No question for a delete; the default asks through the platform.
    virtual bool ConfirmDelete();
    virtual void ShowNoRecordSelected();
    virtual void ShowIntegrityViolation();

    // Records were read again (one was found changed elsewhere): the list view and the count
    // follow.
    void RecordsReread();
    // Steps shared by every window's insert and update after the write succeeded.
    void FinishInsert();
    // The audit view shows the saved modification and, while AuditOn, the history with the
    // rows the update wrote.
    void FinishUpdate();

private:
    // The list view's selection follows the current record wherever it moves, so that a
    // return to the form view never takes an older selection for the user's choice.
    void RefillList();

    Cursor& cursor_;
    int mode_ = BrowseMode;
    bool keepStatus_ = false; // a mode change leaves the message as it is
    bool navigationLocked_ = false;
    QStringList entriesAtStart_;
    DBLib::FileSeen fileRead_;
};

} // namespace RecordForm
