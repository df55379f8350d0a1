/*
 * Drives a record window from a table of FieldInfo. The constructor builds optional group frames,
 * then one control per field into controls_, which runs parallel to fields_ by index; ShowValues,
 * ReadValues and ClearForm move vectors of FieldValue in and out of those controls using the same
 * index. ValidData checks the entries before a save. RunInsert, RunUpdate and RunDelete each open
 * a unit of work, begin a transaction and ask StillAsShown whether the row and its dependents are
 * still as shown and the write is still allowed; they then write and keep the row's new stored
 * digest in shown_ for the next comparison. Failed decides between a warning about a busy file and
 * the unit's own failure report.
 */
#include "forms/record_table.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/person_entry.h"
#include "foundation/settings.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/field_tidying.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>

#include <algorithm>
#include <numeric>
#include <utility>

namespace RecordForm {

QString TextKey::Text() const
{
    // A null key gives an empty text without looking anything up in the language files.
    return key ? Languages::Language(group, key) : QString();
}

namespace {

using Languages::Shared;

// Blank means trimmed text is empty, or a date at the minimum, which the date controls use for "no
// date". Check boxes and the kinds without a control are never blank, so Mandatory has no effect
// on them here.
bool IsBlank(const QWidget* control, Kind kind)
{
    switch (kind) {
    case LineEdit:
        return static_cast<const QLineEdit*>(control)->text().trimmed().isEmpty();
    case Combo:
        return static_cast<const QComboBox*>(control)->currentText().trimmed().isEmpty();
    case DateEdit: {
        const auto* edit = static_cast<const QDateEdit*>(control);
        return edit->date() == edit->minimumDate();
    }
    case TextEditor:
        return static_cast<const QTextEdit*>(control)->toPlainText().trimmed().isEmpty();
    default:
        return false;
    }
}

} // namespace

// The audit view is present exactly when an audit table is named. controls_ starts as one null per
// field and stays null for fields without a control. amountSeparator_ records the decimal mark
// amounts are shown with, which RefreshAmounts needs. Groups are built before fields, because a
// field of a group is put on that group's frame.
TableWindowBase::TableWindowBase(Cursor& records, int number, const QString& module, int width,
                                 int height, const QString& auditTable,
                                 std::vector<FieldInfo> fields, const std::vector<Group>& groups,
                                 const QString& caption, bool owned)
    : Window(records, number, module, width, height, !auditTable.isEmpty(), caption, owned),
      fields_(std::move(fields)), controls_(fields_.size(), nullptr),
      amountSeparator_(Settings::Current().DecimalSeparator)
{
    BuildGroups(groups);
    BuildFields();
}

void TableWindowBase::BuildGroups(const std::vector<Group>& groups)
{
    if (groups.empty())
        return;
    // The groups take the place of the form's own frame and heading.
    static_cast<QFrame*>(FormFrame())->setFrameShape(QFrame::NoFrame);
    Heading()->hide();
    for (const Group& group : groups) {
        auto* frame = new QFrame(FormFrame());
        frame->setObjectName(QLatin1String(group.name));
        frame->setFrameShape(QFrame::StyledPanel);
        if (group.caption.IsSet()) {
            auto* caption = new QLabel(group.caption.Text(), frame);
            caption->setObjectName(QLatin1String(group.name) + QStringLiteral("Caption"));
            caption->setFont(Lib::FontBoldLarge());
            caption->setGeometry(20, 10, 300, 25);
        }
        // The height is kept for LayoutForm; a negative one means the group takes whatever height
        // is left.
        groups_.push_back({frame, group.height});
    }
    // The group frames, created after the mode image on the same frame, would lie over it; raising
    // it keeps the picture visible.
    ModeImage()->raise();
}

void TableWindowBase::LayoutForm(int width, int height)
{
    int y = 0;
    for (const GroupFrameInfo& group : groups_) {
        // Example with heights 120 and -1 in a 380-high frame and a gap of 10: the first group
        // spans y 0 to 120, and the second starts at 130 with height 250. A group after a
        // rest-taking one gets height 0 through the max.
        const int h = group.height >= 0 ? group.height : std::max(0, height - y);
        group.frame->setGeometry(0, y, width, h);
        y += h + groupGap_;
    }
}

void TableWindowBase::TightenFormOnShortScreen(int height)
{
    // Zero means the window fits on the screen, and nothing is tightened.
    if (Windows::ShortOnScreen(height) == 0)
        return;
    if (groups_.empty()) {
        Windows::TightenRows(FormFrame(), Windows::TightGap);
        return;
    }
    // Only groups of fixed height are tightened; a group taking the rest shrinks on its own at the
    // next LayoutForm, since the gap is smaller.
    groupGap_ = Windows::TightGap;
    for (GroupFrameInfo& group : groups_)
        if (group.height >= 0)
            group.height = Windows::TightenBox(group.frame, group.height, Windows::TightGap);
}

void TableWindowBase::BuildFields()
{
    // Created group by group, top to bottom, left to right (the Tab key reads the layout; this
    // order picks the field that gets the first focus).
    std::vector<size_t> order(fields_.size());
    // The indexes start in table order, and the stable sort keeps that order for fields of the
    // same group and position. Group -1, the form frame itself, sorts before group 0.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const QRect& p = fields_[a].at;
        const QRect& q = fields_[b].at;
        if (fields_[a].group != fields_[b].group)
            return fields_[a].group < fields_[b].group;
        return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
    });
    QWidget* first = nullptr;
    for (size_t i : order) {
        const FieldInfo& f = fields_[i];
        // Fields with no control are skipped, so their slots in controls_ stay null.
        if (!f.HasControl())
            continue;
        QWidget* parent = f.group >= 0 ? GroupFrame(f.group) : FormFrame();
        // The label is named after the column plus "Label" and is right-aligned unless the field
        // asks for LabelLeft.
        if (!f.labelAt.isEmpty())
            AddLabel((f.column + QStringLiteral("Label")).toLatin1().constData(), f.label.Text(),
                     f.labelAt.x(), f.labelAt.y(), f.labelAt.width(), f.labelAt.height(),
                     !(f.flags & LabelLeft), parent);
        QWidget* control = nullptr;
        switch (f.kind) {
        case LineEdit: {
            QLineEdit* edit = AddLineEdit(f.control, f.at, parent);
            // Plain integers accept digits only, so no sign can be typed; money fields are left
            // free because an amount needs its decimal mark.
            if (f.integer && !(f.flags & Money))
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9]*")), edit));
            if (f.flags & Propercase)
                Lib::BindPropercase(edit);
            if (f.flags & Phone)
                Lib::BindPhoneFormat(edit);
            // textEdited fires only on the user's typing, not on setText, so the change made here
            // does not fire it again. setText moves the cursor to the end, hence the saved
            // position.
            if (f.flags & UpperCase)
                connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
                    const int cursor = edit->cursorPosition();
                    edit->setText(text.toUpper());
                    edit->setCursorPosition(cursor);
                });
            control = edit;
            break;
        }
        case Combo:
            control = AddCombo(f.control, f.at, parent);
            break;
        case DateEdit:
            control = AddDateEdit(f.control, f.at, parent);
            break;
        case TextEditor:
            control = AddTextEditor(f.control, f.at, parent);
            break;
        case CheckBox:
            // A check box with a label of its own carries no text.
            control = AddCheckBox(f.control, f.at, f.labelAt.isEmpty() ? f.label.Text() : QString(),
                                  parent);
            break;
        case LoadedOnly:
        case ShownByWindow:
            break;
        }
        // The control is stored at the field's own index, not at its position in the sorted order.
        controls_[i] = control;
        // Fields that are only shown are disabled, and they never take the first focus; the first
        // field is the earliest editable one in the sorted order.
        if (f.flags & ShownOnly)
            control->setEnabled(false);
        else if (!first)
            first = control;
    }
    SetFirstField(first);
}

