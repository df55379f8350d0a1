#pragma once

// Record windows described by a field table.
//
// How to write a new record window:
//
//   1. The record type: `ID` first, the window's columns, and (where the table has them)
//      `Is_Active`, `Created_On`, `Created_By`, `Modified_On`, `Modified_By`; these are loaded
//      and shown without being named in the map or the table. The kit writes who made and who
//      changed a row (Created_By and Modified_By on an insert, Modified_By on an update), the
//      file the times; `Is_Active` is written only by a window with a field for it, which its
//      map declares (clients, providers).
//      Its table's column map (foundation/column_map.h) names the columns, the members they
//      fill and their stored forms; the window loads every column of the map.
//      A long list (the clients window) may hold rows of a type of its own with only what
//      it shows and sorts by: `TableWindow<Record, Row>`, the definition's `rowOf` and
//      `recordOf`, the window's `LoadRecords` reading the rows and `LoadWholeRecord` the
//      current record by its ID.
//   2. One field per column the window shows or stores, in the order of the audit comparison
//      and of the mandatory-fields message; a field's member is its column's in the map:
//
//        const RecordForm::Definition<NoteRecord> Notes = {
//            .number = Windows::Notes, .module = "Notes", .width = 800, .height = 600,
//            .columns = &NoteColumns(), .auditTable = "notes",
//            .fields = {
//                {.column = "ID", .kind = RecordForm::LineEdit,
//                 .control = "IDField", .flags = RecordForm::ShownOnly,
//                 .label = {"Shared", "ID"}, .at = {165, 50, 70, 25},
//                 .labelAt = {20, 53, 130, 25}},
//                {.column = "Name", ...,
//                 .flags = RecordForm::Audited | RecordForm::Mandatory, ...},
//                ...},
//            .list = {{{"Shared", "ID"}, "", 60, "ID"}, {{"Shared", "Name"}, " *", -1, "Name"}},
//            .sort = {RecordForm::Ascending(&NoteRecord::Name)}};
//
//   3. The window: `class NotesWindow final : public RecordForm::TableWindow<NoteRecord>`
//      constructed with the definition; add only what the table cannot say (a combo's items,
//      a lookup button, a note label) and override only what differs: `ValidMore` (checks
//      beyond the mandatory fields), `PrepareRecord` (values derived before a write),
//      `ReferredTo` (the rows that keep a record from being deleted, asked before the question
//      and again under the write lock; `Referrers::FirstOf` looks and names the first found),
//      `NamedRows` (rows of other tables a save names beyond the lookup combos, looked for
//      under the write lock), `StillAllowed` (more refusals under the write lock),
//      `WriteDependents` (rows written in the record's transaction), `MoreAuditColumns`,
//      `AfterSave`, `AfterDelete`. Name and address fields take the flag `Propercase`, phone
//      and fax fields `Phone`. A value a new record starts with is set in `NewRecord`, the
//      control found by its name as its kind of widget:
//
//        void NewRecord() override
//        {
//            TableWindow::NewRecord();
//            Control<QCheckBox>("ActiveCheck")->setChecked(true);
//            MarkEntriesUnchanged(); // a start, not an entry of the user's
//        }
//   4. The opener: `void OpenForm_Notes() { RecordForm::Open<NotesWindow>(Notes); }`.
//
// From the table and the map the kit derives: the controls and labels (RecordForm::Window's
// factory), the load query and the row-to-record loop (by column name), Display/Clear/Read, the
// mandatory-fields message, the digits check of integer fields, the check of the length the
// schema asks of a text column (ColumnRules), insert (the new ID taken from the insert itself)
// and update with the values in their stored forms, delete, the list view's rows and the audited
// columns. A value joined from another table is a field with its own
// `column` name, `member` and `select` expression.

#include "forms/record_form_window.h"
#include "forms/referrers.h"
#include "forms/shown_rows.h"
#include "foundation/audit_log.h"
#include "foundation/column_map.h"
#include "foundation/column_rules.h"
#include "foundation/lib_db.h"
#include "foundation/name_order.h"
#include "foundation/user.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

class QComboBox;

