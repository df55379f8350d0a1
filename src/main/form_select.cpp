// The person picker, window 225.
#include "main/form_select.h"
#include "main/form_main_controls.h"
#include "main/main_support.h"
#include "main/window_entry_points.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "platform/platform.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>

namespace SelectPerson {

namespace {

// Shorthand for a language text, with the group and key passed as Latin-1 views.
QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

// A flat table of four columns: ID, first name, last name and fee. Its rows are the filtered copy
// of the picker's people, and an index with a parent has no rows or columns.
class PickerModel final : public QAbstractTableModel {
public:
    std::vector<PersonEntry> rows;
    bool clients = true;
    // Only the first three are set in BuildWindow; the fee column's header stays empty.
    QString headers[4];

    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index past the rows gives no data.
        if (!index.isValid() || index.row() >= static_cast<int>(rows.size()))
            return {};
        const PersonEntry& e = rows[static_cast<size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return QString::number(e.ID);
            case 1:
                return e.FirstName;
            case 2:
                return e.LastName;
            case 3:
                // Only clients show a fee; for therapists the column is empty.
                return clients ? Main::Support::Money(e.FeeCents) : QString();
            default:
                return {};
            }
        }
        // Alternating background: even rows pale blue, odd rows white.
        if (role == Qt::BackgroundRole)
            return index.row() % 2 == 0 ? Main::PaleBlue : QColor(Qt::white);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return headers[section];
        return {};
    }
    // FillGrid replaces rows directly, so the reset makes the view read every row again.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
};

// Not owned by the main window and not deleted on close; closing the frame runs CloseForm, which
// hides it and schedules its deletion.
class PickerWindow final : public Windows::Frame {
public:
    PickerWindow(const QString& caption, int width, int height)
        : Frame({.number = Windows::PersonPicker,
                 .name = QStringLiteral("SelectPersonWindow"),
                 .caption = caption,
                 .width = width,
                 .height = height,
                 .ownedByMain = false,
                 .flags = Qt::Window,
                 .deleteOnClose = false})
    {
    }

protected:
    void FrameClosed() override { CloseForm(); }
};

// The state of the one picker; OpenForm_Select replaces it wholesale.
struct PickerState {
    bool open = false;
    int kind = Clients;
    // When set, it receives the chosen person instead of the three target line edits.
    PersonReceiver receiver;
    QString filterText;
    // These become null when their line edits are destroyed, so SelectRecord skips them.
    QPointer<QLineEdit> targetID;
    QPointer<QLineEdit> targetFirstName;
    QPointer<QLineEdit> targetLastName;
    Filter filter;
    std::vector<PersonEntry> people;
    QPointer<PickerWindow> window;
    // Owned by the window; CloseForm sets both to null.
    QTreeView* grid = nullptr;
    PickerModel* model = nullptr;
};

PickerState picker;

// The value of a filter line: between the first and the second ":".
QString LineValue(const QStringList& lines, int n)
{
    // A missing line or a line without ":" gives an empty value. Example: "ID:42" gives "42", and
    // "Name:Ann:x" gives "Ann".
    if (n >= lines.size())
        return {};
    const QString& line = lines[n];
    const qsizetype first = line.indexOf(QLatin1Char(':'));
    if (first < 0)
        return {};
    const qsizetype second = line.indexOf(QLatin1Char(':'), first + 1);
    return second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
}

// The filter applies only to clients; every therapist is listed. The first row is made current and
// the grid takes the focus, so Enter picks it.
void FillGrid()
{
    PickerModel* model = picker.model;
    model->rows.clear();
    for (const PersonEntry& entry : picker.people) {
        if (picker.kind == Clients && !MatchesFilter(entry, picker.filter))
            continue;
        model->rows.push_back(entry);
    }
    model->Reset();
    if (!model->rows.empty()) {
        picker.grid->setCurrentIndex(model->index(0, 0));
        picker.grid->setFocus();
    }
}

