#include "forms/form_lookups.h"

#include "forms/lookup_records.h"
#include "forms/record_table.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/settings.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"

#include <QComboBox>
#include <QLabel>

#include <map>

namespace Lookups {

namespace {

using namespace RecordForm;
using R = LookupRecord;

// The type the open window is limited to (empty: all types). One lookups window at most.
QString WindowFilter;

DBLib::Params LoadParams()
{
    return {DBLib::Value::Text(Settings::Current().Language), DBLib::Value::Text(WindowFilter),
            DBLib::Value::Text(WindowFilter)};
}

bool ByTypeCode(const R& a, const R& b)
{
    return a.LookupType.compare(b.LookupType, Qt::CaseInsensitive) < 0;
}

// The types in the order of the type choice, which the database sorts by their names code
// point by code point.
bool ByTypeName(const R& a, const R& b)
{
    return a.TypeDescription.compare(b.TypeDescription, Qt::CaseSensitive) < 0;
}

const Definition<R> Table = {
    .number = Windows::Lookups,
    .module = QStringLiteral("Lookups"),
    .owned = false,
    .width = 750,
    .height = 530,
    .columns = &LookupColumns(),
    .auditTable = QStringLiteral("lookups"),
    .from = QStringLiteral("Lookups L join LookupTypes T on (L.LookupTypeID = T.ID)"),
    .alias = QStringLiteral("L"),
    .where = QStringLiteral("T.Language = ? and (? = '' or T.LookupType = ?)"),
    .whereParams = LoadParams,
    .fields = {{.column = "ID",
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Shared", "ID"},
                .at = {160, 60, 70, 25},
                .labelAt = {30, 63, 120, 25}},
               {.column = "LookupTypeID",
                .kind = Combo,
                .control = "TypeCombo",
                // Audited after the description and the display order (MoreAuditColumns).
                .flags = Mandatory,
                .label = {"Lookups", "Type"},
                .at = {160, 120, 200, 25},
                .labelAt = {30, 123, 120, 25},
                .name = {"Lookups", "LookupType"}},
               {.column = "Description",
                .kind = LineEdit,
                .control = "DescriptionField",
                .flags = Audited | Mandatory,
                .label = {"Shared", "Description"},
                .at = {160, 180, 500, 25},
                .labelAt = {30, 183, 120, 25}},
               {.column = "DisplayOrder",
                .kind = LineEdit,
                .control = "DisplayOrderField",
                .flags = Audited,
                .label = {"Shared", "DisplayOrder"},
                .at = {160, 240, 50, 25},
                .labelAt = {30, 243, 120, 25}},
               {.column = "LookupType",
                .member = &R::LookupType,
                .select = QStringLiteral("T.LookupType")},
               {.column = "TypeDescription",
                .member = &R::TypeDescription,
                .select = QStringLiteral("T.Description")}},
    .list = {{{"Shared", "ID"}, "", 60, "ID"},
             {{"Lookups", "Type"}, " *", 200, "LookupTypeID"},
             {{"Shared", "DisplayOrder"}, " **", 120, "DisplayOrder"},
             {{"Shared", "Description"}, "", -1, "Description"}},
    // One stable pass per key, the primary key last: equal keys keep their order.
    .sort = {Ascending(&R::DisplayOrder), ByTypeCode, ByTypeName},
    .title = [](const R& r) { return r.Description; }};

struct LookupType {
    QString code;
    QString description;
};

class LookupsWindow final : public TableWindow<R> {
public:
    LookupsWindow() : TableWindow(Table), filter_(WindowFilter)
    {
        ReachPanelToButtonBar();
        if (!filter_.isEmpty()) {
            const QString caption = TypeName(filter_) + QLatin1Char(' ') +
                                    Languages::Language("Lookups", "WindowCaption");
            setWindowTitle(caption);
            Heading()->setText(caption);
        }
        LoadLookupTypes();
    }

    const QString& Filter() const { return filter_; }

protected:
    void ClearForm() override
    {
        TableWindow::ClearForm();
        // A window opened for one type keeps that type chosen.
        if (TypeCombo()->count() == 1)
            TypeCombo()->setCurrentIndex(0);
    }

    // A lookup that is referred to keeps its type: the references were made under the old one.
    bool ValidMore() override
    {
        const R* current = List().CurrentRecord();
        if (Mode() != EditMode || !current)
            return true;
        const int64_t newType = Lib::GetSelectedItemData(TypeCombo());
        if (newType == current->LookupTypeID ||
            Lookups::RefIntegrityCheckPassed(current->ID, current->LookupType))
            return true;
        ShowIntegrityViolation();
        return false;
    }

    // The history lists a change of type after those of description and display order.
    void MoreAuditColumns(std::vector<AuditColumn<R>>& columns) const override
    {
        columns.push_back({QStringLiteral("LookupTypeID"),
                           [](const R& record) { return QString::number(record.LookupTypeID); }});
    }