namespace RecordForm {

enum Kind : int {
    LoadedOnly = 0, // loaded into the record, no control, never written
    LineEdit,
    Combo,        // item data is the stored integer
    DateEdit,     // "YYYY-MM-DD"
    TextEditor,   // plain multi-line text
    CheckBox,     // 0 or 1
    ShownByWindow // loaded and written as its column, but shown and read through the
                  // window's own controls (its DisplayRecord and PrepareRecord)
};

enum FieldFlag : unsigned {
    Audited = 1u,     // compared for the audit log: one of the map's audited names
    Mandatory = 2u,   // must not be blank
    ShownOnly = 4u,   // shown, disabled and never written (the ID)
    Propercase = 8u,  // line edits: tidied by Lib::ProperCase when left (PropercaseStrings)
    Phone = 16u,      // line edits: tidied by Lib::FormatPhoneNumber when left
    Masked = 32u,     // audited as changed, but with empty old and new contents (a password)
    Money = 64u,      // integer line edits: cents, shown and read as an amount
    LabelLeft = 128u, // the label is left-aligned (beside a check box)
    UpperCase = 256u, // line edits: typed letters become capitals
    Lookup = 512u,    // combos of lookups: a record's lookup of the other language is shown
                      // and kept (lookups are kept per language)
    // The length the schema asks of the column is checked with the mandatory fields: another
    // length gets their one box, which names the field with its length, and no refusal of its
    // own.
    LengthMandatory = 1024u
};

struct TextKey {
    const char* group = nullptr;
    const char* key = nullptr;
    QString Text() const;
    bool IsSet() const { return key != nullptr; }
};

template <class R> using Member = Columns::Member<R>;

template <class R> struct Field {
    QString column = {}; // the stored column (a joined value's name); also its audit name
    // None (null): the member the column map gives the column. Spelt out, as GCC 12 fails
    // on "= {}" for this variant.
    Member<R> member = Member<R>(std::in_place_index<0>, nullptr);
    Kind kind = LoadedOnly;
    const char* control = "";
    unsigned flags = 0;
    TextKey label = {};  // the label's text and the field's name in messages
    QRect at = {};       // the control on the form frame
    QRect labelAt = {};  // its label (column + "Label"); none when empty
    QString select = {}; // a joined value's load expression (read by `column`)
    int digits = 9;      // integer line edits: the most digits the column takes
    TextKey name = {};   // the field's name in messages when it is not the label's text
    int group = -1;      // the group (Definition::groups) whose corner `at` counts from
};

// A captioned frame of the form; the groups are stacked down the form 10 pixels apart, as wide
// as the form.
struct Group {
    const char* name = "";
    TextKey caption = {}; // at 20, 10 in the large bold font; none when not set
    int height = -1;      // -1: down to the form's bottom
};

// One list view column: the field of that column, or a window's own text.
template <class R> struct ListEntry {
    TextKey title = {};
    const char* mark = ""; // " *" / " **" for the sort keys
    int width = -1;        // -1: the width that is left
    QString column = {};
    QString (*text)(const R&) = nullptr;
};

// Row: the list's record. A long list opens faster holding only what it shows and sorts by
// (a row type of its own, Row); the record of the form (R) is then read whole, by the row's ID,
// when its row becomes current (TableWindow::LoadWholeRecord).
template <class R, class Row = R> struct Definition {
    int number = 0;
    QString module = {};
    QString (*caption)() = nullptr; // the window's title when not the module's WindowCaption
    bool owned = true;              // false: no owner; the window stands alone
    int width = 800;
    int height = 600;
    QString table = {}; // the table written when it has no column map
    // The table's columns: what is loaded, the fields' members and the stored forms written.
    const Columns::Map<R>* columns = nullptr;
    QString auditTable = {}; // lower case; empty: no audit view and no audit
    QString from = {};       // the load's from clause when it joins (defaults to the table)
    QString alias = {};      // the table's alias in that clause
    QString where = {};      // the load's condition, with "?" for whereParams()
    DBLib::Params (*whereParams)() = nullptr;
    std::vector<Field<R>> fields = {};
    std::vector<ListEntry<Row>> list = {};
    // The list's one order: applied when the records are loaded and after every write.
    std::vector<typename RecordList<Row>::Less> sort = {};
    std::vector<Group> groups = {};
    // The record's name on the audit view's heading (beside its ID).
    QString (*title)(const R&) = nullptr;
    // A list of part rows only: a record's row, and a row as a record (the rest left empty).
    Row (*rowOf)(const R&) = nullptr;
    R (*recordOf)(const Row&) = nullptr;
};

template <class R, class T> typename RecordList<R>::Less Ascending(T R::*member)
{
    return [member](const R& a, const R& b) { return a.*member < b.*member; };
}

// In the order of names (foundation/name_order.h).
template <class R> typename RecordList<R>::Less ByName(QString R::*member)
{
    return RecordList<R>::Less::ByKey([member](const R& r, std::string& key) {
        Lib::AppendNameKeyBytes(QStringView(r.*member), key);
    });
}

// A field's value on its way between record, control and database.
struct FieldValue {
    QString text;
    int64_t number = 0;
    bool integer = false;
};

// The non-template half: controls, values and statements of one table.
struct FieldInfo {
    QString column;
    QString select;
    Kind kind;
    QString control;
    unsigned flags;
    TextKey label;
    QRect at;
    QRect labelAt;
    int digits;
    bool integer;
    TextKey name;
    int group;
    // The length the schema asks of the column's text; none for most.
    std::optional<ColumnRules::Length> length;
    QString MessageName() const { return (name.IsSet() ? name : label).Text(); }
    bool Written() const { return kind != LoadedOnly && !(flags & ShownOnly) && !column.isEmpty(); }
    bool HasControl() const { return kind != LoadedOnly && kind != ShownByWindow; }
};

class TableWindowBase : public Window {
    Q_OBJECT
public:
    QWidget* Control(int field) const { return controls_.at(static_cast<size_t>(field)); }
    QWidget* Control(const QString& name) const;
    // The control of the field table of that object name, as its kind of widget:
    // Control<QCheckBox>("ActiveCheck"). A name the table does not have, or a control of another
    // kind, is a programming error: it ends the program with a message.
    template <class W> W* Control(const char* name) const
    {
        W* control = qobject_cast<W*>(Control(QLatin1String(name)));
        if (!control)
            qFatal("%s is no control of this kind in the field table", name);
        return control;
    }

    QWidget* GroupFrame(int group) const { return groups_.at(static_cast<size_t>(group)).frame; }

