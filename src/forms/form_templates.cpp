#include "forms/form_templates.h"

#include "forms/audit_view.h"
#include "forms/record_form_fonts.h"
#include "forms/record_table.h"
#include "forms/template_records.h"
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/lib_widgets.h"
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

QString Shared(const char* key)
{
    return Languages::Language("Shared", key);
}

// The normal font on a bold group: the weight is set, not inherited.
QFont PlainFont()
{
    QFont font = NormalFont();
    font.setBold(false);
    return font;
}

bool ByName(const R& a, const R& b)
{
    return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
}

const unsigned AM = Audited | Mandatory;

const Definition<R> Table = {
    .number = Windows::Templates,
    .module = QStringLiteral("Templates"),
    .width = 800,
    .height = 580,
    .table = QStringLiteral("Templates"),
    .auditTable = QStringLiteral("templates"),
    .orderBy = QStringLiteral("Name"),
    // In the order of the audit comparison; the mandatory ones in the order of the message.
    .fields = {{.column = "ID",
                .member = &R::ID,
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Shared", "ID"},
                .at = {640, 40, 70, 25},
                .labelAt = {480, 43, 150, 25}},
               {.column = "SessionTypeID",
                .member = &R::SessionTypeID,
                .kind = Combo,
                .control = "SessionTypeCombo",
                .flags = AM,
                .label = {"Shared", "SessionType"},
                .at = {170, 80, 200, 25}},
               {.column = "DurationMinutes",
                .member = &R::DurationMinutes,
                .kind = Combo,
                .control = "DurationCombo",
                .flags = Audited,
                .label = {"Shared", "Duration"},
                .at = {530, 40, 50, 25},
                .labelAt = {370, 43, 150, 25}},
               {.column = "Name",
                .member = &R::Name,
                .kind = LineEdit,
                .control = "NameField",
                .flags = AM,
                .label = {"Templates", "TemplateName"},
                .at = {170, 40, 200, 25},
                .labelAt = {40, 43, 120, 25},
                .name = {"Shared", "Name"}},
               {.column = "Description",
                .member = &R::Description,
                .kind = TextEditor,
                .control = "DescriptionEditor",
                .flags = AM,
                .label = {"Templates", "TemplateDesc"},
                .at = {170, 120, 580, 60},
                .labelAt = {10, 123, 150, 50},
                .name = {"Shared", "Description"}},
               {.column = "StartMinutes",
                .member = &R::StartMinutes,
                .kind = ShownByWindow,
                .label = {"Shared", "StartTime"}}},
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
    .sort = {ByName},
    // The modification fields follow at the next display.
    .showModificationOnUpdate = false};

// One of the two person grids with its group and buttons.
struct PersonGrid {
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
        if (auto* label = FormFrame()->findChild<QLabel*>(QStringLiteral("DescriptionLabel"))) {
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        }
        AddLabel("StartTimeLabel", Shared("StartTime"), 370, 83, 150, 25);
        AddLabel("ColonLabel", QStringLiteral(":"), 585, 83, 10, 25, false);
        AddLookupButton(QStringLiteral("SessionTypeButton"), {40, 80, 120, 25},
                        Shared("SessionType"), Text("MaintainSTypes"), QStringLiteral("SET"));

