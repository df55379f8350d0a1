// The field-table kit with a small window of its own over the Lookups table: the flags of
// the table, the check box and the reference check before a delete.

#include "forms/record_table.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/window_driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace RecordForm;

struct LookupItem {
    int64_t ID = 0;
    int64_t LookupTypeID = 0;
    QString Description;
    int64_t DisplayOrder = 0;
    int64_t Is_Active = 0;
    QString Created_On, Created_By, Modified_On, Modified_By;
};
using R = LookupItem;

// The window number that the definition registers and that SetUp attaches the driver to. The death
// test uses TestWindow + 1 so that its copy of the definition does not share this number.
constexpr int TestWindow = 990;

// Its columns of the Lookups table, the audited ones as the file has them.
const Columns::Map<R>& ItemColumns()
{
    // The map is built once, on the first call, as a function-local static, so the definition's
    // columns pointer stays valid for the rest of the run. The last list names the map's audited
    // columns: Description and DisplayOrder, the same two fields the definition flags Audited. The
    // death test shows that a field flagged Audited outside this list stops the program.
    static const Columns::Map<R> map("Lookups",
                                     {{"LookupTypeID", &R::LookupTypeID},
                                      {"Description", &R::Description},
                                      {"DisplayOrder", &R::DisplayOrder},
                                      {"Is_Active", &R::Is_Active}},
                                     {"Description", "DisplayOrder"});
    return map;
}

// A four-field window: the whole of what it costs.
const Definition<R> Items = {.number = TestWindow,
                             .module = QStringLiteral("Lookups"),
                             .columns = &ItemColumns(),
                             .auditTable = QStringLiteral("lookups"),
                             .fields = {{.column = "ID",
                                         .member = &R::ID,
                                         .kind = LineEdit,
                                         .control = "IDField",
                                         .flags = ShownOnly,
                                         .at = {165, 50, 70, 25}},
                                        {.column = "LookupTypeID",
                                         .member = &R::LookupTypeID,
                                         .kind = LineEdit,
                                         .control = "TypeField",
                                         .flags = Mandatory,
                                         .label = {"Shared", "ID"},
                                         .at = {165, 100, 70, 25}},
                                        {.column = "Description",
                                         .member = &R::Description,
                                         .kind = LineEdit,
                                         .control = "DescriptionField",
                                         .flags = Audited | Mandatory | Propercase,
                                         .label = {"Shared", "Description"},
                                         .at = {165, 150, 300, 25},
                                         .labelAt = {20, 153, 130, 25}},
                                        {.column = "DisplayOrder",
                                         .member = &R::DisplayOrder,
                                         .kind = LineEdit,
                                         .control = "DisplayOrderField",
                                         .flags = Audited,
                                         .label = {"Shared", "DisplayOrder"},
                                         .at = {165, 200, 80, 25}},
                                        {.column = "Is_Active",
                                         .member = &R::Is_Active,
                                         .kind = CheckBox,
                                         .control = "ActiveCheck",
                                         .label = {"Shared", "Active"},
                                         .at = {165, 250, 150, 25}}},
                             .list = {{{"Shared", "ID"}, "", 60, "ID"},
                                      {{"Shared", "Description"}, "", -1, "Description"},
                                      {{"Shared", "DisplayOrder"}, " *", 100, "DisplayOrder"}},
                             .sort = {Ascending(&R::DisplayOrder)}};

// The Lookups window under test. It adds only the reference check that a delete consults.
class ItemsWindow final : public TableWindow<R> {
public:
    ItemsWindow() : TableWindow(Items) {}

protected:
    // A delete asks this first. It returns the first Phrases row whose CategoryID equals the
    // record's ID, or an empty optional when it finds none. In the fixture a phrase uses lookup 1
    // and nothing uses lookup 2, so the delete test is refused on the first record and succeeds on
    // the second.
    std::optional<Referrers::Referral> ReferredTo(int64_t connection, int64_t id) override
    {
        return Referrers::FirstOf(connection, {{"Phrases", "CategoryID", Referrers::Kind::Phrase}},
                                  id);
    }
};

// Each test starts from a window over exactly two lookups, with the driver attached to it: ID 1
// ('First', active, used by one phrase) and ID 2 ('Second', inactive).
class RecordTableTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Saves made through the window record this name in Created_By and Modified_By. Rows
        // inserted here by SQL read SYSTEM, so after one save a stored column reads, for example,
        // "SYSTEM|tester".
        testUser = QStringLiteral("tester");
        // Only this test's rows: the window lists the whole table.
        TestSupport::ExecTestSQL(QStringLiteral(
            "delete from Lookups; insert into Lookups (ID, LookupTypeID, Description, "
            "DisplayOrder, Is_Active) values (1, 1, 'First', 1, 1), (2, 1, 'Second', 2, 0); "
            "insert into Phrases (CategoryID, Name, Phrase) values (1, 'Uses', 'the first')"));
        // The window must be open before attaching. The assertion ends the test if no window
        // numbered TestWindow is found.
        Open<ItemsWindow>(Items);
        ASSERT_NE(driver.AttachWindow(TestWindow), nullptr);
    }
    void TearDown() override
    {
        // The window is closed before the base teardown, the reverse of the order in SetUp.
        driver.Close();
        DatabaseTest::TearDown();
    }
    // Joins a column's values over every row, in ID order, with '|'. With the two seeded rows and
    // DisplayOrder 7 saved on the second, Stored("DisplayOrder") gives "1|7".
    QString Stored(const QString& column)
    {
        return TestSupport::QueryTestValue(
            QStringLiteral("select group_concat(%1, '|') from (select %1 from Lookups order by ID)")
                .arg(column));
    }
    TestSupport::WindowDriver driver{desktop};
};

} // namespace