    // Empties a combo, fills it from the query (column 0 item data, column 1 text) and selects
    // again the item it had (a record's lookup of the other language included); false when
    // the database could not be opened.
    bool ReloadCombo(QComboBox* combo, const QString& sql, const DBLib::Params& params,
                     const char* procedure);
    // The same with the lookups of the type in the current language, in display order.
    bool ReloadLookupCombo(QComboBox* combo, const QString& type, const char* procedure);

    // A lookup combo that does not list the record's lookup: it is added for this record.
    void ShowStoredLookup(QComboBox* combo, int64_t lookupId);

    // The decimal separator changed: each amount field's text is read with the marks it was
    // shown or typed with and shown with the new ones (a text that is no amount stays).
    void RefreshAmounts();

protected:
    TableWindowBase(Cursor& records, int number, const QString& module, int width, int height,
                    const QString& auditTable, std::vector<FieldInfo> fields,
                    const std::vector<Group>& groups = {}, const QString& caption = {},
                    bool owned = true);

    void LayoutForm(int width, int height) override;
    // On a screen shorter than the window built `height` high, the form's rows close up, and so
    // do its groups of a set height (Windows::TightenBox) and the gaps between them, so its
    // buttons stay in sight.
    void TightenFormOnShortScreen(int height);

    // --- overridable steps ---
    // Checks beyond the mandatory fields and the digits (it shows its own message).
    virtual bool ValidMore() { return true; }

    enum class Write { Insert, Update, Delete };
    // The rows a window writes together with its record (link rows...), inside the record's
    // own transaction: after the insert (id = the new row), after the update, before the
    // delete. False rolls the whole write back (after the helper's box or the window's own).
    virtual bool WriteDependents(DBLib::UnitOfWork& work, int64_t id, Write write)
    {
        (void)work, (void)id, (void)write;
        return true;
    }

    // Whether the rows a window writes with its record (WriteDependents) are stored as the
    // form showed them, read on the connection inside the write's transaction.
    virtual ShownRows::Check DependentsAsShown(int64_t connection, int64_t id, QString* error)
    {
        (void)connection, (void)id, (void)error;
        return ShownRows::Check::AsShown;
    }

    // Whether rows of other tables refer to the record, and the first one found, read on the
    // connection: before a delete's question, and again inside the delete's own transaction
    // under the write lock, where a row a second copy of the program stored since the question
    // shows (its box names that row). A window whose records other rows name overrides it
    // (Referrers::FirstOf). Nothing when they could not be read (after the helper's box): the
    // record then counts as referred to.
    virtual std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id)
    {
        (void)connection, (void)id;
        return Referrers::Referral{};
    }

    // A row of another table that the entries about to be written name: what the form calls
    // the entry in a box (the field's name, or a person's kind) and the entry itself (the
    // chosen item's text, a person's name), and the combo that offers it, if one does.
    struct Named {
        QString table;
        int64_t id;
        QString what;
        QString entry;
        QComboBox* offeredIn = nullptr;
    };
    // The rows the entries name: the lookup each lookup combo has chosen; a window adds its own
    // (a provider, the people of a grid).
    virtual std::vector<Named> NamedRows() const;
    // The rows named that a second copy of the program deleted: they are no longer offered, so
    // that they cannot be chosen again. The kit takes them out of their combos; a window takes
    // them out of what else offers them (a grid of people).
    virtual void TakeOutGone(const std::vector<Named>& gone);

    // Inside a write's own transaction, under the write lock, once its record was found stored
    // as shown (an insert's at once), before anything is written: whether the write may go
    // ahead as the file stands now, whatever a second copy of the program stored since the form
    // read it. The kit's own: a delete finds no row that refers to the record (ReferredTo), a
    // save finds every row its entries name (NamedRows). False: the window has said why, or the
    // failure was reported, and nothing is written. A window that refuses more asks this first.
    // A refusal rolls the work back before its box, which would hold the write lock while the
    // person reads it.
    virtual bool StillAllowed(DBLib::UnitOfWork& work, int64_t id, Write write);
    // Before the delete's question: nothing refers to the current record (ReferredTo). A
    // failure counts as referred to, so nothing is deleted on a guess.
    bool RefIntegrityCheckPassed() override;
    // A check that could not read the references of a file kept busy says so plainly.
    void ShowIntegrityViolation() override;

    // The stored rows as the form showed them (their digests, kept by the load and each write).
    ShownRows& Shown() { return shown_; }
    // The record's row as stored now, read on a connection of its own: empty when it is gone;
    // nothing after the report when it could not be read.
    std::optional<QByteArray> ReadStored(int64_t id);
    // True once after a save or delete that found its record changed elsewhere: the window
    // then shows the record as stored.
    bool TakeChangedElsewhere() { return std::exchange(changedElsewhere_, false); }
    // True once after a save or delete that met a file a restore put in place of the one the
    // window read (told in plain words by its unit of work): the window reads its records again.
    bool TakeReplaced() { return std::exchange(replaced_, false); }
    // A save found its record gone: Cancel shows the records as stored.
    void MarkChangedElsewhere() { changedElsewhere_ = true; }
    // The file read is no longer in place: the window reads its records again.
    void MarkReplaced() { replaced_ = true; }
    // The choices the window offers (its combos), read again from the file in place after a
    // restore put another there; a window with choices fills them as it does when it opens.
    virtual void LoadChoices() {}
    // After a restore put another file in place of the one read: the entries of an edit or
    // insert that name a row (NamedRows) the file in place does not hold under that ID as the
    // form shows it leave the form, named in a box; the restored file may give the ID to another
    // row. Then the choices are read again (LoadChoices).
    void TakeOffNamedNotInFileInPlace();
    static bool SameInFileInPlace(int64_t connection, const Named& named);