    void PrepareRecord(R& record) override
    {
        const auto type = types_.find(record.LookupTypeID);
        record.LookupType = type == types_.end() ? QString() : type->second.code;
        record.TypeDescription = type == types_.end() ? QString() : type->second.description;
    }

    // Asked of the current record, before the delete's question and inside its transaction.
    std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id) override
    {
        const R* current = List().CurrentRecord();
        if (!current || current->ID != id)
            return Referrers::Referral{true, Languages::Shared("UsedByAnotherRecord")};
        return Lookups::FirstReferral(connection, id, current->LookupType);
    }

    // A change of type is refused again under the write lock while the lookup is referred to,
    // whatever a second copy of the program stored since the check before the save.
    bool StillAllowed(DBLib::UnitOfWork& work, int64_t id, Write write) override
    {
        if (!TableWindow::StillAllowed(work, id, write))
            return false;
        const R* current = List().CurrentRecord();
        if (write != Write::Update || !current ||
            Lib::GetSelectedItemData(TypeCombo()) == current->LookupTypeID)
            return true;
        if (Lookups::ReferredTo(work.Connection(), id, current->LookupType) ==
            std::optional<bool>(false))
            return true;
        work.Rollback();
        ShowIntegrityViolation();
        return false;
    }

    void DeleteRecord() override
    {
        // The current record may change on the list tab; remember the type of the one deleted.
        const int before = List().Count();
        const int row = CurrentTab() == ListTab ? SelectedRow() : -1;
        const R* target = row >= 0 && row < before ? &List().Records()[static_cast<size_t>(row)]
                                                   : List().CurrentRecord();
        const QString type = target ? target->LookupType : QString();
        TableWindow::DeleteRecord();
        if (List().Count() < before)
            LookupNotification(type);
    }

    void TakeBeforeImage() override
    {
        TableWindow::TakeBeforeImage();
        const R* current = List().CurrentRecord();
        typeBeforeEdit_ = current ? current->LookupType : QString();
    }

    // An edit ended unsaved: its type must not be notified after a later insert.
    void InvalidateBeforeImage() override
    {
        TableWindow::InvalidateBeforeImage();
        typeBeforeEdit_.clear();
    }

    void AfterSave(bool ok) override
    {
        const R* current = List().CurrentRecord();
        if (!ok || !current)
            return;
        // A type change concerns the windows of both types.
        if (!typeBeforeEdit_.isEmpty() && typeBeforeEdit_ != current->LookupType)
            LookupNotification(typeBeforeEdit_);
        LookupNotification(current->LookupType);
        typeBeforeEdit_.clear();
    }

private:
    QComboBox* TypeCombo() const
    {
        return static_cast<QComboBox*>(Control(QStringLiteral("TypeCombo")));
    }

    void LoadChoices() override { LoadLookupTypes(); }

    void LoadLookupTypes()
    {
        QComboBox* combo = TypeCombo();
        combo->clear();
        ReloadCombo(combo,
                    QStringLiteral("select ID, Description, LookupType from LookupTypes "
                                   "where Language = ? and (? = '' or LookupType = ?) "
                                   "order by Description"),
                    LoadParams(), "LoadLookupTypes");
        DBLib::UnitOfWork work({ModuleName(), QStringLiteral("LoadLookupTypes")});
        if (work.Open()) {
            DBLib::Query query(work.Connection(),
                               QStringLiteral("select ID, LookupType, Description from "
                                              "LookupTypes where Language = ?"),
                               {DBLib::Value::Text(Settings::Current().Language)});
            while (query.Next())
                types_[query.Integer(QStringLiteral("ID"))] = {
                    query.Text(QStringLiteral("LookupType")),
                    query.Text(QStringLiteral("Description"))};
        }
        if (!filter_.isEmpty()) {
            combo->setCurrentIndex(combo->count() == 1 ? 0 : -1);
            combo->setEnabled(false);
            SetFirstField(Control(QStringLiteral("DescriptionField")));
        }
    }

    QString filter_;
    QString typeBeforeEdit_;
    std::map<int64_t, LookupType> types_;
};

// Opens the window for the lookups of one type (empty: all types).
void OpenFiltered(const QString& lookupType)
{
    WindowFilter = lookupType;
    if (auto* open = dynamic_cast<LookupsWindow*>(Windows::Find(Windows::Lookups))) {
        // Open for the same types, or holding entries not yet saved: brought to the front.
        // Open for others: opened anew.
        if (open->Filter() == WindowFilter || open->Mode() != BrowseMode) {
            WindowFilter = open->Filter();
            Windows::BringToFront(Windows::Lookups);
            return;
        }
        open->close();
    }
    Open<LookupsWindow>(Table);
}

} // namespace

void OpenForm_Lookups()
{
    OpenFiltered(QString());
}

void OpenForm_LookupType(const QString& lookupType)
{
    OpenFiltered(lookupType);
}

} // namespace Lookups
