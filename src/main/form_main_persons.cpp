// The session's clients and therapists: the person grids, adding, removing, fees.
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_main_startup.h"
#include "main/form_select.h"
#include "main/main_support.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/settings_loader.h"
#include "platform/platform.h"

#include <QCursor>
#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>

namespace Main {

namespace {

// Looks up the text shown for a key in the given group of the current language.
QString T(const char* group, const char* key)
{
    return Languages::Language(QLatin1StringView(group), QLatin1StringView(key));
}

// True in every mode but browsing: adding, removing and fee changes are allowed only while a
// session is entered or edited.
bool Editing()
{
    return Form().Mode() != BrowseMode;
}

// Null while the form's controls are not built, so every caller checks the result before using it.
QTreeWidget* Grid(PersonList list)
{
    return list == PersonList::Clients ? Ui().ClientGrid : Ui().TherapistGrid;
}

// The row of the grid's selected item, or -1.
int SelectedRow(QTreeWidget* grid)
{
    const auto selected = grid->selectedItems();
    return selected.isEmpty() ? -1 : grid->indexOfTopLevelItem(selected.first());
}

// Removes the highlighted person after a yes to a question naming them. Grid row and vector index
// match because ShowPeople adds one item per entry, in order.
void RemoveSelected(PersonList list)
{
    QTreeWidget* grid = Grid(list);
    if (!grid || !Editing())
        return;
    std::vector<FormPerson>& people = People(list);
    const int row = SelectedRow(grid);
    // A row beyond the vector is treated like no selection: the user is told to highlight one and
    // nothing changes.
    if (row < 0 || row >= static_cast<int>(people.size())) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "MustHilightRow"),
                              Platform::Icon::Information);
        return;
    }
    const PersonEntry& person = people[static_cast<size_t>(row)].entry;
    const QString question = T("Main", "RemoveRecord") + QStringLiteral("\r\n") + person.FirstName +
                             QLatin1Char(' ') + person.LastName;
    if (Platform::ShowMessage(T("Shared", "Confirm"), question, Platform::Icon::None,
                              Platform::Buttons::YesNo) != Platform::Answer::Yes)
        return;
    // The vector is the record of the session; the grid is then rebuilt from it.
    people.erase(people.begin() + row);
    ShowPeople(list);
    // As after a removed row: the next row (or the last) is current, none selected.
    const int current = std::min(row, grid->topLevelItemCount() - 1);
    // Example: removing row 2 of three leaves two rows, so row min(2, 1) = 1 becomes current. The
    // result is -1 when the list is now empty, and then nothing is set.
    if (current >= 0)
        grid->selectionModel()->setCurrentIndex(grid->model()->index(current, 0),
                                                QItemSelectionModel::NoUpdate);
}

// Draws the list again with the same row current and, if it was, selected.
void ShowPeopleKeepingRow(PersonList list)
{
    QTreeWidget* grid = Grid(list);
    if (!grid)
        return;
    // Read before the grid is cleared, because ShowPeople deletes every item and with them the
    // current one.
    const int current = grid->currentIndex().row();
    const bool selected = current >= 0 && grid->currentItem() && grid->currentItem()->isSelected();
    ShowPeople(list);
    // If the list is now shorter than the remembered row, the grid is left with no current row.
    if (current < 0 || current >= grid->topLevelItemCount())
        return;
    grid->selectionModel()->setCurrentIndex(grid->model()->index(current, 0),
                                            selected ? QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows
                                                     : QItemSelectionModel::NoUpdate);
}

// Takes the person chosen in the picker into the list, which keeps its name order.
PersonTaken TakePerson(PersonList list, const PersonEntry& person)
{
    // The form may have left the edit, or be gone, while the picker was open.
    if (!Ui().window || !Grid(list) || !Editing())
        return PersonTaken::NotTaking;
    std::vector<FormPerson>& people = People(list);
    // People are matched by ID, so the same person chosen twice is refused and the picker is told
    // so.
    if (std::any_of(people.begin(), people.end(),
                    [&](const FormPerson& p) { return p.entry.ID == person.ID; }))
        return PersonTaken::AlreadyListed;
    FormPerson added{person};
    // Therapists carry no fee on a session, so whatever fee the chosen entry holds is zeroed.
    if (list == PersonList::Therapists)
        added.entry.FeeCents = 0;
    people.push_back(std::move(added));
    // The list is re-sorted by first and last name, so the new person's position is not tracked
    // afterwards.
    SortPersonsByName(people, [](const FormPerson& p) {
        return std::pair<const QString&, const QString&>(p.entry.FirstName, p.entry.LastName);
    });
    ShowPeople(list);
    QTreeWidget* grid = Grid(list);
    // The first row becomes current and the grid takes the keyboard, wherever the added person
    // landed.
    if (grid->topLevelItemCount() > 0) {
        grid->setCurrentItem(grid->topLevelItem(0));
        grid->setFocus();
    }
    return PersonTaken::Added;
}