QWidget* TableWindowBase::Control(const QString& name) const
{
    // This is a linear search by control name; the first match wins, and an unknown name gives
    // null.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].control == name)
            return controls_[i];
    return nullptr;
}

bool TableWindowBase::ReloadCombo(QComboBox* combo, const QString& sql, const DBLib::Params& params,
                                  const char* procedure)
{
    return Reload(combo, procedure, [&](int64_t connection) {
        DBLib::LoadComboBoxFromExpression(connection, combo, sql, params);
    });
}

bool TableWindowBase::ReloadLookupCombo(QComboBox* combo, const QString& type,
                                        const char* procedure)
{
    return Reload(combo, procedure,
                  [&](int64_t connection) { DBLib::LoadLookupCombo(connection, combo, type); });
}

bool TableWindowBase::Reload(QComboBox* combo, const char* procedure,
                             const std::function<void(int64_t connection)>& load)
{
    // The selection is kept before the combo is emptied, so the same item can be chosen again once
    // the new items are in.
    const DBLib::KeptSelection selected(combo);
    combo->clear();
    {
        DBLib::UnitOfWork work({ModuleName(), QLatin1String(procedure)});
        // If the database cannot be opened, the combo is left empty and false is returned.
        if (!work.Open())
            return false;
        load(work.Connection());
    }
    // Filling an empty combo makes Qt select its first item; clearing that leaves either the kept
    // item or no selection at all.
    combo->setCurrentIndex(-1);
    selected.Restore();
    return true;
}

