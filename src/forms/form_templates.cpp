/*
 * Shows session templates as a record table. Each template has a name, description, session type,
 * duration, start time and two lists of people: clients and therapists. The start time is kept as
 * minutes and shown through an hour combo and a minute combo. Each person list lives in a
 * PersonGrid, whose people vector is the source and whose tree widget is redrawn from it.
 * Displaying a record reads both lists from the database, a save writes them as link rows in
 * WriteDependents, and DependentsAsShown compares the stored lists with the shown ones. The person
 * picker gets a grid as its target, which display, clear, browse mode, close and destruction
 * release.
 */
#include "forms/form_templates.h"

#include "forms/audit_view.h"
#include "forms/record_table.h"
#include "forms/template_records.h"
#include "foundation/languages.h"
#include "foundation/session_record.h"
#include "foundation/settings.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/list_setup.h"
#include "foundation/ui/number_combo.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace Templates {

namespace {

using namespace RecordForm;
using R = TemplateRecord;

QString Text(const char* key)
{
    return Languages::Language("Templates", key);
}

using Languages::Shared;

// The normal font on a bold group: the weight is set, not inherited.
QFont PlainFont()
{
    QFont font = Lib::FontNormal();
    font.setBold(false);
    return font;
}

const unsigned AM = Audited | Mandatory;

// StartMinutes has no control of its own. The window shows it through the hour and minute combos
// and sets it in PrepareRecord, and the list column formats it with StartText. Session type has no
// label position because the SessionTypeButton stands there.
const Definition<R> Table = {
    .number = Windows::Templates,
    .module = QStringLiteral("Templates"),
    .width = 800,
    .height = 580,
    .columns = &TemplateColumns(),
    .auditTable = QStringLiteral("templates"),
    // In the order of the audit comparison; the mandatory ones in the order of the message.
    .fields = {{.column = "ID",
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Shared", "ID"},
                .at = {640, 40, 70, 25},
                .labelAt = {480, 43, 150, 25}},
               {.column = "SessionTypeID",
                .kind = Combo,
                .control = "SessionTypeCombo",
                .flags = AM | Lookup,
                .label = {"Shared", "SessionType"},
                .at = {170, 80, 200, 25}},
               {.column = "DurationMinutes",
                .kind = Combo,
                .control = "DurationCombo",
                .flags = Audited,
                .label = {"Shared", "Duration"},
                .at = {530, 40, 50, 25},
                .labelAt = {370, 43, 150, 25}},
               {.column = "Name",
                .kind = LineEdit,
                .control = "NameField",
                .flags = AM,
                .label = {"Templates", "TemplateName"},
                .at = {170, 40, 200, 25},
                .labelAt = {40, 43, 120, 25},
                .name = {"Shared", "Name"}},
               {.column = "Description",
                .kind = TextEditor,
                .control = "DescriptionEditor",
                .flags = AM,
                .label = {"Templates", "TemplateDesc"},
                .at = {170, 120, 580, 60},
                .labelAt = {10, 123, 150, 50},
                .name = {"Shared", "Description"}},
               {.column = "StartMinutes", .kind = ShownByWindow, .label = {"Shared", "StartTime"}}},
    .list = {{{"Templates", "TemplateID"}, "", 110, "ID"},
             {{"Shared", "Name"}, " *", 150, "Name"},
             {{"Shared", "StartTime"},
              "",
              80,
              {},
              [](const R& r) { return StartText(r.StartMinutes); }},
             {{"Shared", "Duration"},
              "",
              100,
              {},
              [](const R& r) { return QString::number(r.DurationMinutes); }},
             {{"Shared", "Description"}, "", -1, "Description"}},
    .sort = {ByName(&R::Name)},
    // The modification fields follow at the next display.
    .title = [](const R& r) { return r.Name; }};

// One of the two person lists with the grid that draws it, its group and buttons.
struct PersonGrid {
    // Kept in the grid's row order, so row n of the grid is people[n]; RemoveGridRow relies on
    // this.
    std::vector<PersonEntry> people; // in the grid's order
    // The group is parented to the form frame; the grid and both buttons are children of the
    // group.
    QGroupBox* group = nullptr;
    QTreeWidget* grid = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* add = nullptr;
};

class TemplatesWindow final : public TableWindow<R> {
public:
    TemplatesWindow() : TableWindow(Table)
    {
        Heading()->setText(Text("TemplateSession"));
        // The label is 50 high beside a 60-high editor, so it wraps and aligns to the top right to
        // sit by the text's first line.
        if (auto* label = FormFrame()->findChild<QLabel*>(QStringLiteral("DescriptionLabel"))) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
        AddLabel("StartTimeLabel", Shared("StartTime"), 370, 83, 150, 25);
        // The colon stands between the hour combo at 530 and the minute combo at 595.
        AddLabel("ColonLabel", QStringLiteral(":"), 585, 83, 10, 25, false);
        AddLookupButton(QStringLiteral("SessionTypeButton"), {40, 80, 120, 25},
                        Shared("SessionType"), Text("MaintainSTypes"), QStringLiteral("SET"));

        // Offers 49 durations from 0 to 480 minutes in steps of 10. The text is padded to three
        // places, so 50 shows as " 50", and each item's data is its minutes.
        duration_ = Combo("DurationCombo");
        for (int minutes = 0; minutes <= 480; minutes += 10)
            duration_->addItem(QStringLiteral("%1").arg(minutes, 3), minutes);
        // Hours run from 00 to 23 and minutes from 00 to 55 in steps of 5, with each item's number
        // as its data. A stored start off the five-minute grid, such as 547 (9:07), finds no
        // minute item and leaves that box empty.
        hour_ = AddCombo(QStringLiteral("HourCombo"), {530, 80, 50, 25});
        for (int hour = 0; hour < 24; ++hour)
            hour_->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), hour);
        minute_ = AddCombo(QStringLiteral("MinuteCombo"), {595, 80, 50, 25});
        for (int minute = 0; minute < 60; minute += 5)
            minute_->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')), minute);
        for (QComboBox* box : {duration_, hour_, minute_}) {
            // No value is chosen until a displayed record or ClearForm sets one.
            box->setCurrentIndex(-1);
            Lib::ReadTypedNumbers(box);
        }