// Opens the picker for the list's kind. The receiver passes each choice to TakePerson for this
// list and gets back whether it was taken.
void PickInto(PersonList list)
{
    if (!Editing())
        return;
    // The session form never releases its lists: a choice made after the edit ended is
    // refused by TakePerson and the picker stays open.
    const PersonReceiver receiver{
        &Ui(), [list](const PersonEntry& person) { return TakePerson(list, person); }};
    SelectPerson::OpenForm_Select(list == PersonList::Clients ? SelectPerson::Clients
                                                              : SelectPerson::Therapists,
                                  receiver, QString(), nullptr, nullptr, nullptr);
}

} // namespace

// --- Grids -------------------------------------------------------------------------------

void SetGridHeaders(QTreeWidget* grid)
{
    // A missing grid is skipped, so this can be called before both grids exist.
    if (!grid)
        return;
    // With sort order 0 the first name is the main sort key and is marked with one star, the last
    // name with two; any other value swaps the marks.
    const bool firstPrimary = Settings::Current().NameSortOrder == 0;
    QTreeWidgetItem* header = grid->headerItem();
    header->setText(0, QStringLiteral("ID"));
    header->setText(1, T("Shared", "Firstname") +
                           (firstPrimary ? QStringLiteral(" *") : QStringLiteral(" **")));
    header->setText(2, T("Shared", "Lastname") +
                           (firstPrimary ? QStringLiteral(" **") : QStringLiteral(" *")));
    // Only a grid with more than three columns gets a fee header.
    if (grid->columnCount() > 3)
        header->setText(3, T("Shared", "Fee"));
}

namespace {

void ShowFeesWhole(QTreeWidget* grid)
{
    // A grid without a fee column is left alone, so only a grid that has one is widened.
    if (grid->columnCount() <= FeeColumn)
        return;
    // An amount cut short could be read as another: the fee column takes what its widest
    // amount needs (in a large font too), and the two name columns share what is left.
    const QFontMetrics metrics(grid->font());
    // One text margin is the style's focus-frame margin plus one pixel; four of them are added to
    // the widest amount as room around the text.
    const int textMargin =
        grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    int needed = 0;
    for (int row = 0; row < grid->topLevelItemCount(); ++row)
        needed =
            std::max(needed, metrics.horizontalAdvance(grid->topLevelItem(row)->text(FeeColumn)));
    needed += 4 * textMargin;
    const int names = grid->columnWidth(1) + grid->columnWidth(2);
    const int fee = grid->columnWidth(FeeColumn);
    // Widths are only ever taken from the name columns, never given back: if the fee column
    // already fits, nothing changes.
    if (needed <= fee)
        return;
    // Clamped at zero, so with too little room the name columns shrink to nothing rather than to a
    // negative width.
    const int left = std::max(0, names - (needed - fee));
    // The first-name column gets 35/75 of what is left and the last-name column the rest, so
    // rounding lands in the last-name column. Example: names 300, fee 50, needed 72 leaves 278,
    // split as 129 and 149.
    grid->setColumnWidth(1, left * 35 / 75);
    grid->setColumnWidth(2, left - grid->columnWidth(1));
    grid->setColumnWidth(FeeColumn, needed);
}

} // namespace