void TableWindowBase::ShowStoredLookup(QComboBox* combo, int64_t lookupId)
{
    // ReuseOpen lets this run inside the DisplayRecord work already under way. The stored lookup
    // is shown even though the combo does not offer it.
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("DisplayRecord")},
                           DBLib::UnitOfWork::Opening::ReuseOpen);
    if (work.Open())
        DBLib::ShowStoredLookup(work.Connection(), combo, lookupId);
}

bool TableWindowBase::RefIntegrityCheckPassed()
{
    const int64_t id = CurrentRecordID();
    // With no current record, as ID -1, the check fails without asking the database.
    if (id < 0)
        return false;
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("RefIntegrityCheckPassed")});
    if (!work.Open())
        return false;
    const std::optional<Referrers::Referral> referral = ReferredTo(work.Connection(), id);
    // busyAtCheck_ marks a failure that came from the file being busy, not from a reference found;
    // ShowIntegrityViolation reads it.
    busyAtCheck_ = !referral && DBLib::IsBusy(work.Connection());
    return referral && !referral->referred;
}

void TableWindowBase::ShowIntegrityViolation()
{
    // The references could not be read for a file kept busy: nothing is known to refer to the
    // record, and nothing was deleted.
    if (std::exchange(busyAtCheck_, false)) {
        Platform::ShowMessage(Shared("Warning"),
                              Languages::Language("PrepareInvoices", "DeleteFileKeptBusy"),
                              Platform::Icon::Warning);
        return;
    }
    Form::ShowIntegrityViolation();
}

std::vector<TableWindowBase::Named> TableWindowBase::NamedRows() const
{
    std::vector<Named> named;
    const std::vector<FieldValue> values = ReadValues();
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Only lookup combos whose value is written count, and only when a lookup with a positive
        // ID is chosen. values shares the field index, which ties each value to its combo.
        if (fields_[i].kind != Combo || !(fields_[i].flags & Lookup) || !fields_[i].Written() ||
            values[i].number <= 0)
            continue;
        auto* combo = static_cast<QComboBox*>(controls_[i]);
        named.push_back({QStringLiteral("Lookups"), values[i].number, fields_[i].MessageName(),
                         DBLib::SelectedLookupText(combo), combo});
    }
    return named;
}

void TableWindowBase::TakeOutGone(const std::vector<Named>& gone)
{
    for (const Named& named : gone)
        if (named.offeredIn)
            DBLib::TakeOutItem(named.offeredIn, named.id);
}

