// The session form: modes, display, navigation, edit, new and cancel.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/main_support.h"

#include "foundation/error_report.h"
#include "foundation/eventloop.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/records.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace Main {

namespace {

bool ListViewOpen()
{
    return Ui().MainPanel && Ui().MainPanel->currentIndex() == 1;
}

void SetNavigationButton(QToolButton* button, bool disabled, int image)
{
    button->setEnabled(!disabled);
    button->setIcon(QIcon(Images::Pixmap(disabled ? image + 4 : image)));
}

// The first item whose text, trimmed and without regard to case, equals the value.
void SelectByText(QComboBox* combo, const QString& value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).trimmed().compare(value, Qt::CaseInsensitive) == 0) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

void ShowTabControls(bool listView)
{
    Controls& ui = Ui();
    ui.SignatureButton->setVisible(!listView);
    ui.SortLabel->setVisible(listView);
    ui.SortCombo->setVisible(listView);
}

void SelectCurrentRow()
{
    Controls& ui = Ui();
    const int current = Session().current;
    if (current < 0) {
        ui.SessionList->clearSelection();
    } else {
        const QModelIndex index = ui.SessionModel->index(current, 0);
        ui.SessionList->setCurrentIndex(index);
        ui.SessionList->scrollTo(index);
    }
    ui.SessionList->setFocus();
}

int SelectedListRow()
{
    const auto rows = Ui().SessionList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString Pad2(int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

int CurrentMode() { return Session().mode; }

void SetMode(int mode)
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    const char* key = mode == EditMode ? "EditMode" : mode == InsertMode ? "InsertMode"
                                                                          : "BrowseMode";
    SetStatusText(1, QStringLiteral(" ") + Languages::Language("Shared", key));
    const bool lock = mode == BrowseMode;
    for (QWidget* container : ui.EditableContainers)
        container->setEnabled(!lock);
    ui.ModeImage->setPixmap(Images::Pixmap(lock ? 110 : 109));

    const bool T = ListViewOpen();
    const bool E = Session().sessions.empty();
    const bool C = CurrentSession() == nullptr;
    const bool M = mode != BrowseMode;
    SetNavigationButton(ui.FirstButton, M || E, 101);
    SetNavigationButton(ui.PriorButton, M || E, 102);
    SetNavigationButton(ui.NextButton, M || E, 103);
    SetNavigationButton(ui.LastButton, M || E, 104);
    ui.NewButton->setEnabled(!(M || T));
    ui.EditButton->setEnabled(!(M || T || C));
    ui.DeleteButton->setEnabled(!(M || C));
    ui.ClipboardButton->setEnabled(!(T || E));
    ui.PrintButton->setEnabled(!(T || E));
    for (QPushButton* button : {ui.SignatureButton, ui.CancelButton, ui.SaveButton})
        button->setEnabled(M && !T);
    Session().mode = mode;
}

void ClearForm()
{
    Controls& ui = Ui();
    ui.NotesEditor->clear();
    ui.SessionDatePicker->setDateTime(Platform::Now());
    for (QComboBox* combo :
         {ui.SessionTypeCombo, ui.HourCombo, ui.MinuteCombo, ui.DurationCombo})
        combo->setCurrentIndex(-1);
    ui.InvoiceDateField->clear();
    ui.ClientGrid->clear();
    ui.TherapistGrid->clear();
}

void DisplayRecord()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    const SessionRecord* session = CurrentSession();
    if (!session) {
        ClearForm();
        return;
    }
    const QString id = QString::number(session->ID);
    ui.ClientGrid->clear();
    ui.TherapistGrid->clear();
    LoadListIconFromExpression(
        ui.ClientGrid,
        QStringLiteral("select c.ID, c.FirstName, c.LastName, sc.FeeCents from SessionClients "
                       "sc join Clients c on (sc.ClientID = c.ID) where sc.SessionID = ") +
            id + QStringLiteral(" order by c.LastName, c.FirstName"));
    LoadListIconFromExpression(
        ui.TherapistGrid,
        QStringLiteral("select t.ID, t.FirstName, t.LastName from SessionTherapists st join "
                       "Therapists t on (st.TherapistID = t.ID) where st.SessionID = ") +
            id + QStringLiteral(" order by t.LastName, t.FirstName"));
    ui.InvoiceDateField->setText(session->InvoiceDate);
    ui.NotesEditor->setPlainText(session->Notes);
    const QDate date = QDate::fromString(session->Date, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        ui.SessionDatePicker->setDate(date);
    for (int i = 0; i < ui.SessionTypeCombo->count(); ++i) {
        if (ui.SessionTypeCombo->itemData(i).toLongLong() == session->SessionTypeID) {
            ui.SessionTypeCombo->setCurrentIndex(i);
            break;
        }
    }
    SelectByText(ui.HourCombo, Pad2(session->StartMinutes / 60));
    SelectByText(ui.MinuteCombo, Pad2(session->StartMinutes % 60));
    SelectByText(ui.DurationCombo, QString::number(session->EndMinutes - session->StartMinutes));
    ui.ButtonBar->setFocus();
}

void ShowCurrentRecord()
{
    if (ListViewOpen())
        SelectCurrentRow();
    else
        DisplayRecord();
}

namespace {
void MoveTo(int index)
{
    State& state = Session();
    if (index < 0 || index >= static_cast<int>(state.sessions.size()))
        return;
    state.current = index;
    ShowCurrentRecord();
}
} // namespace

void FirstRecord() { MoveTo(0); }
void PriorRecord()
{
    if (Session().current > 0)
        MoveTo(Session().current - 1);
}
void NextRecord()
{
    if (Session().current >= 0)
        MoveTo(Session().current + 1);
}
void LastRecord() { MoveTo(static_cast<int>(Session().sessions.size()) - 1); }

void PanelTabChanged()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    const bool listView = ListViewOpen();
    if (listView) {
        SelectCurrentRow();
    } else {
        const int row = SelectedListRow();
        if (row >= 0 && row < static_cast<int>(Session().sessions.size())) {
            Session().current = row;
            DisplayRecord();
        }
    }
    SetMode(BrowseMode);
    ShowTabControls(listView);
}