        // The grid's ID column names the people as its group does.
        const bool clientNaming = Settings::Current().UseClientNaming == 1;
        // The last argument is the picker kind handed to Upward::PickPerson: 1 for the clients
        // grid, 0 for the therapists grid.
        BuildPersonGrid(clients_, "Client", Shared(clientNaming ? "Clients" : "Patients"),
                        Shared(clientNaming ? "ClientID" : "PatientID"), Text("HintDelCl"),
                        Text("HintAddCl"), 1);
        BuildPersonGrid(therapists_, "Therapist", Shared("Therapists"), Shared("TherapistID"),
                        Text("HintDelTh"), Text("HintAddTh"), 0);
        // The filter lays the grids out again at every resize of the form frame.
        FormFrame()->installEventFilter(this);
        LoadSessionTypes();
    }

    // The picker may hold pointers to clients_ and therapists_, which end with the window, so they
    // are released first.
    ~TemplatesWindow() override { ReleasePicker(); }

    void LoadChoices() override { LoadSessionTypes(); }

    bool LoadSessionTypes()
    {
        return ReloadLookupCombo(Combo("SessionTypeCombo"), QStringLiteral("SET"),
                                 "LoadSessionTypes");
    }

protected:
    // Adds 20 to each frame dimension to give LayoutGrids the inner page size it expects; the
    // event still goes on to the base class.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FormFrame() && event->type() == QEvent::Resize)
            LayoutGrids(FormFrame()->width() + 20, FormFrame()->height() + 20);
        return TableWindow::eventFilter(watched, event);
    }

    void DisplayRecord() override
    {
        // Released first so that a pick meant for the previously shown template cannot land in
        // this one's lists.
        ReleasePicker();
        TableWindow::DisplayRecord();
        R* record = List().CurrentRecord();
        if (!record)
            return;
        ShowStart(record->StartMinutes);
        ShowPeopleOf(*record);
    }

    // A template whose people could not be read is read again before it is edited, and not
    // edited while they cannot be: its save would store the empty lists in their place.
    void EditRecord() override
    {
        // Only when the last read failed; a second failure returns without entering edit mode.
        if (peopleUnread_) {
            R* record = List().CurrentRecord();
            if (!record || !ShowPeopleOf(*record))
                return;
        }
        TableWindow::EditRecord();
    }

    void ClearForm() override
    {
        ReleasePicker();
        // No template is shown after a clear, so an earlier failed read no longer blocks editing.
        peopleUnread_ = false;
        TableWindow::ClearForm();
        // Index 0 is 0 minutes; the start time boxes stay empty until chosen.
        duration_->setCurrentIndex(0);
        hour_->setCurrentIndex(-1);
        minute_->setCurrentIndex(-1);
        for (PersonGrid* p : {&clients_, &therapists_}) {
            p->people.clear();
            ShowPeople(*p);
        }
    }

    void ApplyMode(int mode, const ButtonStates& buttons) override
    {
        // Leaving for browse mode ends any pending pick; TakePerson would refuse it there anyway.
        if (mode == BrowseMode)
            ReleasePicker();
        TableWindow::ApplyMode(mode, buttons);
    }

    bool ValidData() override
    {
        // The question comes first: a No ends the save without a further message.
        if (IsUnusualStart(Chosen(hour_), Chosen(minute_), UsualHourFrom, UsualHourTo) &&
            Platform::ShowMessage(Shared("Confirm"), Shared("UnusualTime"), Platform::Icon::None,
                                  Platform::Buttons::YesNo) != Platform::Answer::Yes)
            return false;
        return TableWindow::ValidData();
    }

    void PrepareRecord(R& record) override
    {
        // Hour 9 and minute 30 give 570. A box left empty counts as 0, so no choice at all stores
        // 0.
        record.StartMinutes = Chosen(hour_) * 60 + Chosen(minute_);
        // These are the ID lists that the audit and DependentsAsShown compare.
        record.AssignedClients = PersonIDList(clients_.people);
        record.AssignedTherapists = PersonIDList(therapists_.people);
    }

    bool WriteDependents(DBLib::UnitOfWork& work, int64_t id, Write write) override
    {
        // A delete removes the template's link rows. An insert or an update writes both lists in
        // grid order, and the last argument marks an update.
        if (write == Write::Delete)
            return DeleteLinks(work, id);
        return WriteLinks(work, id, IDs(clients_.people), IDs(therapists_.people),
                          write == Write::Update);
    }

    // The clients and therapists of the grids, beside the session type.
    std::vector<Named> NamedRows() const override
    {
        std::vector<Named> named = TableWindow::NamedRows();
        const QString client =
            Settings::Current().UseClientNaming == 1 ? Shared("Client") : Shared("Patient");
        // Adds one row per listed person, labelled client or patient as the settings name them.
        for (const PersonEntry& person : clients_.people)
            named.push_back({QStringLiteral("Clients"), person.ID, client,
                             person.FirstName + QLatin1Char(' ') + person.LastName});
        for (const PersonEntry& person : therapists_.people)
            named.push_back({QStringLiteral("Therapists"), person.ID, Shared("Therapist"),
                             person.FirstName + QLatin1Char(' ') + person.LastName});
        return named;
    }

    // A person gone leaves the grid: the template cannot name them again.
    void TakeOutGone(const std::vector<Named>& gone) override
    {
        TableWindow::TakeOutGone(gone);
        for (const Named& named : gone) {
            // Only Clients and Therapists rows concern the grids; the base class has handled the
            // rest. The person is removed by ID and the grid is redrawn.
            PersonGrid* p = named.table == QLatin1String("Clients")      ? &clients_
                            : named.table == QLatin1String("Therapists") ? &therapists_
                                                                         : nullptr;
            if (!p)
                continue;
            std::erase_if(p->people, [&named](const PersonEntry& e) { return e.ID == named.id; });
            ShowPeople(*p);
        }
    }

    // The people as shown are the ID lists the display (or the last save) put in the record.
    ShownRows::Check DependentsAsShown(int64_t connection, int64_t id, QString* error) override
    {
        const R* shown = List().CurrentRecord();
        for (const Persons persons : {Persons::Clients, Persons::Therapists}) {
            // Each kind is checked in turn. A read failure returns Unread at once, and a stored
            // list that differs from the sorted IDs of the shown record returns Changed. For
            // example, shown clients 3 and 7 against stored 3, 7 and 9 give Changed. A current
            // record other than id also gives Changed.
            const std::optional<std::vector<int64_t>> stored =
                StoredPersonIDs(connection, persons, id, error);
            if (!stored)
                return ShownRows::Check::Unread;
            if (!shown || shown->ID != id ||
                *stored != SortedIDs(persons == Persons::Clients ? shown->AssignedClients
                                                                 : shown->AssignedTherapists))
                return ShownRows::Check::Changed;
        }
        return ShownRows::Check::AsShown;
    }

    void MoreAuditColumns(std::vector<AuditColumn<R>>& columns) const override
    {
        // The lists are audited as the text that PrepareRecord and ShowPeopleOf put in the record.
        columns.push_back(
            {QStringLiteral("AssignedClients"), [](const R& r) { return r.AssignedClients; }});
        columns.push_back({QStringLiteral("AssignedTherapists"),
                           [](const R& r) { return r.AssignedTherapists; }});
    }

    // The template picker reloads its list whether or not anything changed.
    void OnClose() override
    {
        ReleasePicker();
        // Posted only when the picker window is open, with that window's number.
        if (Windows::IsOpen(Windows::TemplatePicker))
            EventLoop::Post(EventLoop::EventTemplatesChanged, Windows::TemplatePicker);
    }