    // --- the table's statements ---
    // Runs the load query and hands each row over; the number of rows, 0 on a failure.
    int RunLoad(const QString& sql, const DBLib::Params& params,
                const std::function<void(const DBLib::Query&)>& row);
    // Inserts the row in a transaction of its own; the new ID, or -1 after the report.
    int64_t RunInsert(const QString& table, const QStringList& columns,
                      const DBLib::Params& values);
    // Updates the row and writes its audit rows (`audited`) in one transaction.
    bool RunUpdate(const QString& table, const QStringList& columns, DBLib::Params values,
                   int64_t id, const std::vector<Audit::ColumnChange>& audited);
    bool RunDelete(const QString& table, int64_t id);

    // --- the form ---
    void ShowValues(const std::vector<FieldValue>& values);
    std::vector<FieldValue> ReadValues() const;
    // A field's value as the list view shows it; a combo's value by the item texts kept at the
    // last KeepListLookups.
    QString ListText(int field, const FieldValue& value) const;
    // The list shows the combos' values with the texts the combos have now (a record's stored
    // lookup of the other language with its language mark), as the rows are shown later.
    void KeepListLookups();
    void ClearForm() override;
    bool ValidData() override;
    // The invalid-data box naming every mandatory field, and the status text.
    void ShowMandatoryMessage();
    // The mandatory-fields box leaves an empty line before its closing request unless a window
    // asks for the request on the line after the last field.
    void SetEmptyLineBeforeCorrection(bool empty) { emptyLineBeforeCorrection_ = empty; }
    // The invalid-entry box naming the refused fields, and the status text.
    void ShowInvalidEntries(const QStringList& names);
    const std::vector<FieldInfo>& Fields() const { return fields_; }

private:
    struct GroupFrameInfo {
        QWidget* frame;
        int height;
    };
    void BuildGroups(const std::vector<Group>& groups);
    void BuildFields();
    bool MandatoryFilled() const;
    // Inside the write's begun transaction: true when the record is stored as shown (an insert
    // has none to compare) and the write still allowed (StillAllowed); otherwise the transaction
    // is rolled back, and the change elsewhere (its box), the refusal or the failure is told.
    bool StillAsShown(DBLib::UnitOfWork& work, int64_t id, const QString& failure, Write write);
    // After the write, before its commit: the digest of the row as written.
    std::optional<QByteArray> Written(DBLib::UnitOfWork& work, int64_t id);
    // Rolls back and reports a failed write; one that met a replaced file is kept for the
    // window to read its records again (TakeReplaced).
    void Failed(DBLib::UnitOfWork& work, const QString& message);
    // ReloadCombo's frame: empties the combo, fills it on an open connection, selects again.
    bool Reload(QComboBox* combo, const char* procedure,
                const std::function<void(int64_t connection)>& load);

    ShownRows shown_;
    bool changedElsewhere_ = false;
    bool replaced_ = false;
    bool busyAtCheck_ = false;

    std::vector<FieldInfo> fields_;
    std::vector<QWidget*> controls_;
    std::vector<GroupFrameInfo> groups_;
    int groupGap_ = 10;
    // Per field, a combo's item texts by their data, as KeepListLookups found them.
    std::vector<QHash<int64_t, QString>> listLookups_;
    // The separator the amount fields were last shown with.
    int64_t amountSeparator_ = 0;
    bool emptyLineBeforeCorrection_ = true;
};