// On opening, the window shows the record with the lowest display order and disables the ShownOnly
// ID field. The check box reads "1" or "0". DescriptionField, which has a labelAt position, gets
// DescriptionLabel; TypeField has a label text but no labelAt, and it gets no TypeLabel.
TEST_F(RecordTableTest, TheTableGivesControlsLabelsAndTheirValues)
{
    EXPECT_EQ(driver.Text("IDField"), QStringLiteral("1"));
    EXPECT_FALSE(driver.Find("IDField")->isEnabled());
    EXPECT_EQ(driver.Text("DescriptionField"), QStringLiteral("First"));
    EXPECT_EQ(driver.Text("ActiveCheck"), QStringLiteral("1"));
    EXPECT_EQ(driver.Text("DescriptionLabel"), Languages::Language("Shared", "Description"));
    EXPECT_FALSE(driver.Has("TypeLabel"));
    // List column 1 holds Description (column 0 is ID), in the definition's ascending DisplayOrder
    // sort.
    EXPECT_EQ(driver.Column(1), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    driver.Click("NextButton");
    EXPECT_EQ(driver.Text("ActiveCheck"), QStringLiteral("0"));

    // The check box is written as 0 or 1; the first editable field takes the focus.
    driver.Click("EditButton");
    // The ID field is ShownOnly and disabled, so the focus goes to TypeField, the next field in
    // the definition.
    EXPECT_EQ(driver.Window()->focusWidget(), driver.Find("TypeField"));
    driver.Check("ActiveCheck", true);
    driver.Type("DisplayOrderField", QStringLiteral("7"));
    driver.Click("SaveButton");
    // The second record's check box was 0 before it was checked, so both rows now store 1.
    EXPECT_EQ(Stored("Is_Active"), QStringLiteral("1|1"));
    EXPECT_EQ(Stored("DisplayOrder"), QStringLiteral("1|7"));
    // Only the saved row takes the test user; the first row keeps SYSTEM from its insert.
    EXPECT_EQ(Stored("Modified_By"), QStringLiteral("SYSTEM|tester"));
}

// With PropercaseStrings on, a Propercase field is rewritten when it loses focus. The expectations
// call Lib::ProperCase themselves, so they hold whatever that function makes of the text.
TEST_F(RecordTableTest, ANameFieldIsTidiedWhenLeftWhileTheSettingIsOn)
{
    settings.PropercaseStrings = 1;
    driver.Click("NewButton");
    driver.Type("TypeField", QStringLiteral("1"));
    driver.Type("DescriptionField", QStringLiteral("third one"));
    auto* field = driver.Find<QLineEdit>("DescriptionField");
    QFocusEvent leave(QEvent::FocusOut);
    // The focus-out event is sent directly, so the tidying runs without any real change of focus.
    QApplication::sendEvent(field, &leave);
    EXPECT_EQ(field->text(), Lib::ProperCase(QStringLiteral("third one")));
    driver.Click("SaveButton");
    EXPECT_EQ(Stored("Description"),
              QStringLiteral("First|Second|") + Lib::ProperCase(QStringLiteral("third one")));
    // The new record is the third row by ID, and only it carries the test user.
    EXPECT_EQ(Stored("Created_By"), QStringLiteral("SYSTEM|SYSTEM|tester"));
}

// The audit log writes only the rows the map names: a field compared for it without one would
// be lost from the history unseen, so the window is refused at once.
TEST_F(RecordTableTest, AnAuditedFieldThatTheMapDoesNotAuditStopsTheProgram)
{
    // A copy of Items under the next window number, with LookupTypeID (fields[1]) also flagged
    // Audited, although the map does not list that column among its audited ones.
    static const Definition<R> typeAudited = [] {
        Definition<R> definition = Items;
        definition.number = TestWindow + 1;
        definition.fields[1].flags |= Audited;
        return definition;
    }();
    class TypeAuditedWindow final : public TableWindow<R> {
    public:
        TypeAuditedWindow() : TableWindow(typeAudited) {}
    };
    // The threadsafe style runs the dying statement in a fresh execution of the test binary rather
    // than a plain fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Constructing the window is enough: the check runs while TableWindow is built, and the
    // process must end with a message that names the column.
    EXPECT_DEATH(TypeAuditedWindow window, "LookupTypeID is not an audited name of its map");
}

TEST_F(RecordTableTest, ARecordThatIsReferredToIsNotDeleted)
{
    // Record 1 is current and a phrase uses it. The delete shows one RIViolation box with the
    // RINoDelete text, never asks the Confirm question, and both rows remain.
    driver.Click("DeleteButton");
    const auto refused = driver.Boxes(Languages::Language("Shared", "RIViolation"));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text, Languages::Language("Shared", "RINoDelete"));
    EXPECT_TRUE(driver.Boxes(Languages::Language("Shared", "Confirm")).empty());
    EXPECT_EQ(Stored("ID"), QStringLiteral("1|2"));

    driver.Click("NextButton");
    // Record 2 has no referrer. Yes is queued before the click, so the confirmation answers
    // itself, the row is removed, and the form falls back to record 1.
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_EQ(Stored("ID"), QStringLiteral("1"));
    EXPECT_EQ(driver.Text("IDField"), QStringLiteral("1"));
}

