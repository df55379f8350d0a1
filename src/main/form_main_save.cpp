// Saving and deleting sessions from the session form, and the reset of an invoice date.
#include "foundation/session_store.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_main_startup.h"
#include "main/session_shares.h"
#include "main/session_validation.h"

#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/person_entry.h"
#include "foundation/settings.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/user.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <tuple>

namespace Main {

namespace {

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

SessionEntries ReadEntries()
{
    const Controls& ui = Ui();
    SessionEntries e;
    const SessionRecord* current = CurrentSession();
    e.sessionId = CurrentMode() == EditMode && current ? current->ID : -1;
    e.date = ui.SessionDatePicker->date();
    e.dateText = e.date.toString(QStringLiteral("yyyy-MM-dd"));
    e.hour = LeadingInteger(ui.HourCombo->currentText());
    e.minute = LeadingInteger(ui.MinuteCombo->currentText());
    e.duration = LeadingInteger(ui.DurationCombo->currentText());
    e.sessionTypeId = Lib::GetSelectedItemData(ui.SessionTypeCombo);
    e.notes = TrimBlanks(ui.NotesEditor->toPlainText());
    e.clientCount = static_cast<int64_t>(People(PersonList::Clients).size());
    for (const FormPerson& client : People(PersonList::Clients))
        e.clientFees.push_back(client.entry.FeeCents);
    e.therapistCount = static_cast<int64_t>(People(PersonList::Therapists).size());
    return e;
}

SessionWrite ReadWrite()
{
    const SessionEntries e = ReadEntries();
    SessionWrite w;
    w.date = e.dateText;
    w.start = e.Start();
    w.end = e.End();
    w.sessionTypeId = e.sessionTypeId;
    w.notes = e.notes;
    w.clients = FormPeople(PersonList::Clients);
    w.therapists = FormPeople(PersonList::Therapists);
    w.user = Users::Current();
    return w;
}

// The values a save takes from the form into the list element.
void FillFromForm(SessionRecord& s, const SessionWrite& w)
{
    s.Date = w.date;
    s.StartMinutes = w.start;
    s.EndMinutes = w.end;
    s.SessionTypeID = w.sessionTypeId;
    s.SessionType = DBLib::SelectedLookupText(Ui().SessionTypeCombo);
    s.Notes = w.notes;
    const SessionPerson none;
    const SessionPerson& client = w.clients.empty() ? none : w.clients.front();
    s.ClientID = client.id;
    s.ClientFirstName = client.firstName;
    s.ClientLastName = client.lastName;
    s.FeeCents = client.feeCents;
    s.ClientCount = static_cast<int64_t>(w.clients.size());
    const SessionPerson& therapist = w.therapists.empty() ? none : w.therapists.front();
    s.TherapistID = therapist.id;
    s.TherapistFirstName = therapist.firstName;
    s.TherapistLastName = therapist.lastName;
    s.TherapistCount = static_cast<int64_t>(w.therapists.size());
    s.Modified_On = RecordForm::NowTimestamp();
    s.Modified_By = Users::Current();
}

// The session as the form shows it; a row chosen on the list view that the form does not show
// is compared by what its row holds.
SessionShown ShownOf(const SessionRecord& session)
{
    if (Form().shown.id == session.ID)
        return Form().shown;
    SessionShown shown = ShownSession(session, {}, {});
    shown.peopleShown = false;
    return shown;
}

// The invoice would bill the session as it was prepared, or one that is gone.
void TellSessionIsOnAPreparedInvoice()
{
    Platform::ShowMessage(
        T("Shared", "Information"),
        T("Main", "SessionOnPreparedInvoice").arg(T("PrepareInvoices", "WindowCaption")),
        Platform::Icon::Information);
}

// Nothing stored: another copy of the program, or another program, kept the file past the busy
// timeout, which is no fault to report. The entries stay on the form for a save in a moment.
void TellNotSavedFileKeptBusy()
{
    SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
    Platform::ShowMessage(T("Shared", "Warning"), T("Main", "SaveFileKeptBusy"),
                          Platform::Icon::Warning);
}

// Takes the people gone off the form's list, and a therapist gone out of the therapists a new
// session is offered.
void TakeOffForm(PersonList list, const std::vector<SessionPerson>& gone)
{
    if (gone.empty())
        return;
    const auto isGone = [&gone](int64_t id) {
        return std::any_of(gone.begin(), gone.end(),
                           [id](const SessionPerson& person) { return person.id == id; });
    };
    std::erase_if(People(list), [&isGone](const FormPerson& p) { return isGone(p.entry.ID); });
    ShowPeople(list);
    if (list == PersonList::Therapists)
        std::erase_if(TherapistList,
                      [&isGone](const TherapistEntry& therapist) { return isGone(therapist.ID); });
}

// Nothing stored: a client, therapist or session type of the form was deleted elsewhere since
// it was offered here. The box names each; they leave the form and what it offers, so they
// cannot be chosen again, and the other entries stay.
void TellNotSavedChosenGone(const SessionWrite& w, const GoneChoices& gone)
{
    QStringList lines;
    const auto line = [&lines](const QString& what, const QString& entry) {
        lines << QStringLiteral(" - ") + what + QStringLiteral(": ") + entry;
    };
    if (gone.sessionType)
        line(T("Shared", "SessionType"), DBLib::SelectedLookupText(Ui().SessionTypeCombo));
    const QString client =
        Settings::Current().UseClientNaming != 0 ? T("Shared", "Client") : T("Shared", "Patient");
    for (const SessionPerson& person : gone.clients)
        line(client, person.firstName + QLatin1Char(' ') + person.lastName);
    for (const SessionPerson& person : gone.therapists)
        line(T("Shared", "Therapist"), person.firstName + QLatin1Char(' ') + person.lastName);
    if (gone.sessionType)
        DBLib::TakeOutItem(Ui().SessionTypeCombo, w.sessionTypeId);
    TakeOffForm(PersonList::Clients, gone.clients);
    TakeOffForm(PersonList::Therapists, gone.therapists);
    SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
    Platform::ShowMessage(T("Shared", "Warning"),
                          T("Main", lines.size() == 1 ? "SaveChosenGone" : "SaveChosenGoneMany")
                              .arg(Languages::NamedInABox(lines)),
                          Platform::Icon::Warning);
}

void KeepCurrentSelected()
{
    auto& form = Form();
    if (form.CurrentTab() == RecordForm::ListTab && form.list.HasCurrent())
        form.SelectRowAndFocus(form.list.Current());
}

} // namespace

void TakeOffChoicesNotInFileInPlace()
{
    Controls& ui = Ui();
    if (!ui.window || CurrentMode() == BrowseMode)
        return;
    DBLib::UnitOfWork work({QStringLiteral("Main"), QStringLiteral("RefreshSessions")});
    if (!work.Open())
        return;
    const int64_t connection = work.Connection();
    GoneChoices gone;
    QStringList lines;
    const auto line = [&lines](const QString& what, const QString& entry) {
        lines << QStringLiteral(" - ") + what + QStringLiteral(": ") + entry;
    };
    const int64_t typeId = Lib::GetSelectedItemData(ui.SessionTypeCombo);
    const QString typeText = DBLib::SelectedLookupText(ui.SessionTypeCombo);
    if (typeId > 0 && !DBLib::LookupStoredAs(connection, typeId, typeText)) {
        gone.sessionType = true;
        line(T("Shared", "SessionType"), typeText);
        DBLib::TakeOutItem(ui.SessionTypeCombo, typeId);
    }
    const QString client =
        Settings::Current().UseClientNaming != 0 ? T("Shared", "Client") : T("Shared", "Patient");
    for (const auto& [list, kind, what, goneOnes] :
         {std::tuple{PersonList::Clients, PersonKind::Client, client, &gone.clients},
          std::tuple{PersonList::Therapists, PersonKind::Therapist, T("Shared", "Therapist"),
                     &gone.therapists}}) {
        for (const FormPerson& person : People(list)) {
            const QString name = person.entry.FirstName + QLatin1Char(' ') + person.entry.LastName;
            if (StoredAs(connection, kind, person.entry.ID, name))
                continue;
            goneOnes->push_back({person.entry.ID, person.entry.FirstName, person.entry.LastName,
                                 person.entry.FeeCents});
            line(what, name);
        }
    }
    TakeOffForm(PersonList::Clients, gone.clients);
    TakeOffForm(PersonList::Therapists, gone.therapists);
    DBLib::TellChosenNotInRestored(lines);
}

bool ValidData()
{
    if (!Ui().window)
        return false;
    const SessionEntries entries = ReadEntries();
    const SessionCheck check =
        CheckSessionEntries(entries, [](const QString& text) { SetStatusText(0, text); });
    // The refused fee stays in its row, selected for the grid's Change fee.
    if (check == SessionCheck::FeeOutOfBounds) {
        QTreeWidget* grid = Ui().ClientGrid;
        if (QTreeWidgetItem* row = grid->topLevelItem(FeeOutOfBoundsRow(entries))) {
            grid->setCurrentItem(row);
            grid->setFocus();
        }
    }
    return check == SessionCheck::Passed;
}

bool InsertRecord()
{
    if (!Ui().window)
        return false;
    const SessionWrite w = ReadWrite();
    SessionWriteResult result = SessionWriteResult::Failed;
    GoneChoices gone;
    const int64_t id = InsertSession(w, &result, &gone);
    if (result == SessionWriteResult::Busy)
        TellNotSavedFileKeptBusy();
    if (result == SessionWriteResult::ChosenGone)
        TellNotSavedChosenGone(w, gone);
    if (result == SessionWriteResult::Replaced)
        SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
    if (id <= 0)
        return false;
    SessionRecord s;
    s.ID = id;
    FillFromForm(s, w);
    s.Clients = JoinedNames(w.clients);
    s.Therapists = JoinedNames(w.therapists);
    s.IsActive = 1;
    s.Created_On = s.Modified_On;
    s.Created_By = Users::Current();
    auto& list = Form().list;
    list.InsertAfterCurrent(std::move(s));
    SortSessions();
    DisplayRecord();
    Form().SetRecordCount(list.Count());
    SetStatusText(0, QStringLiteral(" ") + T("Shared", "RecordSaved"));
    return true;
}

bool UpdateRecord()
{
    const SessionRecord* current = CurrentSession();
    if (!Ui().window || !current)
        return false;
    SessionRecord s = *current;
    const SessionWrite w = ReadWrite();
    GoneChoices gone;
    switch (UpdateSession(ShownOf(s), w, &s.Clients, &s.Therapists, &gone)) {
    case SessionWriteResult::Done:
        break;
    case SessionWriteResult::ChangedElsewhere:
        Form().reloadAfterEdit = true;
        Form().ShowChangedElsewhere(false);
        return false;
    case SessionWriteResult::OnPreparedInvoice:
        TellSessionIsOnAPreparedInvoice();
        return false;
    case SessionWriteResult::Busy:
        TellNotSavedFileKeptBusy();
        return false;
    case SessionWriteResult::ChosenGone:
        TellNotSavedChosenGone(w, gone);
        return false;
    // Told in plain words; the list is read again around the entries, which stay.
    case SessionWriteResult::Replaced:
        SetStatusText(0, QStringLiteral(" ") + T("Shared", "DataNotSaved"));
        return false;
    case SessionWriteResult::Failed:
        return false;
    }
    Form().shown = ShownAfterSave(s.ID, w, s.InvoiceDate);
    FillFromForm(s, w);
    Form().list.ReplaceCurrent(std::move(s));
    SortSessions();
    SetStatusText(0, QStringLiteral(" ") + T("Shared", "RecordUpdated"));
    return true;
}

void DeleteRecord()
{
    auto& form = Form();
    auto& list = form.list;
    if (!Ui().window)
        return;
    if (form.CurrentTab() == RecordForm::ListTab) {
        const int row = form.SelectedRow();
        if (row < 0 || row >= list.Count()) {
            Platform::ShowMessage(T("Shared", "Information"), T("Shared", "NoRecordSelected"),
                                  Platform::Icon::Information);
            return;
        }
        list.SetCurrent(row);
    }
    const SessionRecord* s = CurrentSession();
    if (!s || !form.StillTheFileRead("RestoredMeanwhileNothingKept"))
        return;
    const DBLib::WritesInto intoFileRead(form.FileRead());
    if (!s->InvoiceDate.trimmed().isEmpty()) {
        TellSessionInvoiced(*s, "DeleteRecord");
        return;
    }
    if (WaitsOnPreparedInvoice(s->ID)) {
        TellSessionIsOnAPreparedInvoice();
        return;
    }
    if (Platform::ShowMessage(T("Shared", "Confirm"), T("Shared", "ConfirmDelete"),
                              Platform::Icon::None, Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes)
        return;
    switch (DeleteSession(ShownOf(*s))) {
    case SessionWriteResult::Done:
        break;
    case SessionWriteResult::OnPreparedInvoice:
        TellSessionIsOnAPreparedInvoice();
        return;
    case SessionWriteResult::ChangedElsewhere:
        ReloadSessionsAt(s->ID);
        form.ShowChangedElsewhere(true);
        return;
    // Nothing deleted: as for the save, no fault to report.
    case SessionWriteResult::Busy:
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "DeleteFileKeptBusy"),
                              Platform::Icon::Warning);
        return;
    // Told in plain words; the list is read again.
    case SessionWriteResult::Replaced:
    case SessionWriteResult::ChosenGone:
    case SessionWriteResult::Failed:
        return;
    }
    list.RemoveCurrent();
    FillListView();
    KeepCurrentSelected();
    DisplayRecord();
    form.SetRecordCount(list.Count());
    // A delete writes no message, and one about the record before (its save) does not stay.
    SetStatusText(0, QStringLiteral(" ..."));
    SetMode(BrowseMode);
}

