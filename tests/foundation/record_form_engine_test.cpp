// The record-form engine without widgets: a scripted view records what the pattern asks of it.

#include "foundation/ui/record_form_engine.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace RecordForm;

namespace {

// The record type the engine is driven with: ID tells which records survive a delete or a sort,
// and Group and Order serve as the two sort keys in the RecordList tests.
struct Item {
    int64_t ID = 0;
    QString Name;
    int Group = 0;
    int Order = 0;
};

// A window with a list of Items and a view that remembers what it was told.
class ScriptedForm final : public Form {
public:
    // The base Form is handed this window's own RecordList, so the tests read and move the same
    // records through Records() and through list.
    ScriptedForm() : Form(list) {}

    RecordList<Item> list;
    // LoadRecords copies these rows into list, so a test fills them before LoadAndShow.
    std::vector<Item> stored; // what LoadRecords reads
    // Reported by CurrentTab and set by ShowTab; tests assign it directly, then call
    // PanelTabChanged or a command, to act as if the user switched views.
    int tab = FormTab;
    // -1 stands for no row selected in the list view, where DeleteRecord and ListViewDoubleClick
    // then do nothing.
    int selectedRow = -1;
    // This and the next three flags script the outcome of ValidData, the writes,
    // RefIntegrityCheckPassed and whether AuditTableName names a table.
    bool valid = true;
    bool writeSucceeds = true;
    bool integrityPasses = true;
    bool auditWindow = true;
    // Counters of the view calls the engine made; tests compare them before and after a step to
    // see whether, say, a redisplay happened.
    int displays = 0;
    int clears = 0;
    int firstFieldFocus = 0;
    int saves = 0;
    int deletesReported = 0;
    int auditLoads = 0;
    int logged = 0;
    // Starts at -1 so that a 0 after loading an empty list shows SetRecordCount was called.
    int count = -1;
    int focusedRow = -2;
    QString status;
    QString editedName; // what the user typed before Save
    // The button states last passed to ApplyMode, together with shownMode.
    ButtonStates buttons;
    int shownMode = -1;
    // One entry per LogChanges call that found a before image of the current record; logged counts
    // every call, including those that return early.
    std::vector<std::vector<ColumnChange>> auditWrites;

    QString ModuleName() const override { return QStringLiteral("Items"); }
    QString AuditTableName() const override
    {
        // An empty name marks a window without audit; the last test shows that such a window never
        // logs, even with LogChanges set.
        return auditWindow ? QStringLiteral("items") : QString();
    }

protected:
    // Clears the list first so that a reload does not append the stored rows twice, and returns
    // how many records were loaded.
    int LoadRecords() override
    {
        list.Clear();
        for (const Item& item : stored)
            list.Append(item);
        return list.Count();
    }
    void FillListView() override {}
    // With no current record the form is cleared; each call is counted either way, which lets the
    // navigation tests see whether a move redisplayed.
    void DisplayRecord() override
    {
        if (!list.HasCurrent())
            ClearForm();
        ++displays;
    }
    void ClearForm() override { ++clears; }
    bool ValidData() override { return valid; }
    // A failed write returns before the list is touched, so the record count stays unchanged; on
    // success the new record, always ID 99 and named editedName, goes in after the current one
    // before FinishInsert.
    bool InsertRecord() override
    {
        if (!writeSucceeds)
            return false;
        list.InsertAfterCurrent({99, editedName, 0, 0});
        FinishInsert();
        return true;
    }
    // Logs while the current record still holds its stored name, then writes editedName into it
    // and calls FinishUpdate.
    bool UpdateRecord() override
    {
        if (!writeSucceeds)
            return false;
        // As a window does: the audit rows go with the write.
        if (AuditOn())
            LogChanges();
        list.CurrentRecord()->Name = editedName;
        FinishUpdate();
        return true;
    }
    bool DeleteFromDatabase() override { return writeSucceeds; }
    bool RefIntegrityCheckPassed() override { return integrityPasses; }
    void TakeBeforeImage() override { list.TakeBeforeImage(); }
    void InvalidateBeforeImage() override { list.InvalidateBeforeImage(); }
    // Returns without a row when no before image exists or it belongs to another record. Otherwise
    // it compares only Name; before "one" and edited "uno" give one change {Name, one, uno}.
    void LogChanges()
    {
        ++logged;
        const Item* before = list.BeforeImage();
        if (!before || before->ID != list.CurrentRecord()->ID)
            return;
        Item after = *list.CurrentRecord();
        after.Name = editedName;
        auditWrites.push_back(ChangedColumns(
            *before, after, {{QStringLiteral("Name"), [](const Item& i) { return i.Name; }}}));
    }
    void LoadAuditRecords() override { ++auditLoads; }
    void AfterSave(bool) override { ++saves; }
    void AfterDelete() override { ++deletesReported; }