        duration_ = Combo("DurationCombo");
        for (int minutes = 0; minutes <= 480; minutes += 10)
            duration_->addItem(QStringLiteral("%1").arg(minutes, 3), minutes);
        hour_ = AddCombo(QStringLiteral("HourCombo"), {530, 80, 50, 25});
        for (int hour = 0; hour < 24; ++hour)
            hour_->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), hour);
        minute_ = AddCombo(QStringLiteral("MinuteCombo"), {595, 80, 50, 25});
        for (int minute = 0; minute < 60; minute += 5)
            minute_->addItem(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')), minute);
        for (QComboBox* box : {duration_, hour_, minute_})
            box->setCurrentIndex(-1);
        // The start boxes follow the duration box in the tab order.
        setTabOrder(duration_, hour_);
        setTabOrder(hour_, minute_);

        clients_ = BuildPersonGrid(
            "Client", SettingsRecord.UseClientNaming == 1 ? Shared("Clients") : Shared("Patients"),
            Shared("ClientID"), Text("HintDelCl"), Text("HintAddCl"), 1);
        therapists_ = BuildPersonGrid("Therapist", Shared("Therapists"), Shared("TherapistID"),
                                      Text("HintDelTh"), Text("HintAddTh"), 0);
        FormFrame()->installEventFilter(this);
        LoadSessionTypes();
    }

    bool LoadSessionTypes()
    {
        return ReloadCombo(
            Combo("SessionTypeCombo"),
            QStringLiteral("select L.ID, L.Description from Lookups L join LookupTypes T on "
                           "(L.LookupTypeID = T.ID) where T.LookupType = 'SET' and "
                           "T.Language = ? order by L.DisplayOrder"),
            {DBLib::Value::Text(SettingsRecord.Language)}, "LoadSessionTypes");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == FormFrame() && event->type() == QEvent::Resize)
            LayoutGrids(FormFrame()->width() + 20, FormFrame()->height() + 20);
        return TableWindow::eventFilter(watched, event);
    }

    void DisplayRecord() override
    {
        ReleasePicker();
        TableWindow::DisplayRecord();
        R* record = List().CurrentRecord();
        if (!record)
            return;
        ShowStart(record->StartMinutes);
        FillGrid(clients_.grid, Persons::Clients, record->ID);
        FillGrid(therapists_.grid, Persons::Therapists, record->ID);
        // What an edit's audit compares with.
        record->AssignedClients = IDList(clients_.grid);
        record->AssignedTherapists = IDList(therapists_.grid);
    }

    void ClearForm() override
    {
        ReleasePicker();
        TableWindow::ClearForm();
        duration_->setCurrentIndex(0);
        hour_->setCurrentIndex(-1);
        minute_->setCurrentIndex(-1);
        clients_.grid->clear();
        therapists_.grid->clear();
    }

    void ApplyMode(int mode, const ButtonStates& buttons) override
    {
        if (mode == BrowseMode)
            ReleasePicker();
        TableWindow::ApplyMode(mode, buttons);
    }

    bool ValidData() override
    {
        // The question comes first: a No ends the save without a further message.
        if (IsUnusualStart(Chosen(hour_), Chosen(minute_), AppState.UsualHourFrom,
                           AppState.UsualHourTo) &&
            Platform::ShowMessage(Shared("Confirm"), Shared("UnusualTime"), Platform::Icon::None,
                                  Platform::Buttons::YesNo) != Platform::Answer::Yes)
            return false;
        return TableWindow::ValidData();
    }

    void PrepareRecord(R& record) override
    {
        record.StartMinutes = Chosen(hour_) * 60 + Chosen(minute_);
        record.AssignedClients = IDList(clients_.grid);
        record.AssignedTherapists = IDList(therapists_.grid);
    }

    // The grids' IDs are numbers before anything is written.
    bool StoreValues(const R&, QStringList&, DBLib::Params&) override
    {
        const auto clients = ParseIDs(IDs(clients_.grid));
        const auto therapists = ParseIDs(IDs(therapists_.grid));
        if (clients && therapists) {
            clientIDs_ = *clients;
            therapistIDs_ = *therapists;
            return true;
        }
        QStringList refused;
        if (!clients)
            refused << clients_.group->title();
        if (!therapists)
            refused << therapists_.group->title();
        ShowInvalidEntries(refused);
        return false;
    }

    bool WriteDependents(DBLib::UnitOfWork& work, int64_t id, Write write) override
    {
        if (write == Write::Delete)
            return DeleteLinks(work, id);
        return WriteLinks(work, id, clientIDs_, therapistIDs_, write == Write::Update);
    }

    void MoreAuditColumns(std::vector<AuditColumn<R>>& columns) const override
    {
        columns.push_back(
            {QStringLiteral("AssignedClients"), [](const R& r) { return r.AssignedClients; }});
        columns.push_back({QStringLiteral("AssignedTherapists"),
                           [](const R& r) { return r.AssignedTherapists; }});
    }

    // The template picker reloads its list whether or not anything changed.
    void OnClose() override
    {
        ReleasePicker();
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
        return box->currentIndex() < 0 ? 0 : Lib::GetSelectedItemData(box);
    }

    // Each box selects the item of exactly that value; a value without one leaves none.
    void ShowStart(int64_t minutes)
    {
        hour_->setCurrentIndex(-1);
        minute_->setCurrentIndex(-1);
        if (minutes < 0)
            return;
        Lib::SelectItemByData(hour_, minutes / 60);
        Lib::SelectItemByData(minute_, minutes % 60);
    }

    PersonGrid BuildPersonGrid(const char* kind, const QString& title, const QString& idTitle,
                               const QString& removeHint, const QString& addHint, int pickerKind)
    {
        PersonGrid p;
        const QString name = QLatin1String(kind);
        p.group = new QGroupBox(title, FormFrame());
        p.group->setObjectName(name + QStringLiteral("Group"));
        p.group->setFont(BoldFont());
        p.grid = new QTreeWidget(p.group);
        p.grid->setObjectName(name + QStringLiteral("Grid"));
        MakeReportList(p.grid);
        p.grid->setFont(PlainFont());
        Lib::StyleList(p.grid, false, true);
        p.grid->header()->setStretchLastSection(false);
        p.grid->setHeaderLabels({idTitle, Shared("Firstname"), Shared("Lastname")});
        p.remove = new QPushButton(Text("Del"), p.group);
        p.remove->setObjectName(name + QStringLiteral("RemoveButton"));
        p.remove->setToolTip(removeHint);
        p.add = new QPushButton(Text("Add"), p.group);
        p.add->setObjectName(name + QStringLiteral("AddButton"));
        p.add->setToolTip(addHint);
        for (QPushButton* button : {p.remove, p.add})
            button->setFont(PlainFont());
        QTreeWidget* grid = p.grid;
        connect(p.remove, &QPushButton::clicked, this, [this, grid] { RemoveGridRow(grid); });
        connect(p.add, &QPushButton::clicked, this,
                [grid, pickerKind] { Upward::PickPerson(pickerKind, grid); });
        return p;
    }

    // The geometry follows the form frame: iw and ih are the panel page's inner size.
    void LayoutGrids(int iw, int ih)
    {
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
            // The ID column takes 90 pixels, or what its header needs ("Therapeuten ID").
            const int idWidth = std::max(90, p->grid->header()->sectionSizeHint(0));
            const int nameWidth = static_cast<int>(std::lround((gridWidth - idWidth - 4) / 2.0));
            p->grid->setColumnWidth(0, idWidth);
            p->grid->setColumnWidth(1, nameWidth);
            p->grid->setColumnWidth(2, nameWidth);
            x += g + 30;
        }
    }

    void FillGrid(QTreeWidget* grid, Persons persons, int64_t templateId)
    {
        grid->clear();
        const auto rows = LoadPersons(persons, templateId);
        if (!rows)
            return;
        int n = 0;
        for (const PersonRow& row : *rows)
            PaintRow(new QTreeWidgetItem(grid, {row.ID, row.FirstName, row.LastName}), n++);
    }

    void RemoveGridRow(QTreeWidget* grid)
    {
        if (grid->topLevelItemCount() == 0) {
            Platform::ShowMessage(Shared("Information"), Text("NothingToDelete"),
                                  Platform::Icon::Information);
            return;
        }
        const QList<QTreeWidgetItem*> selected = grid->selectedItems();
        if (selected.isEmpty()) {
            Platform::ShowMessage(Shared("Information"), Text("SelectFirst"),
                                  Platform::Icon::Information);
            return;
        }
        delete selected.front();
        for (int row = 0; row < grid->topLevelItemCount(); ++row)
            PaintRow(grid->topLevelItem(row), row);
    }

    static QStringList IDs(const QTreeWidget* grid)
    {
        QStringList ids;
        for (int row = 0; row < grid->topLevelItemCount(); ++row)
            ids << grid->topLevelItem(row)->text(0);
        return ids;
    }
    static QString IDList(const QTreeWidget* grid) { return GridIDList(IDs(grid)); }

    void ReleasePicker()
    {
        Upward::ReleasePersonTarget(clients_.grid);
        Upward::ReleasePersonTarget(therapists_.grid);
    }

    QComboBox* duration_ = nullptr;
    QComboBox* hour_ = nullptr;
    QComboBox* minute_ = nullptr;
    PersonGrid clients_;
    PersonGrid therapists_;
    std::vector<int64_t> clientIDs_;
    std::vector<int64_t> therapistIDs_;
};

} // namespace

void OpenForm_Templates()
{
    Open<TemplatesWindow>(Table);
}

bool LoadSessionTypes()
{
    auto* window = dynamic_cast<TemplatesWindow*>(Windows::Find(Windows::Templates));
    return window ? window->LoadSessionTypes() : false;
}

} // namespace Templates