bool TableWindowBase::StillAllowed(DBLib::UnitOfWork& work, int64_t id, Write write)
{
    const int64_t connection = work.Connection();
    if (write == Write::Delete) {
        const std::optional<Referrers::Referral> referral = ReferredTo(connection, id);
        if (referral && !referral->referred)
            return true;
        // The box waits for the person: the write lock goes first, so that a second copy is not
        // kept waiting on it meanwhile.
        work.Rollback();
        // When the references could not be read, no message is shown here; one is shown only for a
        // row that now refers to the record.
        if (referral)
            Platform::ShowMessage(Shared("NowInUse"), Shared("ReferredMeanwhile").arg(referral->by),
                                  Platform::Icon::Warning);
        return false;
    }
    std::vector<Named> gone;
    for (const Named& named : NamedRows()) {
        const int found = DBLib::HaveRecordsFor(
            connection, QStringLiteral("select 1 from %1 where ID = ?").arg(named.table),
            {DBLib::Value::Integer(named.id)});
        // A negative count means the query failed, and the write is refused.
        if (found < 0)
            return false;
        // A lookup chosen in two fields is listed only once.
        if (found == 0 && std::none_of(gone.begin(), gone.end(), [&named](const Named& g) {
                return g.table == named.table && g.id == named.id;
            }))
            gone.push_back(named);
    }
    if (gone.empty())
        return true;
    QStringList lines;
    // Each line reads " - <field name>: <entry text>".
    for (const Named& named : gone)
        lines << QStringLiteral(" - ") + named.what + QStringLiteral(": ") + named.entry;
    // As in the delete branch, the write lock is released before the message box waits for the
    // person.
    work.Rollback();
    // Not offered again, so that it cannot be chosen again; the other entries stay.
    TakeOutGone(gone);
    SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
    Platform::ShowMessage(
        Shared("GoneMeanwhile"),
        Shared(gone.size() == 1 ? "GoneMeanwhileNotSaved" : "GoneMeanwhileNotSavedMany")
            .arg(lines.join(QLatin1Char('\n'))),
        Platform::Icon::Warning);
    return false;
}

// Whether the file in place holds the row under that ID as the form shows it: a lookup by its
// text, a provider by its name, a person by first and last name; another row by its ID alone.
bool TableWindowBase::SameInFileInPlace(int64_t connection, const Named& named)
{
    const DBLib::Value id = DBLib::Value::Integer(named.id);
    if (named.table == QLatin1String("Lookups"))
        return DBLib::LookupStoredAs(connection, named.id, named.entry);
    if (named.table == QLatin1String("Providers"))
        return DBLib::HaveRecordsFor(connection,
                                     QStringLiteral("select 1 from Providers where ID = ? and "
                                                    "trim(Name1) = trim(?)"),
                                     {id, DBLib::Value::Text(named.entry)}) == 1;
    // Clients and therapists are compared by first and last name through StoredAs, with the person
    // kind chosen from the table name.
    if (named.table == QLatin1String("Clients") || named.table == QLatin1String("Therapists"))
        return StoredAs(connection,
                        named.table == QLatin1String("Clients") ? PersonKind::Client
                                                                : PersonKind::Therapist,
                        named.id, named.entry);
    return DBLib::HaveRecordsFor(connection,
                                 QStringLiteral("select 1 from %1 where ID = ?").arg(named.table),
                                 {id}) == 1;
}

void TableWindowBase::TakeOffNamedNotInFileInPlace()
{
    std::vector<Named> gone;
    // The form is compared only outside browse mode; in browse mode nothing counts as gone, but
    // the choices are still reloaded and the empty list is passed on.
    if (Mode() != BrowseMode) {
        DBLib::UnitOfWork work({ModuleName(), QStringLiteral("LoadRecords")});
        if (work.Open())
            for (const Named& named : NamedRows())
                if (!SameInFileInPlace(work.Connection(), named))
                    gone.push_back(named);
    }
    TakeOutGone(gone);
    LoadChoices();
    QStringList lines;
    for (const Named& named : gone)
        lines << QStringLiteral(" - ") + named.what + QStringLiteral(": ") + named.entry;
    DBLib::TellChosenNotInRestored(lines);
}

// Returns the number of rows handed to row: 0 when the database cannot be opened or the query is
// invalid; if a query fails part-way, the error is reported and the rows read so far are counted.
int TableWindowBase::RunLoad(const QString& sql, const DBLib::Params& params,
                             const std::function<void(const DBLib::Query&)>& row)
{
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("LoadRecords")});
    if (!work.Open())
        return 0;
    DBLib::Query query(work.Connection(), sql, params);
    if (!query.IsValid()) {
        work.Report(Shared("QueryError"), query.Error());
        return 0;
    }
    int count = 0;
    while (query.Next()) {
        row(query);
        ++count;
    }
    if (query.Failed())
        work.Report(Shared("QueryError"), query.Error());
    return count;
}