    // Keeps what the engine asked the view to show, so tests can check the mode and each button.
    void ApplyMode(int mode, const ButtonStates& states) override
    {
        shownMode = mode;
        buttons = states;
    }
    int CurrentTab() const override { return tab; }
    int SelectedRow() const override { return selectedRow; }
    void SelectRowAndFocus(int row) override { focusedRow = row; }
    void ShowTab(int shown) override { tab = shown; }
    void FocusFirstField() override { ++firstFieldFocus; }
    void SetStatusText(const QString& text) override { status = text; }
    void SetRecordCount(int n) override { count = n; }
};

// IDs 1 to 3 in list order, so the IDs left after a delete show which record went.
std::vector<Item> ThreeItems()
{
    return {{1, QStringLiteral("one"), 0, 0},
            {2, QStringLiteral("two"), 0, 0},
            {3, QStringLiteral("three"), 0, 0}};
}

// Counts the Yes/No questions the test desktop was asked; DeleteRecord asks one only after its
// integrity and selection checks pass.
class EngineTest : public TestSupport::ProgramTest {
protected:
    size_t Questions() const { return QuestionsAsked(Platform::Buttons::YesNo); }
};

} // namespace

// PatternButtons over mode, tab, current record and navigation lock. Browse on the form tab with a
// current record enables all but Cancel and Save; without one, only New. On the list tab, New and
// Edit are off. A locked audit view, and insert mode on the list tab, enable nothing; edit and
// insert mode on the form tab enable only Cancel and Save.
TEST(RecordFormButtons, EnableTable)
{
    struct Case {
        int mode, tab;
        bool current, locked;
        ButtonStates expected; // First..Last, New, Edit, Delete, Cancel, Save
    };
    const ButtonStates none{};
    const Case cases[] = {
        {BrowseMode,
         FormTab,
         true,
         false,
         {true, true, true, true, true, true, true, false, false}},
        {BrowseMode,
         FormTab,
         false,
         false,
         {false, false, false, false, true, false, false, false, false}},
        {BrowseMode,
         ListTab,
         true,
         false,
         {true, true, true, true, false, false, true, false, false}},
        {BrowseMode,
         AuditTab,
         true,
         true,
         {false, false, false, false, false, false, false, false, false}},
        {EditMode,
         FormTab,
         true,
         false,
         {false, false, false, false, false, false, false, true, true}},
        {InsertMode,
         FormTab,
         false,
         false,
         {false, false, false, false, false, false, false, true, true}},
        {InsertMode, ListTab, true, false, none},
    };
    for (const Case& c : cases) {
        // Labels a failure with its case, since all cases share one EXPECT.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " tab " << c.tab << " current "
                                        << c.current << " locked " << c.locked);
        EXPECT_EQ(PatternButtons(c.mode, c.tab, c.current, c.locked), c.expected);
    }
}

// Pins the picture numbers of the first and last navigation buttons, enabled and disabled, and of
// each mode; edit and insert mode share one picture.
TEST(RecordFormButtons, Pictures)
{
    EXPECT_EQ(NavigationPicture(NavFirst, true), 101);
    EXPECT_EQ(NavigationPicture(NavLast, true), 104);
    EXPECT_EQ(NavigationPicture(NavFirst, false), 105);
    EXPECT_EQ(NavigationPicture(NavLast, false), 108);
    EXPECT_EQ(ModePicture(BrowseMode), 110);
    EXPECT_EQ(ModePicture(EditMode), 109);
    EXPECT_EQ(ModePicture(InsertMode), 109);
}