template <class R, class Row = R> class TableWindow : public TableWindowBase {
    // The list holds part rows, and the current record is read whole beside it.
    static constexpr bool PartRows = !std::is_same_v<R, Row>;

public:
    explicit TableWindow(const Definition<R, Row>& definition)
        : TableWindowBase(list_, definition.number, definition.module, definition.width,
                          definition.height, definition.auditTable, Infos(definition),
                          definition.groups, definition.caption ? definition.caption() : QString(),
                          definition.owned),
          def_(definition)
    {
        for (const Field<R>& field : def_.fields) {
            fieldColumns_.push_back(Mapped(def_, field));
            members_.push_back(MemberOf(def_, field));
            if (field.flags & Audited)
                CheckAudited(field.column);
        }
        const QString alias = def_.alias.isEmpty() ? QString() : def_.alias + QLatin1Char('.');
        if (def_.columns)
            for (const Columns::Column<R>& column : def_.columns->ReadColumns())
                loaded_.push_back({alias + QLatin1String(column.name), QLatin1String(column.name),
                                   column.member, column.stored});
        for (size_t i = 0; i < def_.fields.size(); ++i) {
            const Field<R>& field = def_.fields[i];
            if (!field.select.isEmpty())
                loaded_.push_back({field.select + QStringLiteral(" as ") + field.column,
                                   field.column, members_[i], Columns::Plain, true});
            else if (!def_.columns && !field.column.isEmpty())
                loaded_.push_back(
                    {alias + field.column, field.column, field.member, Columns::Plain});
        }
        if (!def_.columns)
            AddTail(alias);
        QStringList own;
        for (const Loaded& loaded : loaded_)
            if (!loaded.joined)
                own << loaded.name;
        Shown().Describe(WrittenTable(), own);
        std::vector<ListColumn> columns;
        for (const ListEntry<Row>& entry : def_.list)
            columns.push_back({entry.title.Text() + QLatin1String(entry.mark), entry.width});
        SetListColumns(columns);
        for (const ListEntry<Row>& entry : def_.list)
            listFields_.push_back(entry.text ? -1 : FieldIndex(entry.column));
        SetListSource([this] { return list_.Count(); },
                      [this](int row, int column) { return ListCell(list_.At(row), column); });
    }

    QString AuditTableName() const override { return def_.auditTable; }

protected:
    RecordList<Row>& List() { return list_; }

    // The current record: the list's own, or for a list of part rows the record read whole
    // for the current row (kept until another row is current; a failure leaves the row's
    // part and `whole` false). Null when none is current.
    R* Current(bool* whole = nullptr) const
    {
        Row* row = const_cast<RecordList<Row>&>(list_).CurrentRecord();
        if (whole)
            *whole = row != nullptr;
        if constexpr (!PartRows) {
            return row;
        } else {
            if (!row)
                return nullptr;
            if (!current_ || current_->ID != row->ID) {
                auto* self = const_cast<TableWindow*>(this);
                R record = def_.recordOf(*row);
                // The row's digest before the record: a change between the two reads counts as
                // one since it was shown (a save is refused), never as none.
                const std::optional<QByteArray> stored = self->ReadStored(row->ID);
                currentWhole_ = stored && !stored->isEmpty() && self->LoadWholeRecord(record);
                if (currentWhole_)
                    self->Shown().Keep(row->ID, *stored);
                current_ = std::move(record);
            }
            if (whole)
                *whole = currentWhole_;
            return &*current_;
        }
    }

    // Values derived before a write (a joined column's value...).
    virtual void PrepareRecord(R& record) { (void)record; }
    // A loaded record, before it joins the list (stored forms turned into shown ones).
    virtual void AfterLoad(R& record) { (void)record; }
    // Audited values the field table does not hold (a list kept beside the record), compared
    // after the table's audited fields.
    virtual void MoreAuditColumns(std::vector<AuditColumn<R>>& columns) const { (void)columns; }
    // The values about to be written, in the order of their columns; a window replaces those
    // it stores in another form and may add columns it derives (a password hash). False stops
    // the write (the window has said why).
    virtual bool StoreValues(const R& record, QStringList& columns, DBLib::Params& values)
    {
        (void)record, (void)columns, (void)values;
        return true;
    }

    // A list of part rows: reads the record of the row (its ID and the row's part in it)
    // whole. False when it could not be read (the window has said why).
    virtual bool LoadWholeRecord(R& record)
    {
        (void)record;
        return true;
    }

    int64_t CurrentRecordID() const override
    {
        const Row* row = list_.CurrentRecord();
        return row ? row->ID : -1;
    }
    QString CurrentRecordName() const override
    {
        const R* record = def_.title ? Current() : nullptr;
        return record ? def_.title(*record) : QString();
    }

    int LoadRecords() override
    {
        NoteFileRead();
        list_.Clear();
        if constexpr (PartRows) {
            // A list of part rows is read by its window.
            return 0;
        } else {
            Shown().Clear();
            const int count =
                ReadRecords(def_.whereParams ? def_.whereParams() : DBLib::Params{}, false,
                            [this](R record) { list_.Append(std::move(record)); });
            list_.StableSort(def_.sort);
            return count;
        }
    }

    // The record a save or delete found changed elsewhere, as stored now: read again, or taken
    // from the list when it is gone.
    void ReloadCurrent()
    {
        Row* row = list_.CurrentRecord();
        if (!row)
            return;
        const int64_t id = row->ID;
        bool gone = false;
        if constexpr (PartRows) {
            const std::optional<QByteArray> stored = ReadStored(id);
            gone = stored && stored->isEmpty();
            current_.reset();
            bool whole = false;
            const R* record = gone ? nullptr : Current(&whole);
            if (record && whole)
                *list_.CurrentRecord() = def_.rowOf(*record);
        } else {
            DBLib::Params params = def_.whereParams ? def_.whereParams() : DBLib::Params{};
            params.push_back(DBLib::Value::Integer(id));
            bool read = false;
            ReadRecords(params, true, [row, &read](R record) {
                *row = std::move(record);
                read = true;
            });
            gone = !read && ReadStored(id).value_or(QByteArray(1, 'x')).isEmpty();
        }
        if (gone) {
            Shown().Forget(id);
            list_.RemoveCurrent();
        }
        list_.StableSort(def_.sort);
        RecordsReread();
    }

    // A save or delete met a file a restore put in place of the one read: the records are read
    // again from the file as it now is, the current one staying current where the file holds it.
    // An edit goes on with its entries and with the record as its edit began, which its save
    // compares with the file, so that nothing restored is written over unseen; an edit of a
    // record the file no longer holds has no record to save into (UpdateRecord says so).
    void ReadAgainAfterReplaced()
    {
        if (!TakeReplaced())
            return;
        const bool otherFile = !FileRead().IsInPlace();
        const Row* row = list_.CurrentRecord();
        const int64_t id = row ? row->ID : -1;
        const int place = list_.Current();
        const bool editing = Mode() == EditMode;
        const std::optional<QByteArray> shown = editing ? Shown().Of(id) : std::nullopt;
        std::optional<R> before;
        if constexpr (!PartRows)
            if (editing && list_.BeforeImage())
                before = *list_.BeforeImage();
        LoadRecords();
        int at = -1;
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.At(i).ID == id)
                at = i;
        if (editing) {
            list_.SetCurrent(at);
            if (at >= 0 && shown)
                Shown().Keep(id, *shown);
            if constexpr (!PartRows)
                list_.RestoreBeforeImage(at >= 0 ? before : std::nullopt);
        } else {
            list_.SetCurrent(at >= 0 ? at : std::min(std::max(place, 0), list_.Count() - 1));
        }
        if constexpr (PartRows)
            if (!editing || at < 0)
                current_.reset();
        FillListView();
        RecordsReread();
        if (otherFile)
            TakeOffNamedNotInFileInPlace();
        if (Mode() == BrowseMode)
            DisplayRecord();
        SetMode(Mode(), NavigationLocked());
    }

    void ReadFileInPlace() override
    {
        MarkReplaced();
        ReadAgainAfterReplaced();
    }

    void CancelEdit() override
    {
        if (TakeChangedElsewhere())
            ReloadCurrent();
        TableWindowBase::CancelEdit();
    }

    void FillListView() override
    {
        KeepListLookups();
        RefreshList();
    }

    void DisplayRecord() override
    {
        // A record is read by its ID: from the file the list was read from, never from one a
        // restore put in its place.
        if (!StillTheFileRead("RestoredBeforeChange"))
            return;
        // A record that could not be read whole is shown in part; EditRecord refuses it.
        const R* record = Current();
        if (!record) {
            ClearForm();
            return;
        }
        ShowValues(Values(*record));
        if constexpr (requires { record->Created_On; })
            ShowCreation(record->Created_On, record->Created_By);
        if constexpr (requires { record->Modified_On; })
            ShowModificationFields(record->Modified_On, record->Modified_By);
    }

    bool InsertRecord() override
    {
        R record{};
        QStringList columns;
        DBLib::Params values;
        TakeEntries(record, columns, values);
        if constexpr (requires { record.Created_By; }) {
            columns << QStringLiteral("Created_By") << QStringLiteral("Modified_By");
            values.push_back(DBLib::Value::Text(Users::Current()));
            values.push_back(DBLib::Value::Text(Users::Current()));
        }
        if (!StoreValues(record, columns, values))
            return false;
        const int64_t id = RunInsert(WrittenTable(), columns, values);
        if (id < 0) {
            ReadAgainAfterReplaced();
            return false;
        }
        record.ID = id;
        if constexpr (requires { record.Created_By; }) {
            record.Created_On = record.Modified_On = NowTimestamp();
            record.Created_By = record.Modified_By = Users::Current();
        }
        if constexpr (PartRows) {
            list_.InsertAfterCurrent(def_.rowOf(record));
            current_ = std::move(record);
            currentWhole_ = true;
        } else {
            list_.InsertAfterCurrent(std::move(record));
        }
        list_.StableSort(def_.sort);
        FinishInsert();
        return true;
    }

    bool UpdateRecord() override
    {
        // Written over a part record, the columns the form does not show would be lost.
        bool whole = false;
        R* current = Current(&whole);
        // The record edited is gone from a file a restore put in place of the one read.
        if (!current && Mode() == EditMode) {
            MarkChangedElsewhere();
            ShowChangedElsewhere(false);
            return false;
        }
        if (!current || !whole)
            return false;
        R record = *current;
        QStringList columns;
        DBLib::Params values;
        TakeEntries(record, columns, values);
        if constexpr (requires { record.Modified_By; }) {
            columns << QStringLiteral("Modified_By");
            values.push_back(DBLib::Value::Text(Users::Current()));
        }
        if (!StoreValues(record, columns, values))
            return false;
        const std::vector<ColumnChange> audited =
            AuditOn() ? AuditedChanges(record) : std::vector<ColumnChange>();
        if (!RunUpdate(WrittenTable(), columns, std::move(values), record.ID, audited)) {
            ReadAgainAfterReplaced();
            return false;
        }
        if constexpr (requires { record.Modified_By; }) {
            record.Modified_By = Users::Current();
            record.Modified_On = NowTimestamp();
        }
        if constexpr (PartRows)
            *list_.CurrentRecord() = def_.rowOf(record);
        *current = std::move(record);
        list_.StableSort(def_.sort);
        FinishUpdate();
        return true;
    }

    bool DeleteFromDatabase() override
    {
        const Row* row = list_.CurrentRecord();
        if (!row)
            return false;
        if (!RunDelete(WrittenTable(), row->ID)) {
            if (TakeChangedElsewhere()) {
                ReloadCurrent();
                DisplayRecord();
            }
            ReadAgainAfterReplaced();
            return false;
        }
        if constexpr (PartRows)
            current_.reset();
        return true;
    }

    void ShowModification() override
    {
        if constexpr (requires { &R::Modified_On; })
            if (const R* record = Current())
                ShowModificationFields(record->Modified_On, record->Modified_By);
    }

    // Only a record read whole is edited.
    void EditRecord() override
    {
        bool whole = false;
        if (Current(&whole) && !whole)
            return;
        TableWindowBase::EditRecord();
    }

    void TakeBeforeImage() override
    {
        if constexpr (PartRows) {
            const R* record = Current();
            before_ = record ? std::optional<R>(*record) : std::nullopt;
        } else {
            list_.TakeBeforeImage();
        }
    }
    void InvalidateBeforeImage() override
    {
        if constexpr (PartRows)
            before_.reset();
        else
            list_.InvalidateBeforeImage();
    }

    // The audited columns that the record about to be written changes against the
    // before-image of its edit; none without a before-image of this record.
    std::vector<ColumnChange> AuditedChanges(const R& after) const
    {
        const R* before = nullptr;
        if constexpr (PartRows)
            before = before_ ? &*before_ : nullptr;
        else
            before = list_.BeforeImage();
        if (!before || before->ID != after.ID)
            return {};
        std::vector<AuditColumn<R>> columns;
        QStringList masked;
        for (size_t i = 0; i < def_.fields.size(); ++i) {
            if (!(def_.fields[i].flags & Audited))
                continue;
            columns.push_back({def_.fields[i].column, [this, i](const R& record) {
                                   const FieldValue v = Value(record, i);
                                   return v.integer ? QString::number(v.number) : v.text;
                               }});
            if (def_.fields[i].flags & Masked)
                masked << def_.fields[i].column;
        }
        const size_t fromFields = columns.size();
        MoreAuditColumns(columns);
        for (size_t i = fromFields; i < columns.size(); ++i)
            CheckAudited(columns[i].name);
        std::vector<ColumnChange> changes = ChangedColumns(*before, after, columns);
        for (ColumnChange& change : changes)
            if (masked.contains(change.column))
                change.oldValue.clear(), change.newValue.clear();
        return changes;
    }