int64_t TableWindowBase::RunInsert(const QString& table, const QStringList& columns,
                                   const DBLib::Params& values)
{
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("InsertRecord")});
    if (!work.Open())
        return -1;
    work.TellBusyInPlainWords();
    // For a table Rooms with columns Name and Size, this gives "insert into Rooms (Name, Size)
    // values (?, ?)".
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, columns.join(QStringLiteral(", ")),
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const auto failed = [this, &work] {
        Failed(work, Shared("DBInsertFailed"));
        return -1;
    };
    if (!work.Begin())
        return failed();
    // StillAsShown has already rolled back and told the person, so failed() is not called here.
    // For an insert it only checks that the write is still allowed.
    if (!StillAsShown(work, -1, Shared("DBInsertFailed"), Write::Insert))
        return -1;
    // The new ID is the row the insert made, read inside its own transaction.
    if (work.Exec(sql, values) != 1)
        return failed();
    // The ID is read right after the insert in the same transaction, before any dependent write
    // could make a newer row.
    const int64_t id = work.LastInsertID();
    std::optional<QByteArray> written;
    if (!WriteDependents(work, id, Write::Insert) || !(written = Written(work, id)) ||
        !work.Commit())
        return failed();
    // The digest of the row as committed becomes the reference against which a later update or
    // delete is compared.
    shown_.Keep(id, *written);
    return id;
}

bool TableWindowBase::RunUpdate(const QString& table, const QStringList& columns,
                                DBLib::Params values, int64_t id,
                                const std::vector<Audit::ColumnChange>& audited)
{
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("UpdateRecord")});
    if (!work.Open())
        return false;
    work.TellBusyInPlainWords();
    if (!work.Begin()) {
        Failed(work, Shared("DBUpdateFailed"));
        return false;
    }
    if (!StillAsShown(work, id, Shared("DBUpdateFailed"), Write::Update))
        return false;
    // The ID goes last because the WHERE placeholder follows the SET placeholders: columns Name
    // and Size give "update T set Name = ?, Size = ? where ID = ?".
    values.push_back(DBLib::Value::Integer(id));
    std::optional<QByteArray> written;
    // The row, its dependents and its audit entries commit together or not at all; the update must
    // touch exactly one row.
    if (work.Exec(QStringLiteral("update %1 set %2 = ? where ID = ?")
                      .arg(table, columns.join(QStringLiteral(" = ?, "))),
                  values) != 1 ||
        !WriteDependents(work, id, Write::Update) ||
        !Audit::WriteChanges(work, AuditTableName(), id, audited) ||
        !(written = Written(work, id)) || !work.Commit()) {
        Failed(work, Shared("DBUpdateFailed"));
        return false;
    }
    shown_.Keep(id, *written);
    return true;
}

bool TableWindowBase::RunDelete(const QString& table, int64_t id)
{
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("DeleteRecord")});
    if (!work.Open())
        return false;
    work.TellBusyInPlainWords();
    if (!work.Begin()) {
        Failed(work, Shared("DBDeleteFailed"));
        return false;
    }
    if (!StillAsShown(work, id, Shared("DBDeleteFailed"), Write::Delete))
        return false;
    // Dependents are written before the row itself is deleted, inside the same transaction.
    if (!WriteDependents(work, id, Write::Delete) ||
        work.Exec(QStringLiteral("delete from %1 where ID = ?").arg(table),
                  {DBLib::Value::Integer(id)}) != 1 ||
        !work.Commit()) {
        Failed(work, Shared("DBDeleteFailed"));
        return false;
    }
    // The row is gone, so no digest is kept for it.
    shown_.Forget(id);
    return true;
}