// Opening a filled list makes the first record current in browse mode, and the audit view is not
// loaded because the LogChanges setting starts off. An empty list leaves no current record, a
// count of 0 and only New enabled.
TEST_F(EngineTest, OpeningShowsFirstRecordInBrowseMode)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();
    EXPECT_EQ(form.Records().Current(), 0);
    EXPECT_EQ(form.count, 3);
    EXPECT_EQ(form.shownMode, BrowseMode);
    EXPECT_TRUE(form.buttons.Edit);
    EXPECT_EQ(form.auditLoads, 0); // LogChanges off

    ScriptedForm empty;
    empty.LoadAndShow();
    EXPECT_EQ(empty.Records().Current(), -1);
    EXPECT_EQ(empty.count, 0);
    EXPECT_FALSE(empty.buttons.Edit);
    EXPECT_FALSE(empty.buttons.Delete);
    EXPECT_FALSE(empty.buttons.First);
    EXPECT_TRUE(empty.buttons.New);
}

// Prior on the first record and Next on the last leave the current record and the display count as
// they were.
TEST_F(EngineTest, NavigationStopsAtBothEnds)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();

    const int displays = form.displays;
    form.PriorRecord();
    EXPECT_EQ(form.Records().Current(), 0);
    EXPECT_EQ(form.displays, displays) << "Prior on the first record redisplayed";

    form.LastRecord();
    EXPECT_EQ(form.Records().Current(), 2);
    const int afterLast = form.displays;
    form.NextRecord();
    EXPECT_EQ(form.Records().Current(), 2);
    EXPECT_EQ(form.displays, afterLast) << "Next on the last record redisplayed";

    form.PriorRecord();
    EXPECT_EQ(form.Records().Current(), 1);
    form.FirstRecord();
    EXPECT_EQ(form.Records().Current(), 0);

    // On the list view navigation moves the selection instead of the form.
    form.tab = ListTab;
    // From current record 0, Next selects and focuses row 1 of the list instead.
    form.NextRecord();
    EXPECT_EQ(form.focusedRow, 1);
}

// Deleting record 0 makes the new first record current; deleting any record k above 0 makes record
// k-1 current. Each case checks the remaining IDs, a count of 2 and one AfterDelete.
TEST_F(EngineTest, DeleteMakesThePredecessorCurrent)
{
    struct Case {
        int deleted;
        int expectedCurrent;
        std::vector<int64_t> remaining;
    };
    const Case cases[] = {
        {0, 0, {2, 3}}, // the first: the new first record
        {1, 0, {1, 3}}, // any other: its predecessor
        {2, 1, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ScriptedForm form;
        form.stored = ThreeItems();
        form.LoadAndShow();
        form.Records().SetCurrent(c.deleted);
        // The confirmation answer is queued before DeleteRecord, which reads it from the test
        // desktop.
        desktop->answers.push_back(Platform::Answer::Yes);
        form.DeleteRecord();
        EXPECT_EQ(form.Records().Current(), c.expectedCurrent);
        std::vector<int64_t> ids;
        for (const Item& item : form.list.Records())
            ids.push_back(item.ID);
        EXPECT_EQ(ids, c.remaining);
        EXPECT_EQ(form.count, 2);
        EXPECT_EQ(form.deletesReported, 1);
    }
}

// With no record left, the current index is -1, the form is cleared and Delete is disabled.
TEST_F(EngineTest, DeletingTheOnlyRecordEmptiesTheForm)
{
    ScriptedForm form;
    form.stored = {{7, QStringLiteral("only"), 0, 0}};
    form.LoadAndShow();
    desktop->answers.push_back(Platform::Answer::Yes);
    form.DeleteRecord();
    EXPECT_EQ(form.Records().Current(), -1);
    EXPECT_EQ(form.count, 0);
    EXPECT_GE(form.clears, 1);
    EXPECT_FALSE(form.buttons.Delete);
}

// The question count stays at 1 after the declined question, which shows that a failed integrity
// check and a list view without a selection return before asking.
TEST_F(EngineTest, DeleteIsGuardedByQuestionCheckAndSelection)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();

    // Declined question.
    desktop->answers.push_back(Platform::Answer::No);
    form.DeleteRecord();
    EXPECT_EQ(form.list.Count(), 3);
    EXPECT_EQ(Questions(), 1u);

    // Integrity check fails: no question at all.
    form.integrityPasses = false;
    form.DeleteRecord();
    EXPECT_EQ(form.list.Count(), 3);
    EXPECT_EQ(Questions(), 1u);
    form.integrityPasses = true;

    // The list view without a selection deletes nothing.
    form.tab = ListTab;
    form.selectedRow = -1;
    form.DeleteRecord();
    EXPECT_EQ(form.list.Count(), 3);
    EXPECT_EQ(Questions(), 1u);

    // The list view's selected row is the one deleted.
    form.selectedRow = 2;
    desktop->answers.push_back(Platform::Answer::Yes);
    form.DeleteRecord();
    ASSERT_EQ(form.list.Count(), 2);
    EXPECT_EQ(form.list.At(1).ID, 2);

    // A refused delete leaves the record current.
    form.writeSucceeds = false;
    form.tab = FormTab;
    form.Records().SetCurrent(0);
    desktop->answers.push_back(Platform::Answer::Yes);
    form.DeleteRecord();
    EXPECT_EQ(form.list.Count(), 2);
    EXPECT_EQ(form.Records().Current(), 0);
}