void LoadGridFromDatabase()
{
    const bool clients = picker.kind == Clients;
    DBLib::UnitOfWork db({QStringLiteral("SelectPerson"), QStringLiteral("LoadGridFromDatabase")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    // When the database cannot be opened, the list reset by OpenForm_Select stays empty and an
    // empty grid is shown.
    if (db.Open()) {
        const PersonKind kind = clients ? PersonKind::Client : PersonKind::Therapist;
        DBLib::Query query(
            db.Connection(),
            QStringLiteral("select %1 from %2")
                .arg(PersonSelectList(kind, {}, QStringLiteral("Fee1Cents")),
                     clients ? QStringLiteral("Clients") : QStringLiteral("Therapists")));
        picker.people = ReadPersons(kind, query);
        // A query that could not start or stopped half-way (another program holding the file)
        // is reported; the people read so far stay listed.
        if (query.Failed())
            db.Report(T("Shared", "QueryError"), query.Error());
    }
    // Sorted before filtering, so the grid keeps the sorted order.
    SortList(picker.people);
    FillGrid();
}

QString PersonNoun()
{
    if (picker.kind == Therapists)
        return T("Shared", "Therapist");
    return Settings::Current().UseClientNaming != 0 ? T("Shared", "Client")
                                                    : T("Shared", "Patient");
}

// The first two arguments are ignored; the grid has a fixed geometry of 530 by 355 inside the
// window.
void BuildWindow(int, int, int width, int height)
{
    auto* window = new PickerWindow(T("Shared", "SelectA") + PersonNoun(), width, height);
    picker.window = window;

    const bool clients = picker.kind == Clients;
    auto* grid = new QTreeView(window);
    grid->setObjectName(QStringLiteral("PickerGrid"));
    grid->setGeometry(10, 10, 530, 355);
    Lib::SetUpList(grid, {.stretchLastColumn = false, .movableColumns = true});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new PickerModel(grid);
    model->clients = clients;
    // With NameSortOrder 0, the first name gets one star and the last name two; otherwise the
    // stars are swapped.
    const bool firstPrimary = Settings::Current().NameSortOrder == 0;
    const bool clientNaming = Settings::Current().UseClientNaming != 0;
    model->headers[0] = !clients       ? T("Shared", "TherapistID")
                        : clientNaming ? T("Shared", "ClientID")
                                       : T("Shared", "PatientID");
    model->headers[1] =
        T("Shared", "Firstname") + (firstPrimary ? QStringLiteral(" *") : QStringLiteral(" **"));
    model->headers[2] =
        T("Shared", "Lastname") + (firstPrimary ? QStringLiteral(" **") : QStringLiteral(" *"));
    grid->setModel(model);
    picker.grid = grid;
    picker.model = model;
    // Example: a width of 530 gives w = 526, so the ID column is 526*20/100 = 105 and each name
    // column is (526-105)/2 = 210.
    const int w = grid->width() - 4;
    grid->setColumnWidth(0, w * 20 / 100);
    const int half = (w - grid->columnWidth(0)) / 2;
    grid->setColumnWidth(1, half);
    grid->setColumnWidth(2, half);
    // The fee column exists for clients but is never shown.
    grid->setColumnHidden(3, true);
    // A double click on any cell picks the current row, as the Select button does.
    QObject::connect(grid, &QTreeView::doubleClicked, grid,
                     [](const QModelIndex&) { SelectRecord(); });

    auto* maintenance = new QPushButton(window);
    maintenance->setObjectName(QStringLiteral("MaintenanceButton"));
    maintenance->setGeometry(240, 370, 100, 25);
    if (!clients) {
        maintenance->setText(T("Shared", "Therapists"));
        maintenance->setToolTip(T("Shared", "HintTherapists"));
    } else if (clientNaming) {
        maintenance->setText(T("Shared", "Clients"));
        maintenance->setToolTip(T("Shared", "HintClients"));
    } else {
        maintenance->setText(T("Shared", "Patients"));
        maintenance->setToolTip(T("Shared", "HintPatients"));
    }
    // The maintenance window opens and the picker closes.
    QObject::connect(maintenance, &QPushButton::clicked, maintenance,
                     [] { OpenMaintenanceForm(); });
    auto* help = new QPushButton(T("Shared", "Help"), window);
    help->setObjectName(QStringLiteral("HelpButton"));
    help->setGeometry(340, 370, 100, 25);
    help->setToolTip(T("Shared", "HintHelp"));
    QObject::connect(help, &QPushButton::clicked, help, [] { ShowHelp(); });
    auto* select = new QPushButton(T("Shared", "Select"), window);
    select->setObjectName(QStringLiteral("SelectButton"));
    select->setGeometry(440, 370, 100, 25);
    select->setToolTip(T("Shared", "HintSelectRecord"));
    QObject::connect(select, &QPushButton::clicked, select, [] { SelectRecord(); });
    // Enter picks the highlighted person.
    Lib::PressOnEnter(window, select);

    // Shown before loading, so the rows arrive in a visible window.
    window->show();
    LoadGridFromDatabase();
}

} // namespace

// The trimmed text is split into lines: the first holds the ID, the second the first name and the
// third the last name. The names are lower-cased for a case-insensitive match.
Filter ParseFilter(const QString& filterText)
{
    const QStringList lines = filterText.trimmed().split(QLatin1Char('\n'));
    return {LineValue(lines, 0), LineValue(lines, 1).toLower(), LineValue(lines, 2).toLower()};
}

// An empty field matches anyone. An ID must parse as an integer and be equal, so a non-numeric ID
// matches nobody. The names are lower-case prefixes, so "sm" matches "Smith".
bool MatchesFilter(const PersonEntry& entry, const Filter& filter)
{
    if (!filter.id.isEmpty()) {
        bool ok = false;
        const qlonglong id = filter.id.toLongLong(&ok);
        if (!ok || id != entry.ID)
            return false;
    }
    if (!filter.firstName.isEmpty() && !entry.FirstName.toLower().startsWith(filter.firstName))
        return false;
    if (!filter.lastName.isEmpty() && !entry.LastName.toLower().startsWith(filter.lastName))
        return false;
    return true;
}

void SortList(std::vector<PersonEntry>& list)
{
    SortPersonsByName(list, [](const PersonEntry& e) {
        return std::pair<const QString&, const QString&>(e.FirstName, e.LastName);
    });
}

// Any kind other than Clients opens the therapist picker.
void OpenForm_Select(int kind, PersonReceiver receiver, const QString& filterText,
                     QLineEdit* targetID, QLineEdit* targetFirstName, QLineEdit* targetLastName)
{
    // One picker at a time: a second call replaces the open one.
    if (picker.open)
        CloseForm();
    // The earlier picker's targets, receiver and filter are dropped here.
    picker = PickerState{};
    picker.open = true;
    picker.kind = kind == Clients ? Clients : Therapists;
    picker.receiver = std::move(receiver);
    picker.targetID = targetID;
    picker.targetFirstName = targetFirstName;
    picker.targetLastName = targetLastName;
    picker.filterText = filterText.trimmed();
    picker.filter = ParseFilter(picker.filterText);
    BuildWindow(0, 0, 550, 400);
}

// The first selected row is taken, and its names are trimmed before they are handed on.
void SelectRecord()
{
    if (!picker.open || !picker.grid)
        return;
    const auto selected = picker.grid->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    const int row = selected.first().row();
    if (row < 0 || row >= static_cast<int>(picker.model->rows.size()))
        return;
    PersonEntry person = picker.model->rows[static_cast<size_t>(row)];
    person.FirstName = person.FirstName.trimmed();
    person.LastName = person.LastName.trimmed();
    if (picker.receiver) {
        // A copy: the receiver may close the picker.
        const auto take = picker.receiver.take;
        // Added closes the picker. AlreadyListed and NotTaking tell the user and leave the picker
        // open for another choice.
        switch (take(person)) {
        case PersonTaken::Added:
            CloseForm();
            return;
        case PersonTaken::AlreadyListed:
            Platform::ShowMessage(T("Select", "SelDeclined"), T("Select", "InList"),
                                  Platform::Icon::Information);
            return;
        case PersonTaken::NotTaking:
            TellNothingTaken();
            return;
        }
        return;
    }
    // Without a receiver, the targets are filled only while the intake report window is open;
    // otherwise nothing happens and the picker stays open.
    if (!Windows::IsOpen(Windows::IntakeReport))
        return;
    if (picker.targetID)
        picker.targetID->setText(QString::number(person.ID));
    if (picker.targetFirstName)
        picker.targetFirstName->setText(person.FirstName);
    if (picker.targetLastName)
        picker.targetLastName->setText(person.LastName);
    CloseForm();
}

void OpenMaintenanceForm()
{
    if (picker.kind == Clients)
        ::Clients::OpenForm_Clients();
    else
        ::Therapists::OpenForm_Therapists();
    CloseForm();
}

void ShowHelp()
{
    Help::ShowHelp(QStringLiteral("SelectPerson"));
}

// Closes the picker only when its receiver belongs to the given owner; a null owner never matches.
void ReleaseTarget(const void* owner)
{
    if (picker.open && owner && picker.receiver.owner == owner)
        CloseForm();
}

void TellNothingTaken()
{
    Platform::ShowMessage(T("Shared", "Information"), T("Select", "NotEditing"),
                          Platform::Icon::Information);
}

// A second call does nothing. deleteLater defers the deletion to the event loop, so a close
// started from the window's own close handler or button leaves the window alive until that handler
// returns.
void CloseForm()
{
    if (!picker.open)
        return;
    picker.open = false;
    picker.people.clear();
    // What the receiver holds (its window) is not kept past the picker.
    picker.receiver = {};
    picker.grid = nullptr;
    picker.model = nullptr;
    Windows::Unregister(Windows::PersonPicker);
    if (PickerWindow* window = picker.window) {
        picker.window = nullptr;
        window->hide();
        window->deleteLater();
    }
}

} // namespace SelectPerson