void TableWindowBase::Failed(DBLib::UnitOfWork& work, const QString& message)
{
    // A file a restore put in place of the one read is told by the unit in plain words, and the
    // window then reads the file as it now is.
    replaced_ = work.Replaced();
    if (replaced_)
        SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
    // A second copy of the program, or another program, kept the file past the wait: no fault
    // of the file, and no restart mends it. The entries stay for a save in a moment.
    if (!replaced_ && DBLib::IsBusy(work.Connection())) {
        work.Rollback();
        // A delete is recognised by the failure message it passed in; a failed delete does not set
        // the "data not saved" status.
        const bool deleting = message == Shared("DBDeleteFailed");
        if (!deleting)
            SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
        Platform::ShowMessage(Shared("Warning"),
                              deleting
                                  ? Languages::Language("PrepareInvoices", "DeleteFileKeptBusy")
                                  : Languages::Language("Main", "SaveFileKeptBusy"),
                              Platform::Icon::Warning);
        return;
    }
    // Every other failure is left to the unit's own report.
    work.Fail(message);
}

bool TableWindowBase::StillAsShown(DBLib::UnitOfWork& work, int64_t id, const QString& failure,
                                   Write write)
{
    QString error;
    ShownRows::Check check = ShownRows::Check::AsShown;
    // An insert has no shown row to compare, so it goes straight to StillAllowed.
    if (write != Write::Insert) {
        check = shown_.Compare(work.Connection(), id, &error);
        if (check == ShownRows::Check::AsShown)
            check = DependentsAsShown(work.Connection(), id, &error);
    }
    if (check == ShownRows::Check::AsShown) {
        if (StillAllowed(work, id, write))
            return true;
        work.Rollback();
        return false;
    }
    work.Rollback();
    // Unread means the stored row could not be read; that is reported as a failed write, not as a
    // change made elsewhere.
    if (check == ShownRows::Check::Unread) {
        work.Report(failure, error);
        return false;
    }
    // Any other result means the row or its dependents differ from what the form shows.
    changedElsewhere_ = true;
    ShowChangedElsewhere(write == Write::Delete);
    return false;
}

std::optional<QByteArray> TableWindowBase::Written(DBLib::UnitOfWork& work, int64_t id)
{
    QString error;
    std::optional<QByteArray> digest = shown_.Stored(work.Connection(), id, &error);
    // An empty digest means no row is stored under the ID; returning nothing makes the caller fail
    // the write. A failed read also returns nothing.
    if (digest && digest->isEmpty())
        return std::nullopt; // a trigger took the row away
    return digest;
}

std::optional<QByteArray> TableWindowBase::ReadStored(int64_t id)
{
    // ReuseOpen lets this run inside the display work already under way; a failed read is reported
    // here and returns nothing.
    DBLib::UnitOfWork work({ModuleName(), QStringLiteral("DisplayRecord")},
                           DBLib::UnitOfWork::Opening::ReuseOpen);
    if (!work.Open())
        return std::nullopt;
    QString error;
    std::optional<QByteArray> digest = shown_.Stored(work.Connection(), id, &error);
    if (!digest)
        work.Report(Shared("QueryError"), error);
    return digest;
}

void TableWindowBase::RefreshAmounts()
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        // Only money line edits with text are redone. Text that cannot be read with the old mark
        // is left as typed.
        if (!(fields_[i].flags & Money) || fields_[i].kind != LineEdit)
            continue;
        auto* edit = static_cast<QLineEdit*>(controls_[i]);
        if (edit->text().trimmed().isEmpty())
            continue;
        // The amount is read with the mark it was shown with and written again in the current
        // format, before the current mark is taken as the new old one.
        if (const std::optional<int64_t> cents =
                Lib::ParseCentsEitherMark(edit->text(), amountSeparator_))
            edit->setText(Lib::FormatCentsGrouped(*cents));
    }
    amountSeparator_ = Settings::Current().DecimalSeparator;
}