// Passes are applied one after another, so the last one is the primary key. Before sorting the
// list holds IDs 1,2,3,5,4 (ID 5 inserted after current ID 3). By Order this becomes 4,1,2,3,5,
// then by Group 4,2,3,5,1, and ID 5 stays current.
TEST(RecordList, StableSortKeepsEqualKeysAndTheCurrentRecord)
{
    RecordList<Item> list;
    // Group is the primary key, Order the secondary one.
    list.Append({1, QStringLiteral("a"), 2, 1});
    list.Append({2, QStringLiteral("b"), 1, 5});
    list.Append({3, QStringLiteral("c"), 1, 5});
    list.Append({4, QStringLiteral("d"), 1, 0});
    list.SetCurrent(2);
    // A new record equal in both keys to records 2 and 3 goes after the current one.
    list.InsertAfterCurrent({5, QStringLiteral("e"), 1, 5});
    list.StableSort({[](const Item& a, const Item& b) { return a.Order < b.Order; },
                     [](const Item& a, const Item& b) { return a.Group < b.Group; }});
    std::vector<int64_t> ids;
    for (const Item& item : list.Records())
        ids.push_back(item.ID);
    EXPECT_EQ(ids, (std::vector<int64_t>{4, 2, 3, 5, 1}));
    ASSERT_TRUE(list.CurrentRecord());
    EXPECT_EQ(list.CurrentRecord()->ID, 5);

    // Inserting into an empty list makes the one record current.
    RecordList<Item> empty;
    // With no current record the inserted record goes in at index 0 and becomes current.
    empty.InsertAfterCurrent({8, {}, 0, 0});
    EXPECT_EQ(empty.Current(), 0);
}

// Sorts by keys give what one stable sort per pass gives, for keys that share their first
// bytes, are empty, end early or hold zero and one bytes, with passes by keys alone and mixed
// with an order of two records.
TEST(RecordList, SortsByKeysGiveTheStableSortOfEachPass)
{
    struct Keyed {
        int64_t ID = 0;
        std::string first;
        std::string second;
        int group = 0;
    };
    // The four-byte alphabet includes a zero and a one byte, so keys embed bytes that C-string
    // handling would cut short.
    const std::string alphabet("\0\1ab", 4);
    std::vector<Keyed> records;
    uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so every run builds the same 300 records;
    // the shift keeps its higher bits.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    // Either eight shared bytes or none, followed by zero to three random alphabet bytes, so keys
    // often share a prefix, are empty, or are a prefix of another.
    auto text = [&] {
        // Often the same first eight bytes, so that the compare reads on.
        std::string t = next() % 2 ? std::string("prefix..") : std::string();
        for (uint32_t n = next() % 4; n > 0; --n)
            t += alphabet[next() % alphabet.size()];
        return t;
    };
    for (int64_t id = 0; id < 300; ++id)
        records.push_back({id, text(), text(), static_cast<int>(next() % 3)});

    using Pass = SortPass<Keyed>;
    // Builds a key pass that appends the member's bytes to the record's key string.
    auto key = [](std::string Keyed::*member) {
        return Pass::ByKey([member](const Keyed& r, std::string& k) { k += r.*member; });
    };
    // The reference comparator that std::stable_sort uses for the same member.
    auto less = [](std::string Keyed::*member) {
        return [member](const Keyed& a, const Keyed& b) { return a.*member < b.*member; };
    };
    // An ordinary comparator pass, so the third case mixes it with key passes.
    const Pass byGroup = [](const Keyed& a, const Keyed& b) { return a.group < b.group; };
    const std::vector<
        std::pair<std::vector<Pass>, std::vector<std::function<bool(const Keyed&, const Keyed&)>>>>
        cases = {
            {{key(&Keyed::second), key(&Keyed::first)},
             {less(&Keyed::second), less(&Keyed::first)}},
            {{key(&Keyed::first)}, {less(&Keyed::first)}},
            {{key(&Keyed::first), byGroup},
             {less(&Keyed::first),
              [](const Keyed& a, const Keyed& b) { return a.group < b.group; }}},
        };
    // Each case sorts a fresh copy with record 17 current, compares it with successive
    // std::stable_sort passes in the same order, and requires ID 17 to stay current.
    for (size_t c = 0; c < cases.size(); ++c) {
        RecordList<Keyed> list;
        for (const Keyed& r : records)
            list.Append(r);
        list.SetCurrent(17);
        list.StableSort(cases[c].first);
        std::vector<Keyed> expected = records;
        for (const auto& pass : cases[c].second)
            std::stable_sort(expected.begin(), expected.end(), pass);
        std::vector<int64_t> ids, expectedIds;
        for (size_t i = 0; i < expected.size(); ++i) {
            ids.push_back(list.At(static_cast<int>(i)).ID);
            expectedIds.push_back(expected[i].ID);
        }
        EXPECT_EQ(ids, expectedIds) << c;
        EXPECT_EQ(list.CurrentRecord()->ID, 17) << c;
    }
}