void ListViewDoubleClick()
{
    Controls& ui = Ui();
    const int row = SelectedListRow();
    if (row < 0 || row >= static_cast<int>(Session().sessions.size()))
        return;
    {
        const QSignalBlocker blocker(ui.MainPanel);
        ui.MainPanel->setCurrentIndex(0);
    }
    ShowTabControls(false);
    Session().current = row;
    SetMode(BrowseMode);
    DisplayRecord();
}

void EditRecord()
{
    const SessionRecord* session = CurrentSession();
    if (!session)
        return;
    if (!session->InvoiceDate.isEmpty()) {
        Platform::ShowMessage(Languages::Language("Shared", "Information"),
                              Languages::Language("Main", "SessionInvoiced"),
                              Platform::Icon::Information);
        return;
    }
    SetMode(EditMode);
    Ui().SessionDatePicker->setFocus();
}

void CancelEdit()
{
    DisplayRecord();
    SetMode(BrowseMode);
}

void NewRecord()
{
    SetMode(InsertMode);
    ClearForm();
    Ui().SessionDatePicker->setFocus();
    EventLoop::Post(EventLoop::EventNewSession, 200);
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
    const int64_t duration = SettingsRecord.DefaultDuration / 10;
    ui.DurationCombo->setCurrentIndex(
        duration >= 0 && duration < ui.DurationCombo->count() ? static_cast<int>(duration) : -1);
    const int64_t type = SettingsRecord.DefaultSessionType;
    ui.SessionTypeCombo->setCurrentIndex(
        type >= 0 && type < ui.SessionTypeCombo->count() ? static_cast<int>(type) : -1);
}

void SaveRecord()
{
    if (!ValidData())
        return;
    SetStatusText(0, QStringLiteral(" ..."));
    bool saved = false;
    if (Session().mode == EditMode)
        saved = UpdateRecord();
    else if (Session().mode == InsertMode)
        saved = InsertRecord();
    if (saved)
        SetMode(BrowseMode);
}

} // namespace Main