// Even rows (0, 2, ...) are pale blue and odd rows white across every column; a grid with a fee
// column gets its amounts right-aligned.
void ColourPersonRows(QTreeWidget* grid)
{
    for (int row = 0; row < grid->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        const QBrush brush(row % 2 == 0 ? PaleBlue : QColor(Qt::white));
        for (int column = 0; column < grid->columnCount(); ++column)
            item->setBackground(column, brush);
        if (grid->columnCount() > FeeColumn)
            item->setTextAlignment(FeeColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Returns the form's own vector, not a copy: callers that change it must call ShowPeople for the
// grid to follow.
std::vector<FormPerson>& People(PersonList list)
{
    return list == PersonList::Clients ? Form().clients : Form().therapists;
}

// Rebuilds the grid from the vector. Fees are written and the fee column widened only for clients,
// so the therapist grid never shows amounts.
void ShowPeople(PersonList list)
{
    QTreeWidget* grid = Grid(list);
    if (!grid)
        return;
    const bool fees = list == PersonList::Clients;
    grid->clear();
    for (const FormPerson& person : People(list)) {
        auto* item = new QTreeWidgetItem(grid);
        item->setText(0, QString::number(person.entry.ID));
        item->setText(1, person.entry.FirstName);
        item->setText(2, person.entry.LastName);
        if (fees)
            item->setText(FeeColumn, Support::Money(person.entry.FeeCents));
    }
    ColourPersonRows(grid);
    if (fees)
        ShowFeesWhole(grid);
}

// Converts the form's list into session people; a fee is copied only for clients, and therapists
// keep SessionPerson's default.
std::vector<SessionPerson> FormPeople(PersonList list)
{
    std::vector<SessionPerson> people;
    for (const FormPerson& p : People(list)) {
        SessionPerson person;
        person.id = p.entry.ID;
        person.firstName = p.entry.FirstName;
        person.lastName = p.entry.LastName;
        if (list == PersonList::Clients)
            person.feeCents = p.entry.FeeCents;
        people.push_back(std::move(person));
    }
    return people;
}

// The list is emptied first, so on any failure the form shows and holds no people and false is
// returned.
bool LoadListIconFromExpression(PersonList list, const QString& query, const DBLib::Params& params)
{
    std::vector<FormPerson>& people = People(list);
    people.clear();
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("LoadListIconFromExpression")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    // No report is made here when the database cannot be opened; the grid is only shown empty.
    if (!db.Open()) {
        ShowPeople(list);
        return false;
    }
    DBLib::Query rows(db.Connection(), query, params);
    std::vector<PersonEntry> loaded =
        ReadPersons(list == PersonList::Clients ? PersonKind::Client : PersonKind::Therapist, rows);
    // A query that could not start or stopped half-way (another program holding the file) is
    // a failed load, not a session without people.
    if (rows.Failed()) {
        ShowPeople(list);
        db.Report(T("Main", "ErrorLoadingGrid"), QString());
        return false;
    }
    // Sorted by the picker's own order before storing, so a loaded list is ordered as it is in the
    // picker.
    SelectPerson::SortList(loaded);
    for (PersonEntry& entry : loaded)
        people.push_back({std::move(entry)});
    ShowPeople(list);
    return true;
}

// Empties both lists and redraws both grids, leaving the form without people.
void ClearPeople()
{
    for (PersonList list : {PersonList::Clients, PersonList::Therapists}) {
        People(list).clear();
        ShowPeople(list);
    }
}

// --- Adding and removing -----------------------------------------------------------------

void SelectClient()
{
    PickInto(PersonList::Clients);
}

void SelectTherapist()
{
    PickInto(PersonList::Therapists);
}

void ClientGridContextMenu()
{
    // The menu appears at the mouse pointer, and only while the session is entered or edited.
    if (Editing() && Ui().ClientGridMenu)
        Ui().ClientGridMenu->popup(QCursor::pos());
}

void TherapistGridContextMenu()
{
    if (Editing() && Ui().TherapistGridMenu)
        Ui().TherapistGridMenu->popup(QCursor::pos());
}

void RemoveClientFromSession()
{
    RemoveSelected(PersonList::Clients);
}
void RemoveTherapistFromSession()
{
    RemoveSelected(PersonList::Therapists);
}

// Brings therapist names up to date after therapists were edited, across the session list, the
// form's own therapist list and the session ordering.
void TherapistsChanged()
{
    Controls& ui = Ui();
    if (!ui.window)
        return;
    // The therapists are named by their IDs: a file a restore put in place is read whole first,
    // which names them anew itself.
    if (!Form().FileRead().IsInPlace()) {
        RefreshSessions();
        return;
    }
    DBLib::UnitOfWork db({QStringLiteral("Main"), QStringLiteral("TherapistsChanged")},
                         DBLib::UnitOfWork::Opening::ReuseOpen);
    // A failed open or reload leaves names, lists and grid as they were, without a message.
    if (!db.Open())
        return;
    std::optional<std::vector<TherapistEntry>> reloaded = ReloadTherapistList(db.Connection());
    if (!reloaded)
        return;
    TherapistList = std::move(*reloaded);
    // Keyed by therapist ID; therapists on the form missing from the reloaded list keep the names
    // they had.
    std::unordered_map<int64_t, std::pair<QString, QString>> names;
    for (const TherapistEntry& therapist : TherapistList)
        names[therapist.ID] = {therapist.FirstName, therapist.LastName};
    Form().list.RenameTherapists(db.Connection(), names);
    // The session on the form (shown or being edited) names them anew too.
    for (FormPerson& therapist : People(PersonList::Therapists)) {
        if (const auto it = names.find(therapist.entry.ID); it != names.end()) {
            therapist.entry.FirstName = it->second.first;
            therapist.entry.LastName = it->second.second;
        }
    }
    ShowPeople(PersonList::Therapists);
    // Sessions are sorted again because renamed therapists can change their order.
    SortSessions();
}

void AddSoleTherapist()
{
    const std::vector<PersonEntry> therapists = SoleTherapistCandidates(TherapistList);
    // Only when exactly one candidate exists is a therapist added; none or several leave the list
    // as it is.
    if (therapists.size() != 1 || !Ui().TherapistGrid)
        return;
    PersonEntry sole = therapists.front();
    // Zeroed as in TakePerson: therapists carry no fee.
    sole.FeeCents = 0;
    People(PersonList::Therapists).push_back({std::move(sole)});
    ShowPeople(PersonList::Therapists);
}

// --- Fees --------------------------------------------------------------------------------

void ChangeClientFee()
{
    // Sets the fee of the highlighted client, asking until the entry is readable, cancelled or
    // left blank.
    QTreeWidget* grid = Ui().ClientGrid;
    if (!grid || !Editing())
        return;
    std::vector<FormPerson>& clients = People(PersonList::Clients);
    const int row = SelectedRow(grid);
    if (row < 0 || row >= static_cast<int>(clients.size())) {
        Platform::ShowMessage(T("Shared", "Information"), T("Main", "HilightFeeChange"),
                              Platform::Icon::Information);
        return;
    }
    // In the marks of the setting, as every amount is shown and read.
    QString offered = Lib::FormatCents(0);
    // Starting with a problem makes the loop ask at least once.
    Lib::FeeReading fee{0, Lib::FeeProblem::NoAmount};
    while (fee.problem != Lib::FeeProblem::None) {
        const std::optional<QString> answer = Platform::Get().InputBox(
            T("Main", "InputRequest"), T("Main", "EnterFee"), offered, false);
        // Cancel or an empty answer leaves the fee unchanged.
        if (!answer || answer->trimmed().isEmpty())
            return;
        fee = Lib::ReadFee(*answer);
        offered = answer->trimmed(); // refused: asked again with the text kept
        if (fee.problem != Lib::FeeProblem::None)
            Platform::ShowMessage(T("Shared", "Information"), Lib::FeeRefusal(fee.problem),
                                  Platform::Icon::Information);
    }
    const int64_t value = fee.cents;
    // A zero fee is kept only after the user confirms waiving it; any other readable amount is
    // taken without asking.
    if (value == 0 &&
        Platform::ShowMessage(T("Shared", "Confirm"), T("Main", "WaiveFee"), Platform::Icon::None,
                              Platform::Buttons::YesNo) != Platform::Answer::Yes)
        return;
    FormPerson& client = clients[static_cast<size_t>(row)];
    client.entry.FeeCents = value;
    // Redrawn with the same client current, and still selected, so another fee change can follow
    // at once.
    ShowPeopleKeepingRow(PersonList::Clients);
}

// The fees are shown again in the current decimal separator; an edit in progress keeps its
// rows and fees.
void ReloadSessionClients()
{
    // Without the client grid there is nothing to redraw.
    if (!Ui().ClientGrid)
        return;
    ShowPeopleKeepingRow(PersonList::Clients);
}

} // namespace Main
