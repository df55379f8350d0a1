// The session form: modes, display, navigation, edit, new and cancel.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/main_support.h"
#include "main/session_shares.h"

#include "foundation/error_report.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/form_entries.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <utility>

namespace Main {

namespace {

// The first item whose text, trimmed and without regard to case, equals the value; none when
// no item does, so the form never shows the previous session's value (an edit would save it).
void SelectByText(QComboBox* combo, const QString& value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed().compare(value, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

void ShowTabControls(bool listView)
{
    Controls& ui = Ui();
    ui.SignatureButton->setVisible(!listView);
    ui.SortLabel->setVisible(listView);
    ui.SortCombo->setVisible(listView);
}

QString Pad2(int64_t value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The session shown lacks people or notes that could not be read: the form holds empty
// stand-ins for them.
bool shownIncomplete = false;

// Read once as the session is shown: the list's sessions are never asked.
void ShowInvoiceDate(const SessionRecord& session, const Shares& shares)
{
    const InvoiceDateNote note = NoteOnInvoiceDate(session.InvoiceDate, shares);
    Ui().InvoiceDateField->setText(note.text);
    Ui().InvoiceDateField->setToolTip(note.tooltip);
}

} // namespace

void TellSessionInvoiced(const SessionRecord& session, const char* procedure)
{
    const Shares shares = ReadShares(session.ID, procedure);
    // What the box tells, the form shows too.
    if (Form().shown.id == session.ID)
        ShowInvoiceDate(session, shares);
    Platform::ShowMessage(Languages::Language("Shared", "Information"), InvoicedRefusal(shares),
                          Platform::Icon::Information);
}

void ShowSessionType(int64_t typeId, const char* procedure)
{
    QComboBox* combo = Ui().SessionTypeCombo;
    DBLib::DropStoredLookups(combo);
    combo->setCurrentIndex(-1);
    if (Lib::SelectItemByData(combo, typeId) || typeId <= 0)
        return;
    DBLib::UnitOfWork work({QStringLiteral("Main"), QString::fromLatin1(procedure)},
                           DBLib::UnitOfWork::Opening::ReuseOpen);
    if (work.Open())
        DBLib::ShowStoredLookup(work.Connection(), combo, typeId);
}

int CurrentMode()
{
    return Form().Mode();
}

void SetMode(int mode)
{
    Form().SetMode(mode, false);
}

// --- The session form on the record-form pattern -------------------------------------------

RecordForm::ButtonStates SessionForm::ButtonsFor(int mode, bool) const
{
    const bool T = CurrentTab() == RecordForm::ListTab;
    const bool E = Sessions().empty();
    const bool C = !Sessions().HasCurrent();
    const bool M = mode != BrowseMode;
    RecordForm::ButtonStates b;
    b.First = b.Prior = b.Next = b.Last = !(M || E);
    b.New = !(M || T);
    b.Edit = !(M || T || C);
    b.Delete = !(M || C);
    b.Cancel = b.Save = M && !T;
    return b;
}

void SessionForm::ApplyMode(int mode, const RecordForm::ButtonStates& b)
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    Main::SetStatusText(1, RecordForm::ModeStatusText(mode));
    const bool lock = mode == BrowseMode;
    QList<QPointer<QWidget>> containers;
    for (QWidget* container : ui.EditableContainers)
        containers.append(container);
    // A button that greys itself out passes the keyboard on to the next button, where the next
    // Space would press it: the bar takes it instead, and the one who changed the mode hands
    // it on to the field to be written.
    const QPointer<QAbstractButton> pressed =
        qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    Lib::LockGadgets(containers, lock ? 1 : 0);
    ui.ModeImage->setPixmap(Images::Pixmap(RecordForm::ModePicture(mode)));
    ui.Bar.Apply(b);
    ui.SignatureButton->setEnabled(b.Save);
    const bool T = CurrentTab() == RecordForm::ListTab;
    const bool E = Sessions().empty();
    // The entries of a session removed while it was edited stay to be copied, also when the
    // list is empty now.
    ui.ClipboardButton->setEnabled(!T && (!E || !ui.NotesEditor->document()->isEmpty()));
    ui.PrintButton->setEnabled(!(T || E));
    if (pressed && !pressed->isEnabled() && ui.window->isAncestorOf(pressed))
        ui.Bar.bar->setFocus(Qt::OtherFocusReason);
}

int SessionForm::CurrentTab() const
{
    return Ui().MainPanel && Ui().MainPanel->currentIndex() == 1 ? RecordForm::ListTab
                                                                 : RecordForm::FormTab;
}

int SessionForm::SelectedRow() const
{
    if (!Ui().SessionList)
        return -1;
    const auto rows = Ui().SessionList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SessionForm::SelectRowAndFocus(int row)
{
    Controls& ui = Ui();
    if (row < 0) {
        ui.SessionList->clearSelection();
    } else {
        const QModelIndex index = ui.SessionModel->index(row, 0);
        ui.SessionList->setCurrentIndex(index);
        ui.SessionList->scrollTo(index);
    }
    ui.SessionList->setFocus();
}

void SessionForm::ShowTab(int tab)
{
    const QSignalBlocker blocker(Ui().MainPanel);
    Ui().MainPanel->setCurrentIndex(tab);
    ShowTabControls(tab == RecordForm::ListTab);
}

void SessionForm::FocusFirstField()
{
    Ui().SessionDatePicker->setFocus();
}
void SessionForm::SetStatusText(const QString& text)
{
    Main::SetStatusText(0, text);
}
void SessionForm::SetRecordCount(int count)
{
    if (Ui().Bar.bar)
        Ui().Bar.SetRecordCount(count);
}
int SessionForm::LoadRecords()
{
    return static_cast<int>(Main::LoadRecords());
}
void SessionForm::FillListView()
{
    Main::FillListView();
}
void SessionForm::DisplayRecord()
{
    Main::DisplayRecord();
}
void SessionForm::ClearForm()
{
    Main::ClearForm();
}
bool SessionForm::ValidData()
{
    return Main::ValidData();
}
bool SessionForm::InsertRecord()
{
    return Main::InsertRecord();
}
bool SessionForm::UpdateRecord()
{
    return Main::UpdateRecord();
}

void SessionForm::ShowCurrentRecord()
{
    Form::ShowCurrentRecord();
    // The edit of a session removed meanwhile ends with none current: Edit and Delete follow
    // the session the user moves to.
    SetMode(Mode(), NavigationLocked());
}

void SessionForm::PanelTabChanged()
{
    if (!Ui().window)
        return;
    Form::PanelTabChanged();
    // Back on the form without a selected row (deselected with Ctrl): the current session is
    // shown again, never what an edit or insert left there, which a later Edit would save
    // over it.
    if (CurrentTab() == RecordForm::FormTab && SelectedRow() < 0)
        DisplayRecord();
    ShowTabControls(CurrentTab() == RecordForm::ListTab);
}

void SessionForm::ListViewDoubleClick()
{
    if (!Ui().window)
        return;
    Form::ListViewDoubleClick();
}

void SessionForm::EditRecord()
{
    const SessionRecord* session = CurrentSession();
    if (!session)
        return;
    if (!session->InvoiceDate.isEmpty()) {
        TellSessionInvoiced(*session, "EditRecord");
        return;
    }
    // What could not be read is read again first: a save would store the empty stand-ins.
    if (shownIncomplete) {
        DisplayRecord();
        if (shownIncomplete) {
            if (CurrentNotesUnread())
                Lib::ReportDatabaseError(Languages::Language("Shared", "FailedDataLoad"), QString(),
                                         {QStringLiteral("Main"), QStringLiteral("EditRecord")});
            return;
        }
    }
    Form::EditRecord();
}

bool SessionForm::SaveRecord()
{
    // A reload that could not read the list left the session edited out of it.
    if (!RegainEditedSession())
        return false;
    return Form::SaveRecord();
}

void SessionForm::CancelEdit()
{
    // After a save that found the session changed elsewhere, Cancel shows it as stored.
    if (std::exchange(reloadAfterEdit, false))
        ReloadSessionsAt(Sessions().CurrentRecord() ? Sessions().CurrentRecord()->ID : 0);
    Form::CancelEdit();
}

QStringList SessionForm::FormEntries() const
{
    // The phrase boxes beside the notes are no entries of the session.
    return RecordForm::EntriesOf({Ui().SessionContainer, Ui().NotesEditor});
}

void SessionForm::NewRecord()
{
    Form::NewRecord();
    if (Mode() == RecordForm::InsertMode)
        EventLoop::Post(EventLoop::EventNewSession, Windows::Main);
}

void SessionForm::ReadFileInPlace()
{
    RefreshSessions();
}

void ClearForm()
{
    Controls& ui = Ui();
    ui.NotesEditor->clear();
    // The date alone: the date entry holds its value in universal time, so a local date and
    // time handed to it would be converted to another day near midnight.
    ui.SessionDatePicker->setDate(Platform::Today());
    DBLib::DropStoredLookups(ui.SessionTypeCombo);
    for (QComboBox* combo : {ui.SessionTypeCombo, ui.HourCombo, ui.MinuteCombo, ui.DurationCombo})
        combo->setCurrentIndex(-1);
    ui.InvoiceDateField->clear();
    ui.InvoiceDateField->setToolTip(QString());
    ClearPeople();
    shownIncomplete = false;
    Form().shown = {};
}

void DisplayRecord()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    // The people of a session of the list are read by its ID: from the file the list was read
    // from, never from one a restore put in its place.
    if (!Form().StillTheFileRead("RestoredBeforeChange"))
        return;
    const SessionRecord* session = CurrentSession();
    if (!session) {
        ClearForm();
        return;
    }
    const DBLib::Params id = {DBLib::Value::Integer(session->ID)};
    const bool clients =
        LoadListIconFromExpression(PersonList::Clients, SessionPeopleSql(true), id);
    const bool therapists =
        LoadListIconFromExpression(PersonList::Therapists, SessionPeopleSql(false), id);
    Form().shown =
        ShownSession(*session, FormPeople(PersonList::Clients), FormPeople(PersonList::Therapists));
    ShowInvoiceDate(*session, session->InvoiceDate.trimmed().isEmpty()
                                  ? Shares()
                                  : ReadShares(session->ID, "DisplayRecord"));
    ui.NotesEditor->setPlainText(session->Notes);
    shownIncomplete = !clients || !therapists || CurrentNotesUnread();
    const QDate date = QDate::fromString(session->Date, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        ui.SessionDatePicker->setDate(date);
    ShowSessionType(session->SessionTypeID, "DisplayRecord");
    SelectByText(ui.HourCombo, Pad2(session->StartMinutes / 60));
    SelectByText(ui.MinuteCombo, Pad2(session->StartMinutes % 60));
    SelectByText(ui.DurationCombo, QString::number(session->EndMinutes - session->StartMinutes));
    ui.Bar.bar->setFocus();
}

void ShowCurrentRecord()
{
    Form().ShowCurrentRecord();
}
void FirstRecord()
{
    Form().FirstRecord();
}
void PriorRecord()
{
    Form().PriorRecord();
}
void NextRecord()
{
    Form().NextRecord();
}
void LastRecord()
{
    Form().LastRecord();
}
void PanelTabChanged()
{
    Form().TabChosen();
}
void ListViewDoubleClick()
{
    Form().ListViewDoubleClick();
}
void EditRecord()
{
    Form().EditRecord();
}
void CancelEdit()
{
    Form().CancelEdit();
}
void NewRecord()
{
    Form().NewRecord();
}
void SaveRecord()
{
    Form().SaveRecord();
}

void PrepareNewSession()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    ClearForm();
    AddSoleTherapist();
    SetMode(InsertMode);
    ui.HourCombo->setFocus();
    ui.MinuteCombo->setCurrentIndex(0);
    const int64_t duration = Settings::Current().DefaultDuration / 10;
    ui.DurationCombo->setCurrentIndex(
        duration >= 0 && duration < ui.DurationCombo->count() ? static_cast<int>(duration) : -1);
    const int64_t type = Settings::Current().DefaultSessionType;
    ui.SessionTypeCombo->setCurrentIndex(
        type >= 0 && type < ui.SessionTypeCombo->count() ? static_cast<int>(type) : -1);
    // The presets are not the user's changes.
    Form().MarkEntriesUnchanged();
}

} // namespace Main