private:
    // One loaded value: its select expression, the name it is read by, where it goes.
    struct Loaded {
        QString select;
        QString name;
        Member<R> member;
        Columns::Stored stored;
        bool joined = false; // a value of another table (the field's select)
    };

    // Runs the load (with `one`, of the record whose ID is the last parameter) and hands each
    // record over, its row's digest kept; the number of rows, 0 on a failure.
    int ReadRecords(const DBLib::Params& params, bool one, const std::function<void(R)>& take)
    {
        QStringList selects;
        for (const Loaded& loaded : loaded_)
            selects << loaded.select;
        const QString alias = def_.alias.isEmpty() ? QString() : def_.alias + QLatin1Char('.');
        QString sql = QStringLiteral("select %1 from %2")
                          .arg(selects.join(QStringLiteral(", ")),
                               def_.from.isEmpty() ? WrittenTable() : def_.from);
        QStringList conditions;
        if (!def_.where.isEmpty())
            conditions << QLatin1Char('(') + def_.where + QLatin1Char(')');
        if (one)
            conditions << alias + QStringLiteral("ID = ?");
        if (!conditions.isEmpty())
            sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
        // Rows of equal keys keep the order they were made in.
        sql += QStringLiteral(" order by %1ID").arg(alias);
        std::vector<DBLib::Query::Found> found; // the loaded names, found at the first row
        std::vector<DBLib::Query::Found> own;   // the table's own columns among them
        return RunLoad(sql, params, [&](const DBLib::Query& query) {
            if (found.empty()) {
                for (const Loaded& loaded : loaded_)
                    found.push_back(query.Find(loaded.name));
                own = Shown().Columns(query);
            }
            R record;
            for (size_t i = 0; i < loaded_.size(); ++i) {
                std::visit(
                    [&](auto member) {
                        if constexpr (std::is_same_v<decltype(member), QString R::*>)
                            record.*member = loaded_[i].stored == Columns::Scrambled
                                                 ? Crypto::DecodeUtf8(query.Utf8(found[i]))
                                                 : query.Text(found[i]);
                        else
                            record.*member = query.Integer(found[i]);
                    },
                    loaded_[i].member);
            }
            Shown().Keep(record.ID, query.Digest(own));
            AfterLoad(record);
            take(std::move(record));
        });
    }

    const QString& WrittenTable() const
    {
        return def_.columns ? def_.columns->Table() : def_.table;
    }

    // The audit log writes only the rows its map names (the file's audited-column rows): a
    // column compared without one would be lost from the history unseen.
    void CheckAudited(const QString& column) const
    {
        if (!def_.columns || !def_.columns->Audits(column))
            qFatal("Audited column %s is not an audited name of its map", qPrintable(column));
    }

    // The column map's column of a field; nullptr for a joined value or a table without map.
    static const Columns::Column<R>* Mapped(const Definition<R, Row>& definition,
                                            const Field<R>& field)
    {
        if (!definition.columns || !field.select.isEmpty() || field.column.isEmpty())
            return nullptr;
        const Columns::Column<R>* column = definition.columns->Find(field.column);
        if (!column)
            qFatal("Field %s is not a column of the map of %s", qPrintable(field.column),
                   qPrintable(definition.columns->Table()));
        return column;
    }

    // The field's own member, else its column's in the map.
    static Member<R> MemberOf(const Definition<R, Row>& definition, const Field<R>& field)
    {
        const bool own = std::visit([](auto member) { return member != nullptr; }, field.member);
        const Columns::Column<R>* mapped = own ? nullptr : Mapped(definition, field);
        return mapped ? mapped->member : field.member;
    }

    static std::vector<FieldInfo> Infos(const Definition<R, Row>& definition)
    {
        std::vector<FieldInfo> infos;
        for (const Field<R>& f : definition.fields)
            infos.push_back({f.column, f.select, f.kind, QLatin1String(f.control), f.flags, f.label,
                             f.at, f.labelAt, f.digits,
                             std::holds_alternative<int64_t R::*>(MemberOf(definition, f)), f.name,
                             f.group, LengthOf(definition, f)});
        return infos;
    }

    // The length the schema asks of the field's column; none for a joined value.
    static std::optional<ColumnRules::Length> LengthOf(const Definition<R, Row>& definition,
                                                       const Field<R>& field)
    {
        if (!field.select.isEmpty() || field.column.isEmpty())
            return std::nullopt;
        return ColumnRules::LengthOf(
            definition.columns ? definition.columns->Table() : definition.table, field.column);
    }

    void AddTail(const QString& alias)
    {
        auto has = [this](const QString& column) {
            for (const Loaded& loaded : loaded_)
                if (loaded.name.compare(column, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        auto add = [&](const char* column, Member<R> member) {
            const QString name = QLatin1String(column);
            if (!has(name))
                loaded_.push_back({alias + name, name, member, Columns::Plain});
        };
        if constexpr (requires { &R::Is_Active; })
            add("Is_Active", &R::Is_Active);
        if constexpr (requires { &R::Created_On; }) {
            add("Created_On", &R::Created_On);
            add("Created_By", &R::Created_By);
            add("Modified_On", &R::Modified_On);
            add("Modified_By", &R::Modified_By);
        }
    }

    // A list row's cell: a window's own text, or its field's value as the list shows it.
    QString ListCell(const Row& row, int column) const
    {
        const size_t k = static_cast<size_t>(column);
        if (k >= listFields_.size())
            return {};
        if (def_.list[k].text)
            return def_.list[k].text(row);
        const int field = listFields_[k];
        if (field < 0)
            return {};
        if constexpr (PartRows)
            return ListText(field, Value(def_.recordOf(row), static_cast<size_t>(field)));
        else
            return ListText(field, Value(row, static_cast<size_t>(field)));
    }

    int FieldIndex(const QString& column) const
    {
        for (size_t i = 0; i < def_.fields.size(); ++i)
            if (def_.fields[i].column == column)
                return static_cast<int>(i);
        return -1;
    }

    // The value of the field (by its index) in the record.
    FieldValue Value(const R& record, size_t field) const
    {
        FieldValue value;
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), QString R::*>) {
                    value.text = record.*member;
                } else {
                    value.number = record.*member;
                    value.integer = true;
                }
            },
            members_[field]);
        return value;
    }

    std::vector<FieldValue> Values(const R& record) const
    {
        std::vector<FieldValue> values;
        values.reserve(def_.fields.size());
        for (size_t i = 0; i < def_.fields.size(); ++i)
            values.push_back(Value(record, i));
        return values;
    }

    // Copies the entries of the written fields into the record.
    void Apply(R& record, const std::vector<FieldValue>& values) const
    {
        for (size_t i = 0; i < def_.fields.size(); ++i) {
            if (!Fields()[i].Written() || !Fields()[i].HasControl())
                continue;
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), QString R::*>)
                        record.*member = values[i].text;
                    else
                        record.*member = values[i].number;
                },
                members_[i]);
        }
    }

    // The form's entries into the record, the values derived from them, and the columns and
    // values to write.
    void TakeEntries(R& record, QStringList& columns, DBLib::Params& values)
    {
        Apply(record, ReadValues());
        PrepareRecord(record);
        Written(record, columns, values);
    }

    void Written(const R& record, QStringList& columns, DBLib::Params& values) const
    {
        for (size_t i = 0; i < def_.fields.size(); ++i) {
            if (!Fields()[i].Written())
                continue;
            columns << def_.fields[i].column;
            if (const Columns::Column<R>* column = fieldColumns_[i]) {
                values.push_back(Columns::StoredValue(record, *column));
                continue;
            }
            const FieldValue v = Value(record, i);
            values.push_back(v.integer ? DBLib::Value::Integer(v.number)
                                       : DBLib::Value::Text(v.text));
        }
    }

    const Definition<R, Row>& def_;
    RecordList<Row> list_;
    std::vector<Loaded> loaded_;
    // Per field, its column in the map (nullptr: none) and the member it shows.
    std::vector<const Columns::Column<R>*> fieldColumns_;
    std::vector<Member<R>> members_;
    std::vector<int> listFields_; // the field each list column shows; -1: the column's own text
    // A list of part rows: the current row's record, whether it was read whole, and the
    // before-image of an edit.
    mutable std::optional<R> current_;
    mutable bool currentWhole_ = false;
    std::optional<R> before_;
};

// The pattern's opener: a second opening brings the open window to the front.
template <class W, class R, class Row> void Open(const Definition<R, Row>& definition)
{
    if (Windows::BringToFront(definition.number))
        return;
    auto* window = new W;
    window->show();
    window->LoadAndShow();
}

} // namespace RecordForm