namespace {

// A list longer than the list view: its rows are made as they are shown.
class LongListTest : public TestSupport::DatabaseTest {
protected:
    // More rows than the list view can show at once, so the tests depend on rows being built as
    // they are shown and on scrolling.
    static constexpr int Rows = 400;

    void SetUp() override
    {
        // Seeds IDs 1 to 400 with a recursive CTE, each named 'Item n' with display order 10·n.
        // For example, zero-based row 349 is Item 350, with order 3500.
        DatabaseTest::SetUp();
        testUser = QStringLiteral("tester");
        // Item n has the display order 10 n, so the list begins in ID order.
        TestSupport::ExecTestSQL(
            QStringLiteral("delete from Lookups; with recursive n(i) as (select 1 union all "
                           "select i + 1 from n where i < %1) insert into Lookups (ID, "
                           "LookupTypeID, Description, DisplayOrder, Is_Active) select i, 1, "
                           "'Item ' || i, i * 10, 1 from n")
                .arg(Rows));
        Open<ItemsWindow>(Items);
        ASSERT_NE(driver.AttachWindow(TestWindow), nullptr);
    }
    void TearDown() override
    {
        driver.Close();
        DatabaseTest::TearDown();
    }
    // The selected row is on screen, not only selected.
    bool SelectedRowInSight()
    {
        auto* view = driver.Find<QAbstractItemView>(QStringLiteral("ListView"));
        const int row = driver.SelectedRow();
        // A row counts as in sight when the centre of its first cell lies inside the viewport. A
        // SelectedRow of -1 (nothing selected) counts as not in sight.
        return row >= 0 && view->viewport()->rect().contains(
                               view->visualRect(view->model()->index(row, 0)).center());
    }
    TestSupport::WindowDriver driver{desktop};
};

} // namespace

TEST_F(LongListTest, TheRowsFollowTheRecordsThroughASaveAndADelete)
{
    driver.ShowTab(ListTab);
    QStringList names = driver.Column(1);
    ASSERT_EQ(names.size(), Rows);
    EXPECT_EQ(names.back(), QStringLiteral("Item 400"));
    // Zero-based row 349 is item 350, whose order is 10 × 350 = 3500.
    EXPECT_EQ(driver.Column(2).at(349), QStringLiteral("3500"));

    // A record chosen far down the list is the one the form view shows.
    driver.DoubleClickRow(349);
    // Double-clicking a row switches to the form tab with that record current.
    EXPECT_EQ(driver.CurrentTab(), FormTab);
    EXPECT_EQ(driver.Text("IDField"), QStringLiteral("350"));

    // Saved with the smallest display order, it sorts to the top and stays current there.
    driver.Click("EditButton");
    // An order of 5 is below item 1's order of 10, so item 350 moves to row 0 and every earlier
    // item shifts down one place: row 350 then holds item 351.
    driver.Type("DisplayOrderField", QStringLiteral("5"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Text("IDField"), QStringLiteral("350"));
    driver.ShowTab(ListTab);
    names = driver.Column(1);
    ASSERT_EQ(names.size(), Rows);
    EXPECT_EQ(names.mid(0, 3), (QStringList{"Item 350", "Item 1", "Item 2"}));
    EXPECT_EQ(names.at(350), QStringLiteral("Item 351"));
    EXPECT_EQ(driver.SelectedRow(), 0);
    EXPECT_TRUE(SelectedRowInSight());

    // The last row deleted on the list view: its predecessor is current, selected and in sight.
    driver.ClickRow(Rows - 1);
    // Queued before the click so that the delete's confirmation is answered Yes.
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_EQ(TestSupport::QueryTestValue(QStringLiteral("select count(*) from Lookups")),
              QString::number(Rows - 1));
    names = driver.Column(1);
    ASSERT_EQ(names.size(), Rows - 1);
    EXPECT_EQ(names.back(), QStringLiteral("Item 399"));
    // Deleting index 399 leaves 399 rows, and the predecessor, item 399 at index 398, becomes the
    // selected row.
    EXPECT_EQ(driver.SelectedRow(), Rows - 2);
    EXPECT_TRUE(SelectedRowInSight());
    driver.ShowTab(FormTab);
    EXPECT_EQ(driver.Text("IDField"), QStringLiteral("399"));
}