TEST_F(EngineTest, SaveKeepsModeAndEntriesWhenTheWriteFails)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();

    // NewRecord enters insert mode with the previous record still current and navigation disabled.
    form.NewRecord();
    EXPECT_EQ(form.Mode(), InsertMode);
    EXPECT_EQ(form.Records().Current(), 0) << "the previous record stays current";
    EXPECT_TRUE(form.buttons.Save);
    EXPECT_FALSE(form.buttons.First);

    // Invalid data stops the save before the write, so AfterSave is not called and insert mode
    // stays.
    form.valid = false;
    form.SaveRecord();
    EXPECT_EQ(form.Mode(), InsertMode);
    EXPECT_EQ(form.saves, 0);

    form.valid = true;
    // A failed write keeps insert mode, the list and Save, and sets the status text, yet AfterSave
    // is still called once.
    form.writeSucceeds = false;
    form.editedName = QStringLiteral("new");
    form.SaveRecord();
    EXPECT_EQ(form.Mode(), InsertMode);
    EXPECT_EQ(form.list.Count(), 3);
    EXPECT_EQ(form.status, QStringLiteral(" ..."));
    EXPECT_TRUE(form.buttons.Save);
    EXPECT_EQ(form.saves, 1);

    // The successful insert returns to browse, counts 4 records and places ID 99 at index 1, right
    // after record 0.
    form.writeSucceeds = true;
    form.SaveRecord();
    EXPECT_EQ(form.Mode(), BrowseMode);
    EXPECT_EQ(form.list.Count(), 4);
    EXPECT_EQ(form.count, 4);
    EXPECT_EQ(form.list.CurrentRecord()->ID, 99);
    EXPECT_EQ(form.Records().Current(), 1) << "placed after the record that was current";
}

// Cancelling a new record returns to browse on the record that was current (index 1) with exactly
// one redisplay.
TEST_F(EngineTest, CancelShowsTheStoredRecordAgain)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();
    form.NextRecord();
    form.NewRecord();
    const int displays = form.displays;
    form.CancelEdit();
    EXPECT_EQ(form.Mode(), BrowseMode);
    EXPECT_EQ(form.Records().Current(), 1);
    EXPECT_EQ(form.displays, displays + 1);
}