void TableWindowBase::ShowValues(const std::vector<FieldValue>& values)
{
    // values must have one entry per field, in the order of fields_.
    amountSeparator_ = Settings::Current().DecimalSeparator;
    for (size_t i = 0; i < fields_.size(); ++i) {
        QWidget* control = controls_[i];
        const FieldValue& v = values[i];
        // Money shows grouped cents, other integers their number, and everything else its text.
        const QString text = (fields_[i].flags & Money) ? Lib::FormatCentsGrouped(v.number)
                             : v.integer                ? QString::number(v.number)
                                                        : v.text;
        switch (fields_[i].kind) {
        case LineEdit:
            static_cast<QLineEdit*>(control)->setText(text);
            break;
        case Combo: {
            auto* combo = static_cast<QComboBox*>(control);
            if (fields_[i].flags & Lookup)
                DBLib::DropStoredLookups(combo);
            combo->setCurrentIndex(-1);
            // Text combos match by item text, and no match leaves them empty. Integer combos match
            // by item data, and a lookup ID the combo does not offer is fetched and shown on its
            // own.
            if (!v.integer)
                combo->setCurrentIndex(combo->findText(v.text));
            else if (!Lib::SelectItemByData(combo, v.number) && (fields_[i].flags & Lookup))
                ShowStoredLookup(combo, v.number);
            break;
        }
        case DateEdit: {
            auto* edit = static_cast<QDateEdit*>(control);
            const QDate date = QDate::fromString(v.text, Qt::ISODate);
            // An empty or unreadable date shows as the minimum, which is blank.
            edit->setDate(date.isValid() ? date : edit->minimumDate());
            break;
        }
        case TextEditor:
            static_cast<QTextEdit*>(control)->setPlainText(text);
            break;
        case CheckBox:
            static_cast<QCheckBox*>(control)->setChecked(v.number != 0);
            break;
        case LoadedOnly:
        case ShownByWindow:
            break;
        }
    }
}

std::vector<FieldValue> TableWindowBase::ReadValues() const
{
    std::vector<FieldValue> values(fields_.size());
    for (size_t i = 0; i < fields_.size(); ++i) {
        const QWidget* control = controls_[i];
        FieldValue& v = values[i];
        v.integer = fields_[i].integer;
        switch (fields_[i].kind) {
        case LineEdit:
            v.text = static_cast<const QLineEdit*>(control)->text().trimmed();
            break;
        case Combo: {
            // The cast is there because GetSelectedItemData takes a non-const combo.
            auto* combo = const_cast<QComboBox*>(static_cast<const QComboBox*>(control));
            v.number = Lib::GetSelectedItemData(combo);
            v.text = combo->currentText();
            break;
        }
        case DateEdit: {
            const auto* edit = static_cast<const QDateEdit*>(control);
            // The minimum date stands for no date and is read as an empty text.
            if (edit->date() != edit->minimumDate())
                v.text = edit->date().toString(Qt::ISODate);
            break;
        }
        case TextEditor:
            v.text = static_cast<const QTextEdit*>(control)->toPlainText().trimmed();
            break;
        case CheckBox:
            v.number = static_cast<const QCheckBox*>(control)->isChecked() ? 1 : 0;
            break;
        case LoadedOnly:
        case ShownByWindow:
            break;
        }
        if (v.integer && fields_[i].kind == LineEdit)
            // ValidData has made sure it fits
            v.number = (fields_[i].flags & Money) ? Lib::ParseCentsEitherMark(v.text).value_or(0)
                                                  : v.text.toLongLong();
    }
    return values;
}

QString TableWindowBase::ListText(int field, const FieldValue& value) const
{
    // A negative field index gives an empty text.
    if (field < 0)
        return {};
    const size_t i = static_cast<size_t>(field);
    // An integer combo's value is shown by the text kept for its ID; before KeepListLookups has
    // run, or for an ID it did not keep, the text is empty.
    if (fields_[i].kind == Combo && value.integer)
        return i < listLookups_.size() ? listLookups_[i].value(value.number) : QString();
    if (fields_[i].flags & Money)
        return Lib::FormatCentsGrouped(value.number);
    return value.integer ? QString::number(value.number) : value.text;
}

void TableWindowBase::KeepListLookups()
{
    listLookups_.assign(fields_.size(), {});
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].kind != Combo)
            continue;
        const auto* combo = static_cast<QComboBox*>(controls_[i]);
        // The first item of a data wins, as a search of the combo finds it.
        for (int item = combo->count() - 1; item >= 0; --item)
            listLookups_[i].insert(combo->itemData(item).toLongLong(), combo->itemText(item));
    }
}