private:
    QComboBox* Combo(const char* name) const
    {
        return static_cast<QComboBox*>(Control(QLatin1String(name)));
    }

    static int64_t Chosen(QComboBox* box)
    {
        // An empty box counts as 0, both for the start time and for the unusual-time check.
        return box->currentIndex() < 0 ? 0 : Lib::GetSelectedItemData(box);
    }

    // Each box selects the item of exactly that value; a value without one leaves none.
    void ShowStart(int64_t minutes)
    {
        // Both boxes are emptied first. So 545 selects 09 and 05, 547 selects 09 and no minute,
        // and a negative value leaves both empty.
        hour_->setCurrentIndex(-1);
        minute_->setCurrentIndex(-1);
        if (minutes < 0)
            return;
        Lib::SelectItemByData(hour_, minutes / 60);
        Lib::SelectItemByData(minute_, minutes % 60);
    }

    void BuildPersonGrid(PersonGrid& p, const char* kind, const QString& title,
                         const QString& idTitle, const QString& removeHint, const QString& addHint,
                         int pickerKind)
    {
        // Object names are built from kind, so "Client" gives ClientGroup, ClientGrid,
        // ClientRemoveButton and ClientAddButton.
        const QString name = QLatin1String(kind);
        p.group = new QGroupBox(title, FormFrame());
        p.group->setObjectName(name + QStringLiteral("Group"));
        p.group->setFont(Lib::FontBold());
        p.grid = new QTreeWidget(p.group);
        p.grid->setObjectName(name + QStringLiteral("Grid"));
        Lib::SetUpList(p.grid, {.gridLines = true, .stretchLastColumn = false});
        p.grid->setFont(PlainFont());
        p.grid->setHeaderLabels({idTitle, Shared("Firstname"), Shared("Lastname")});
        p.remove = new QPushButton(Text("Del"), p.group);
        p.remove->setObjectName(name + QStringLiteral("RemoveButton"));
        p.remove->setToolTip(removeHint);
        p.add = new QPushButton(Text("Add"), p.group);
        p.add->setObjectName(name + QStringLiteral("AddButton"));
        p.add->setToolTip(addHint);
        for (QPushButton* button : {p.remove, p.add})
            button->setFont(PlainFont());
        // The lambdas keep a pointer to the member PersonGrid, which lives as long as the window.
        // The same pointer is the target that ReleasePicker later releases.
        PersonGrid* list = &p;
        connect(p.remove, &QPushButton::clicked, this, [this, list] { RemoveGridRow(*list); });
        connect(p.add, &QPushButton::clicked, this, [this, list, pickerKind] {
            Upward::PickPerson(pickerKind, {list, [this, list](const PersonEntry& person) {
                                                return TakePerson(*list, person);
                                            }});
        });
    }

    // The geometry follows the form frame: iw and ih are the panel page's inner size.
    void LayoutGrids(int iw, int ih)
    {
        // On a screen shorter than the window the grids give up height, so their buttons stay
        // in sight.
        ih -= Windows::ShortOnScreen(Table.height);
        // The two groups share the width, with 20 at the left, 30 between them and the rest at the
        // right. For an inner size of 800 by 580 after any ShortOnScreen reduction: g is 360 and
        // the grid 340 wide. The groups sit at x 20 and 410 and are 360 high, the grids 295 high,
        // and the buttons at y 330 within the group.
        const int g = (iw - 80) / 2;
        const int gridWidth = g - 20;
        int x = 20;
        for (PersonGrid* p : {&clients_, &therapists_}) {
            p->group->setGeometry(x, 190, g, ih - 220);
            // Within the group: the grid 10 in and 30 down, the buttons under its right edge.
            p->grid->setGeometry(10, 30, gridWidth, ih - 285);
            const int right = 10 + gridWidth;
            p->remove->setGeometry(right - 180, ih - 60 - 190, 90, 25);
            p->add->setGeometry(right - 90, ih - 60 - 190, 90, 25);
            // A longer header ("Therapeuten ID") is fitted into the 90 pixels by a smaller font.
            const int idWidth = 90;
            // The two name columns share the rest equally; with a 340-wide grid each is round(246
            // / 2) = 123.
            const int nameWidth = static_cast<int>(std::lround((gridWidth - idWidth - 4) / 2.0));
            p->grid->setColumnWidth(0, idWidth);
            p->grid->setColumnWidth(1, nameWidth);
            p->grid->setColumnWidth(2, nameWidth);
            x += g + 30;
        }
    }

    // Draws the list's grid anew from the list.
    static void ShowPeople(PersonGrid& p)
    {
        // PaintRow gets each row's index, counted from 0 in list order.
        p.grid->clear();
        int n = 0;
        for (const PersonEntry& person : p.people)
            PaintRow(new QTreeWidgetItem(
                         p.grid, {QString::number(person.ID), person.FirstName, person.LastName}),
                     n++);
    }

    // False after the report when they could not be read (the list is then empty).
    bool LoadPeople(PersonGrid& p, Persons persons, int64_t templateId)
    {
        std::optional<std::vector<PersonEntry>> loaded = LoadPersons(persons, templateId);
        // Moving the value out leaves loaded engaged, so has_value still tells whether the read
        // succeeded; a failed read shows an empty grid.
        p.people = std::move(loaded).value_or(std::vector<PersonEntry>{});
        ShowPeople(p);
        return loaded.has_value();
    }

    // Both lists of the template; false when either could not be read.
    bool ShowPeopleOf(R& record)
    {
        // Both are read even when the first fails, so neither grid keeps the previous template's
        // people.
        const bool clients = LoadPeople(clients_, Persons::Clients, record.ID);
        const bool therapists = LoadPeople(therapists_, Persons::Therapists, record.ID);
        peopleUnread_ = !clients || !therapists;
        // What an edit's audit compares with.
        record.AssignedClients = PersonIDList(clients_.people);
        record.AssignedTherapists = PersonIDList(therapists_.people);
        return !peopleUnread_;
    }

    // The person chosen in the picker joins the list, which keeps its name order.
    PersonTaken TakePerson(PersonGrid& p, const PersonEntry& person)
    {
        // Refuses picks in browse mode and refuses duplicates by ID; the result tells the picker
        // which case it was. A new person is sorted in by first name, then last name, and the
        // grid's first row gets focus.
        if (Mode() == BrowseMode)
            return PersonTaken::NotTaking;
        if (std::any_of(p.people.begin(), p.people.end(),
                        [&](const PersonEntry& listed) { return listed.ID == person.ID; }))
            return PersonTaken::AlreadyListed;
        p.people.push_back({person.ID, person.FirstName, person.LastName, {}});
        SortPersonsByName(p.people, [](const PersonEntry& e) {
            return std::pair<const QString&, const QString&>(e.FirstName, e.LastName);
        });
        ShowPeople(p);
        if (p.grid->topLevelItemCount() > 0) {
            p.grid->setCurrentItem(p.grid->topLevelItem(0));
            p.grid->setFocus();
        }
        return PersonTaken::Added;
    }

    void RemoveGridRow(PersonGrid& p)
    {
        // There are two messages: one for an empty list and one for no selected row. A selected
        // row's index in the grid is its index in people.
        if (p.people.empty()) {
            Platform::ShowMessage(Shared("Information"), Text("NothingToDelete"),
                                  Platform::Icon::Information);
            return;
        }
        const QList<QTreeWidgetItem*> selected = p.grid->selectedItems();
        const int row = selected.isEmpty() ? -1 : p.grid->indexOfTopLevelItem(selected.front());
        if (row < 0 || row >= static_cast<int>(p.people.size())) {
            Platform::ShowMessage(Shared("Information"), Text("SelectFirst"),
                                  Platform::Icon::Information);
            return;
        }
        p.people.erase(p.people.begin() + row);
        ShowPeople(p);
        // As after a removed row: the next row (or the last) is current, none selected.
        const int current = std::min(row, p.grid->topLevelItemCount() - 1);
        // When the list is empty after the removal the value is -1, and nothing is made current.
        if (current >= 0)
            p.grid->selectionModel()->setCurrentIndex(p.grid->model()->index(current, 0),
                                                      QItemSelectionModel::NoUpdate);
    }

    // In grid order, which is the order WriteLinks receives them in.
    static std::vector<int64_t> IDs(const std::vector<PersonEntry>& people)
    {
        std::vector<int64_t> ids;
        for (const PersonEntry& person : people)
            ids.push_back(person.ID);
        return ids;
    }

    void ReleasePicker()
    {
        // Each grid is released separately, since each was given to the picker as its own target.
        Upward::ReleasePersonTarget(&clients_);
        Upward::ReleasePersonTarget(&therapists_);
    }

    QComboBox* duration_ = nullptr;
    QComboBox* hour_ = nullptr;
    QComboBox* minute_ = nullptr;
    PersonGrid clients_;
    PersonGrid therapists_;
    bool peopleUnread_ = false; // the shown template's people could not be read
};

} // namespace

void OpenForm_Templates()
{
    Open<TemplatesWindow>(Table);
}

// False when no templates window is open, and also when the reload fails.
bool LoadSessionTypes()
{
    auto* window = dynamic_cast<TemplatesWindow*>(Windows::Find(Windows::Templates));
    return window ? window->LoadSessionTypes() : false;
}

} // namespace Templates