// Edit focuses the first field. Leaving for the list ends the edit without saving, selects the
// current row and drops the before image. The audit view locks navigation and loads audit records
// only once the LogChanges setting is on. Returning to the form makes the list's selected row
// current.
TEST_F(EngineTest, TabChangeEndsAnEditAndLocksNavigationOnTheAuditView)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();
    form.EditRecord();
    EXPECT_EQ(form.Mode(), EditMode);
    EXPECT_EQ(form.firstFieldFocus, 1);

    form.tab = ListTab;
    form.PanelTabChanged();
    EXPECT_EQ(form.Mode(), BrowseMode);
    EXPECT_FALSE(form.buttons.Save);
    EXPECT_EQ(form.focusedRow, 0);
    EXPECT_EQ(form.list.BeforeImage(), nullptr);

    form.tab = AuditTab;
    form.PanelTabChanged();
    EXPECT_TRUE(form.NavigationLocked());
    EXPECT_FALSE(form.buttons.Next);
    EXPECT_FALSE(form.buttons.Delete);
    EXPECT_EQ(form.auditLoads, 0) << "LogChanges is off";

    settings.LogChanges = 1;
    form.PanelTabChanged();
    EXPECT_EQ(form.auditLoads, 1);

    // Back on the form view the list's selected row becomes current.
    form.tab = FormTab;
    form.selectedRow = 2;
    form.PanelTabChanged();
    EXPECT_EQ(form.Records().Current(), 2);
    EXPECT_FALSE(form.NavigationLocked());
}

// Without a selection the double click stays on the list; with row 2 selected it shows the form
// tab with record 2 current in browse mode.
TEST_F(EngineTest, DoubleClickOpensTheSelectedRowOnTheFormView)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();
    form.tab = ListTab;
    form.selectedRow = -1;
    form.ListViewDoubleClick();
    EXPECT_EQ(form.tab, ListTab);

    form.selectedRow = 2;
    form.ListViewDoubleClick();
    EXPECT_EQ(form.tab, FormTab);
    EXPECT_EQ(form.Records().Current(), 2);
    EXPECT_EQ(form.Mode(), BrowseMode);
}

// The first save logs Name one→uno and reloads the audit records once. The next two saves leave
// logged at 1: with the setting off, and with a window without audit, UpdateRecord does not call
// LogChanges.
TEST_F(EngineTest, BeforeImageIsTakenAtEveryEditAndDroppedOnCancel)
{
    ScriptedForm form;
    form.stored = ThreeItems();
    form.LoadAndShow();

    // Taken also while LogChanges is off, so switching it on mid-edit compares with this edit.
    form.EditRecord();
    ASSERT_NE(form.list.BeforeImage(), nullptr);
    EXPECT_EQ(form.list.BeforeImage()->Name, QStringLiteral("one"));
    form.CancelEdit();
    EXPECT_EQ(form.list.BeforeImage(), nullptr);

    form.EditRecord();
    settings.LogChanges = 1;
    form.editedName = QStringLiteral("uno");
    form.SaveRecord();
    ASSERT_EQ(form.auditWrites.size(), 1u);
    EXPECT_EQ(form.auditWrites[0],
              (std::vector<ColumnChange>{
                  {QStringLiteral("Name"), QStringLiteral("one"), QStringLiteral("uno")}}));
    EXPECT_EQ(form.auditLoads, 1);

    // With LogChanges off an update logs nothing.
    settings.LogChanges = 0;
    form.EditRecord();
    form.editedName = QStringLiteral("eins");
    form.SaveRecord();
    EXPECT_EQ(form.logged, 1);

    // A window without audit never logs.
    settings.LogChanges = 1;
    form.auditWindow = false;
    form.EditRecord();
    form.editedName = QStringLiteral("un");
    form.SaveRecord();
    EXPECT_EQ(form.logged, 1);
}

// Columns are compared as exact strings: equal records give no change, a change of letter case
// alone counts, and changes come back in column order, Group first and Order last.
TEST(RecordFormAudit, ChangedColumnsComparesEachColumnExactly)
{
    const std::vector<AuditColumn<Item>> columns = {
        {QStringLiteral("Group"), [](const Item& i) { return QString::number(i.Group); }},
        {QStringLiteral("Name"), [](const Item& i) { return i.Name; }},
        {QStringLiteral("Order"), [](const Item& i) { return QString::number(i.Order); }},
    };
    const Item before{1, QStringLiteral("Alpha"), 3, 4};
    EXPECT_TRUE(ChangedColumns(before, before, columns).empty());

    const Item caseOnly{1, QStringLiteral("alpha"), 3, 4};
    EXPECT_EQ(ChangedColumns(before, caseOnly, columns),
              (std::vector<ColumnChange>{
                  {QStringLiteral("Name"), QStringLiteral("Alpha"), QStringLiteral("alpha")}}));

    const Item all{1, QStringLiteral("Beta"), 5, 0};
    const auto changes = ChangedColumns(before, all, columns);
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0],
              (ColumnChange{QStringLiteral("Group"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_EQ(changes[2].column, QStringLiteral("Order"));
}