void TableWindowBase::ClearForm()
{
    for (size_t i = 0; i < fields_.size(); ++i) {
        QWidget* control = controls_[i];
        switch (fields_[i].kind) {
        case LineEdit:
            static_cast<QLineEdit*>(control)->clear();
            break;
        case Combo:
            // A lookup added for a shown record is dropped before the combo is emptied.
            if (fields_[i].flags & Lookup)
                DBLib::DropStoredLookups(static_cast<QComboBox*>(control));
            static_cast<QComboBox*>(control)->setCurrentIndex(-1);
            break;
        case DateEdit: {
            auto* edit = static_cast<QDateEdit*>(control);
            edit->setDate(edit->minimumDate());
            break;
        }
        case TextEditor:
            static_cast<QTextEdit*>(control)->clear();
            break;
        case CheckBox:
            static_cast<QCheckBox*>(control)->setChecked(false);
            break;
        case LoadedOnly:
        case ShownByWindow:
            break;
        }
    }
}

bool TableWindowBase::MandatoryFilled() const
{
    const std::vector<FieldValue> values = ReadValues();
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        if ((f.flags & Mandatory) && IsBlank(controls_[i], f.kind))
            return false;
        // The length rule counts here only for fields marked LengthMandatory that have a length
        // rule.
        if ((f.flags & LengthMandatory) && f.length && !f.length->Takes(values[i].text))
            return false;
    }
    return true;
}

bool TableWindowBase::ValidData()
{
    if (!MandatoryFilled()) {
        ShowMandatoryMessage();
        return false;
    }
    // An integer the column cannot hold is refused, never stored as 0; a text of a length the
    // column does not take is refused in words, before the engine refuses it in its own.
    QStringList refused;
    QWidget* firstRefused = nullptr;
    const std::vector<FieldValue> values = ReadValues();
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldInfo& f = fields_[i];
        if (!f.Written() || !f.HasControl())
            continue;
        bool ok = true;
        QString name = f.MessageName();
        // An empty integer entry passes. A money entry must parse as cents. Any other entry longer
        // than the field's digits is refused without parsing; for 9 digits, "1234567890" fails. A
        // shorter one must convert, and out-of-range numbers fail.
        if (f.integer && f.kind == LineEdit) {
            const QString text = static_cast<const QLineEdit*>(controls_[i])->text().trimmed();
            ok = text.isEmpty();
            if (f.flags & Money)
                ok = Lib::ParseCentsEitherMark(text).has_value();
            else if (!ok && text.size() <= f.digits)
                text.toLongLong(&ok);
        } else if (f.length && !f.integer) {
            ok = f.length->Takes(values[i].text);
            // The name is replaced by a refusal text that states the column's length rule, under
            // the field's label when it has one.
            name = ColumnRules::Refusal(f.label.IsSet() ? f.label.Text() : name, *f.length);
        }
        if (ok)
            continue;
        refused << name;
        if (!firstRefused)
            firstRefused = controls_[i];
    }
    if (refused.isEmpty())
        return ValidMore();
    ShowInvalidEntries(refused);
    // The keyboard goes where the entry is to be corrected, as it was typed.
    firstRefused->setFocus();
    return false;
}

void TableWindowBase::ShowInvalidEntries(const QStringList& names)
{
    SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
    Platform::ShowMessage(Shared("InvalidData"),
                          Shared("InvalidEntry") + QStringLiteral("\n\n - ") +
                              names.join(QStringLiteral("\n - ")) + QLatin1Char('\n') +
                              Shared("CorrectEntries"),
                          Platform::Icon::Information);
}

void TableWindowBase::ShowMandatoryMessage()
{
    // Every mandatory field is named, the missing ones and the others alike.
    QStringList names;
    for (const FieldInfo& f : fields_)
        if (f.flags & Mandatory)
            names << f.MessageName();
    SetStatusText(QStringLiteral(" ") + Shared("DataNotSaved"));
    // A window that sets emptyLineBeforeCorrection_ gets a blank line before the request to
    // correct.
    const QString end = emptyLineBeforeCorrection_ ? QStringLiteral("\n\n") : QStringLiteral("\n");
    Platform::ShowMessage(Shared("InvalidData"),
                          Shared("MandatoryFields") + QStringLiteral("\n\n - ") +
                              names.join(QStringLiteral("\n - ")) + end + Shared("CorrectEntries"),
                          Platform::Icon::Information);
}

} // namespace RecordForm