void ResetInvoiceDate()
{
    auto& form = Form();
    auto& list = form.list;
    if (!Ui().window)
        return;
    const int row = form.SelectedRow();
    if (row < 0 || row >= list.Count())
        return;
    list.SetCurrent(row);
    const SessionRecord* s = CurrentSession();
    if (s->InvoiceDate.trimmed().isEmpty() ||
        !form.StillTheFileRead("RestoredMeanwhileNothingKept"))
        return;
    const DBLib::WritesInto intoFileRead(form.FileRead());
    // The shares printed are billed again after the reset: the question names their invoices,
    // and the reset compares them with the file's, so that a share printed meanwhile is not
    // billed again unasked.
    const int64_t id = s->ID;
    const Shares asked = ReadShares(id, "ResetInvoiceDate");
    if (Platform::ShowMessage(T("Shared", "Confirm"), ResetQuestion(asked), Platform::Icon::Warning,
                              Platform::Buttons::YesNo,
                              Platform::Answer::No) != Platform::Answer::Yes)
        return;
    switch (ClearInvoiceDate(id, asked)) {
    case ResetResult::Done:
        break;
    case ResetResult::NotAsAsked:
        ReloadSessionsAt(id);
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "ResetNotAsAsked"),
                              Platform::Icon::Warning);
        return;
    // Nothing written: as for the save, no fault to report.
    case ResetResult::Busy:
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "ResetFileKeptBusy"),
                              Platform::Icon::Warning);
        return;
    // Told in plain words; the list is read again.
    case ResetResult::Replaced:
        return;
    case ResetResult::Failed:
        Platform::ShowMessage(T("Shared", "Warning"), T("Main", "DateResetFailed"),
                              Platform::Icon::Warning);
        return;
    }
    list.ClearCurrentInvoiceDate();
    ShowLoadedSessions(LoadRecords());
    SetMode(BrowseMode);
    Platform::ShowMessage(T("Shared", "Information"), T("Main", "InvoiceDateCleared"),
                          Platform::Icon::Information);
}

} // namespace Main
