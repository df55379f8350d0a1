/*
 * Shows the phrases as a record table over Phrases joined to Lookups, so each row also carries its
 * category's display order, and the category is chosen from the lookups of type "PHC". The generic
 * TableWindow loads, edits, saves and deletes from the Table definition. PhrasesWindow adds a note
 * label and a category button, fills the category combo, sets CategoryOrder in PrepareRecord and
 * tells the main window after each save and each delete. The free LoadCategories lets other code
 * refill the combo of the open window.
 */
#include "forms/form_phrases.h"

#include "forms/record_table.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"

#include <QComboBox>

namespace Phrases {

namespace {

using namespace RecordForm;
using R = PhraseRecord;

// The two sort passes order by category first and by the phrase's own order within it. For A
// (category order 2, order 1), B (1, 5) and C (1, 3), the DisplayOrder pass gives A, C, B, and the
// stable CategoryOrder pass then gives C, B, A. The category field has no label position because
// the category button takes that place.
const Definition<R> Table = {
    .number = Windows::Phrases,
    .module = QStringLiteral("Phrases"),
    .columns = &PhraseColumns(),
    .auditTable = QStringLiteral("phrases"),
    .from = QStringLiteral("Phrases P join Lookups L on (P.CategoryID = L.ID)"),
    .alias = QStringLiteral("P"),
    .fields = {{.column = "ID",
                .kind = LineEdit,
                .control = "IDField",
                .flags = ShownOnly,
                .label = {"Phrases", "PhraseID"},
                .at = {165, 50, 70, 25},
                .labelAt = {20, 53, 130, 25}},
               {.column = "CategoryID",
                .kind = Combo,
                .control = "CategoryCombo",
                .flags = Audited | Mandatory | Lookup,
                .label = {"Phrases", "Category"},
                .at = {165, 150, 180, 25}},
               {.column = "Name",
                .kind = LineEdit,
                .control = "NameField",
                .flags = Mandatory,
                .label = {"Shared", "Name"},
                .at = {165, 100, 180, 25},
                .labelAt = {20, 103, 130, 25}},
               {.column = "Phrase",
                .kind = TextEditor,
                .control = "PhraseEditor",
                .flags = Audited | Mandatory,
                .label = {"Phrases", "Phrase"},
                .at = {165, 250, 500, 220},
                .labelAt = {20, 253, 130, 25}},
               {.column = "DisplayOrder",
                .kind = LineEdit,
                .control = "DisplayOrderField",
                .flags = Audited,
                .label = {"Shared", "DisplayOrder"},
                .at = {165, 200, 80, 25},
                .labelAt = {20, 203, 130, 25}},
               {.column = "CategoryOrder",
                .member = &R::CategoryOrder,
                .select = QStringLiteral("L.DisplayOrder")}},
    .list = {{{"Shared", "ID"}, "", 60, "ID"},
             {{"Phrases", "Category"}, " *", 120, "CategoryID"},
             {{"Shared", "DisplayOrder"}, " **", 120, "DisplayOrder"},
             {{"Shared", "Name"}, "", 170, "Name"},
             {{"Phrases", "Phrase"}, "", -1, "Phrase"}},
    // One stable pass per key, the primary key last: equal keys keep their order.
    .sort = {Ascending(&R::DisplayOrder), Ascending(&R::CategoryOrder)},
    .title = [](const R& r) { return r.Name; }};

class PhrasesWindow final : public TableWindow<R> {
public:
    PhrasesWindow() : TableWindow(Table)
    {
        SetEmptyLineBeforeCorrection(false);
        AddLabel("NoteLabel", Languages::Language("Phrases", "Note"), 300, 203, 400, 25, false);
        // The type code is the same one LoadCategories fills the combo from, so the button and the
        // combo concern the same lookups.
        AddLookupButton(QStringLiteral("CategoryButton"), {70, 150, 80, 25},
                        Languages::Language("Phrases", "Category"),
                        Languages::Language("Phrases", "MaintainCategories"),
                        QStringLiteral("PHC"));
        LoadCategories();
    }

    void LoadChoices() override { LoadCategories(); }

    // Public so that the free LoadCategories can reach it; it returns what ReloadLookupCombo
    // returns.
    bool LoadCategories()
    {
        return ReloadLookupCombo(static_cast<QComboBox*>(Control(QStringLiteral("CategoryCombo"))),
                                 QStringLiteral("PHC"), "LoadCategories");
    }

protected:
    void PrepareRecord(R& record) override
    {
        // A category that is gone or cannot be read sorts first.
        DBLib::UnitOfWork work({QStringLiteral("Phrases"), QStringLiteral("PrepareRecord")});
        // Read in a unit of work of its own. -1 is both the default for a missing row and the
        // result when the database cannot be opened. Such a category gets order 0, as does one
        // whose stored order is -1, and so sorts before every category with a positive order.
        const int64_t order =
            work.Open() ? DBLib::GetDBInteger(
                              work.Connection(),
                              QStringLiteral("select DisplayOrder from Lookups where ID = ?"), -1,
                              {DBLib::Value::Integer(record.CategoryID)})
                        : -1;
        record.CategoryOrder = order == -1 ? 0 : order;
    }
    // The main window's phrase boxes follow every save that passed validation and every delete.
    void AfterSave(bool) override { Upward::PhrasesChanged(); }
    void AfterDelete() override { Upward::PhrasesChanged(); }
};

} // namespace

void OpenForm_Phrases()
{
    Open<PhrasesWindow>(Table);
}

// False both when no phrases window is open and when the open window's reload fails.
bool LoadCategories()
{
    auto* window = dynamic_cast<PhrasesWindow*>(Windows::Find(Windows::Phrases));
    return window ? window->LoadCategories() : false;
}

} // namespace Phrases
