// The templates window driven through its controls on the offscreen platform, with the real
// person picker behind its upward call, over a database made by the program's own creation
// code.

#include "forms/form_templates.h"
#include "forms/template_records.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "main/form_select.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/record_window_contract.h"
#include "support/record_window_test.h"
#include "support/seed.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;
using TestSupport::Seed::Client;
using TestSupport::Seed::SessionType;
using TestSupport::Seed::Template;
using TestSupport::Seed::Therapist;

// Returns the text stored for a group and key in the current language, so expectations follow
// whichever language a test has chosen.
QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Status fields show their text after one leading blank, so the expected text gets the same blank.
QString Status(const char* key)
{
    return QStringLiteral(" ") + Text("Shared", key);
}

// Looks up a session type's ID by its description, passing the description as a bound value.
int64_t TypeId(const char* description)
{
    return QueryTestValue(QStringLiteral("select ID from Lookups where Description = ?"),
                          {DBLib::Value::Text(QLatin1String(description))})
        .toLongLong();
}

// Two English session types and a German one; Einzel shares order 1 with Single but belongs to the
// other language.
void AddSessionTypes()
{
    SessionType("Single").Order(1).Add();
    SessionType("Group").Order(2).Add();
    SessionType("Einzel").Language("DE").Order(1).Add();
}

// Describes the templates window to the shared record-window tests: how to open it, its table, how
// to seed record n, how to fill the form for record n, and which audited columns a change touches.
RecordWindowCase TemplatesContract()
{
    return {.number = Windows::Templates,
            .open = Templates::OpenForm_Templates,
            .table = QStringLiteral("Templates"),
            .prepare = AddSessionTypes,
            .seed =
                [](int n) {
                    Template(QStringLiteral("T%1").arg(n), TypeId("Single"))
                        .Description(QStringLiteral("about %1").arg(n))
                        .Duration(50)
                        .Set("Created_By", "seed")
                        .Add();
                },
            .fill =
                [](WindowDriver& driver, int n) {
                    // Odd n get Group and even n get Single; the duration is 10 * n, e.g. 30 for n
                    // = 3.
                    driver.Select("SessionTypeCombo", TypeId(n % 2 ? "Group" : "Single"));
                    driver.Type("NameField", QStringLiteral("Name %1").arg(n));
                    driver.Select("DurationCombo", 10 * n);
                    driver.Type("DescriptionEditor", QStringLiteral("Text %1").arg(n));
                },
            .changeAudited =
                [](WindowDriver& driver) {
                    driver.Select("SessionTypeCombo", TypeId("Group"));
                    driver.Select("DurationCombo", 60);
                    driver.Type("DescriptionEditor", QStringLiteral("Changed"));
                    // These are the audited column names the three changes above are expected to
                    // produce.
                    return QStringList{QStringLiteral("SessionTypeID"),
                                       QStringLiteral("DurationMinutes"),
                                       QStringLiteral("Description")};
                },
            .namedBy = {{QStringLiteral("SessionTypeCombo"), QStringLiteral("Lookups")}}};
}

class TemplatesWindowTest : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        // With client naming on, the people group is titled "Clients" rather than "Patients".
        settings.UseClientNaming = 1;
        // The person picker reached as the program's wiring reaches it.
        Upward::InstallPersonPicker(
            [](int kind, PersonReceiver receiver) {
                SelectPerson::OpenForm_Select(kind, std::move(receiver), QString(), nullptr,
                                              nullptr, nullptr);
            },
            SelectPerson::ReleaseTarget);
        AddSessionTypes();
        single = TypeId("Single");
        anna = Client("Anna", "Berg").Add();
        carl = Client("Carl", "Adler").Add();
        dora = Client("Dora", "Zorn").Add();
        tom = Therapist("Tom", "Grau").Add();
        eva = Therapist("Eva", "Ost").Add();
    }

    void TearDown() override
    {
        // Closes any person picker a test left open before the base teardown runs.
        picker.Close();
        RecordWindowTest::TearDown();
    }

    void Open() { OpenWindow(Templates::OpenForm_Templates, Windows::Templates); }

    // Add in the grid's group, then the person with that ID chosen in the real picker.
    void Pick(const char* kind, int64_t id)
    {
        // The button is named after the kind, e.g. "ClientAddButton".
        driver.Click(QLatin1String(kind) + QStringLiteral("AddButton"));
        picker.Attach(Windows::Find(Windows::PersonPicker));
        ASSERT_NE(picker.Window(), nullptr) << "the picker did not open";
        auto* grid = picker.Find<QTreeView>(QStringLiteral("PickerGrid"));
        // Makes current the row whose column 0 holds the ID; when no row matches, the current row
        // stays as it was.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toLongLong() == id)
                grid->setCurrentIndex(grid->model()->index(row, 0));
        picker.Click(QStringLiteral("SelectButton"));
        // The picker deletes itself later; running the deferred deletions here means the next Pick
        // cannot find the old picker through the registry.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void SelectGridRow(const char* grid, int row)
    {
        auto* tree = driver.Find<QTreeWidget>(QLatin1String(grid));
        tree->setCurrentItem(tree->topLevelItem(row));
    }

    void Fill(const QString& name, const QString& description)
    {
        driver.Select("SessionTypeCombo", single);
        driver.Type("NameField", name);
        driver.Type("DescriptionEditor", description);
    }

    // Returns the link rows as "TemplateID:PersonID" pairs joined by commas, in row ID order,
    // which is insertion order; with no rows the result compares equal to an empty string.
    static QString Links(const char* table, const char* column)
    {
        return QueryTestValue(QStringLiteral("select group_concat(TemplateID || ':' || %2, ',') "
                                             "from (select * from %1 order by ID)")
                                  .arg(QLatin1String(table), QLatin1String(column)));
    }

    WindowDriver picker{desktop};
    int64_t single = 0, anna = 0, carl = 0, dora = 0, tom = 0, eva = 0;
};

} // namespace

// Runs the shared record-window tests against the contract above.
TANDREVO_RECORD_WINDOW(Templates, TemplatesContract());

TEST(TemplateRecords, IDListsStartTextsAndTheUnusualTimeQuestion)
{
    // The IDs are trimmed and joined with "-", so " 31" becomes "31"; an empty list gives an empty
    // string.
    EXPECT_EQ(Templates::GridIDList({}), QString());
    EXPECT_EQ(
        Templates::GridIDList({QStringLiteral("12 "), QStringLiteral("5"), QStringLiteral(" 31")}),
        QStringLiteral("12-5-31"));

    struct StartCase {
        int64_t minutes;
        const char* text;
    };
    for (const StartCase& c :
         {StartCase{0, "0:00"}, {425, "7:05"}, {870, "14:30"}, {540, "9:00"}, {1435, "23:55"}})
        EXPECT_EQ(Templates::StartText(c.minutes), QLatin1String(c.text));

    struct TimeCase {
        int64_t hour, minute;
        bool asks;
    };
    // With the bounds 7 and 22, a start before 7:00 or at 23:00 and later is unusual, while 22:55
    // is not; 0:00 asks nothing, though 0:05 does.
    for (const TimeCase& c : {TimeCase{0, 0, false},
                              {0, 5, true},
                              {6, 55, true},
                              {7, 0, false},
                              {22, 55, false},
                              {23, 0, true}})
        EXPECT_EQ(Templates::IsUnusualStart(c.hour, c.minute, 7, 22), c.asks)
            << c.hour << ":" << c.minute;
}

TEST_F(TemplatesWindowTest, InsertWritesTheTemplateAndItsLinkRowsTogether)
{
    Open();
    EXPECT_EQ(driver.Text("HeadingLabel"), Text("Templates", "TemplateSession"));
    EXPECT_EQ(driver.Find<QGroupBox>("ClientGroup")->title(), Text("Shared", "Clients"));
    // Only the session types of the current language.
    EXPECT_EQ(driver.Find<QComboBox>("SessionTypeCombo")->count(), 2);
    // The durations run from 0 to 480 in steps of 10, giving 49 items, each right-aligned to three
    // characters, e.g. " 10".
    EXPECT_EQ(driver.Find<QComboBox>("DurationCombo")->count(), 49);
    EXPECT_EQ(driver.Find<QComboBox>("DurationCombo")->itemText(1), QStringLiteral(" 10"));
    // Before a record is shown, the time boxes have no current item.
    for (const char* box : {"DurationCombo", "HourCombo", "MinuteCombo"})
        EXPECT_EQ(driver.Find<QComboBox>(QLatin1String(box))->currentIndex(), -1) << box;

    driver.Click("NewButton");
    // A new record presets the duration to 0, shown as "  0".
    EXPECT_EQ(driver.Text("DurationCombo"), QStringLiteral("  0"));
    Fill(QStringLiteral("Monday"), QStringLiteral("Weekly group"));
    driver.Select("DurationCombo", 90);
    driver.Select("HourCombo", 9);
    driver.Select("MinuteCombo", 0);
    Pick("Client", dora);
    Pick("Client", anna);
    Pick("Therapist", tom);
    // The picker sorts the grid by name and refuses a person already in it.
    EXPECT_EQ(driver.Column(0, "ClientGrid"),
              (QStringList{QString::number(anna), QString::number(dora)}));
    // Picking a person who is already in the grid is refused with the InList message, and the grid
    // stays at two rows.
    Pick("Client", anna);
    EXPECT_EQ(driver.Boxes().back().text, Text("Select", "InList"));
    picker.Close();
    EXPECT_EQ(driver.Column(0, "ClientGrid").size(), 2);

    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    const QString id = QueryTestValue(QStringLiteral("select ID from Templates"));
    // 9:00 is stored as 540 = 9 * 60 minutes; Created_By is the current user, and the record is
    // active.
    EXPECT_EQ(QueryTestValue(QStringLiteral(
                  "select SessionTypeID || '|' || StartMinutes || '|' || DurationMinutes || '|' "
                  "|| Name || '|' || Description || '|' || Created_By || '|' || Is_Active "
                  "from Templates")),
              QStringLiteral("%1|540|90|Monday|Weekly group|tester|1").arg(single));
    // The client link rows follow the grid's order by name, Anna before Dora, not the order they
    // were picked in.
    EXPECT_EQ(Links("TemplateClients", "ClientID"),
              QStringLiteral("%1:%2,%1:%3").arg(id).arg(anna).arg(dora));
    EXPECT_EQ(Links("TemplateTherapists", "TherapistID"), QStringLiteral("%1:%2").arg(id).arg(tom));
    EXPECT_EQ(driver.Text("IDField"), id);
    // The list shows the start without a leading zero ("9:00"), while the hour box shows "09".
    EXPECT_EQ(driver.Column(2), QStringList{QStringLiteral("9:00")});
    EXPECT_EQ(driver.Column(3), QStringList{QStringLiteral("90")});
    EXPECT_EQ(driver.Text("HourCombo"), QStringLiteral("09"));
    EXPECT_EQ(driver.Column(1, "ClientGrid"),
              (QStringList{QStringLiteral("Anna"), QStringLiteral("Dora")}));

    // The same after reopening.
    driver.Close();
    Open();
    EXPECT_EQ(driver.Column(2), QStringList{QStringLiteral("9:00")});
    EXPECT_EQ(driver.Text("HourCombo") + driver.Text("MinuteCombo"), QStringLiteral("0900"));
    EXPECT_EQ(driver.Column(2, "ClientGrid"),
              (QStringList{QStringLiteral("Berg"), QStringLiteral("Zorn")}));
    EXPECT_EQ(driver.Column(2, "TherapistGrid"), QStringList{QStringLiteral("Grau")});
}

// The people's grid names them in its ID column as its group does, in either naming and
// language.
TEST_F(TemplatesWindowTest, TheClientGridsIDColumnNamesThePeopleAsItsGroupDoes)
{
    struct Case {
        const char* language;
        int64_t clientNaming;
        const char* group;
        const char* idColumn;
    };
    const Case cases[] = {
        {"EN", 1, "Clients", "Client ID"},
        {"EN", 0, "Patients", "Patient ID"},
        {"DE", 1, "Klienten", "Klienten ID"},
        {"DE", 0, "Patienten", "Patienten ID"},
    };
    // The window takes its group title and its ID column header from the language and naming in
    // force when it opens, so each case closes and reopens it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.clientNaming ? " clients" : " patients"));
        UseLanguage(c.language, 0);
        settings.UseClientNaming = c.clientNaming;
        Open();
        EXPECT_EQ(driver.Find<QGroupBox>("ClientGroup")->title(), QLatin1String(c.group));
        EXPECT_EQ(driver.Find<QTreeWidget>("ClientGrid")->headerItem()->text(0),
                  QLatin1String(c.idColumn));
        EXPECT_EQ(driver.Find<QTreeWidget>("TherapistGrid")->headerItem()->text(0),
                  Text("Shared", "TherapistID"));
        driver.Close();
    }
}

TEST_F(TemplatesWindowTest, AFailureAmongTheLinkRowsLeavesNothing)
{
    // The stored template that the failed saves must leave exactly as it was.
    Template(QStringLiteral("Kept"), single)
        .Description(QStringLiteral("d"))
        .Client(carl)
        .Therapist(eva)
        .Add();
    const QString before = TableSnapshot(QStringLiteral("Templates")) +
                           TableSnapshot(QStringLiteral("TemplateClients")) +
                           TableSnapshot(QStringLiteral("TemplateTherapists"));
    // The therapist rows come after the template and its client rows.
    ExecTestSQL(QStringLiteral("create trigger Refuse before insert on TemplateTherapists begin "
                               "select raise(abort, 'refused'); end"));
    Open();
    // Both a new record and an edit hit the refusing trigger; each time the three tables stay as
    // they were, the mode does not change and the picked client stays in the grid, so nothing the
    // user entered is lost.
    for (const char* button : {"NewButton", "EditButton"}) {
        driver.Click(QLatin1String(button));
        const QString mode = driver.Status(1);
        if (QLatin1String(button) == QLatin1String("NewButton"))
            Fill(QStringLiteral("Tuesday"), QStringLiteral("Pair"));
        Pick("Client", anna);
        Pick("Therapist", tom);
        const size_t boxes = driver.Boxes().size();
        driver.Click("SaveButton");
        // The failure shows at least two boxes.
        EXPECT_GE(driver.Boxes().size(), boxes + 2) << button;
        EXPECT_EQ(driver.Status(1), mode) << button;
        EXPECT_EQ(TableSnapshot(QStringLiteral("Templates")) +
                      TableSnapshot(QStringLiteral("TemplateClients")) +
                      TableSnapshot(QStringLiteral("TemplateTherapists")),
                  before)
            << button;
        EXPECT_EQ(driver.Text("RecordCountField"), QStringLiteral("1")) << button;
        EXPECT_TRUE(driver.Column(0, "ClientGrid").contains(QString::number(anna))) << button;
        driver.Click("CancelButton");
    }
    // After cancelling, the grid shows the stored client again.
    EXPECT_EQ(driver.Column(0, "ClientGrid"), QStringList{QString::number(carl)});
}

TEST_F(TemplatesWindowTest, EditReplacesTheLinkRowsAndAuditsTheIDLists)
{
    const int64_t id = Template(QStringLiteral("Friday"), single)
                           .Duration(50)
                           .Description(QStringLiteral("Before"))
                           .Client(anna)
                           .Client(dora)
                           .Therapist(tom)
                           .Add();
    // With change logging on, a save writes audit rows for the columns it changes.
    settings.LogChanges = 1;
    Open();
    const QString oldClients = QStringLiteral("%1-%2").arg(anna).arg(dora);
    EXPECT_EQ(driver.Column(0, "ClientGrid").join(QLatin1Char('-')), oldClients);

    // Remove with nothing selected asks for a selection; Remove and Add change only the grid.
    driver.Click("EditButton");
    // Nothing is selected, so Remove can only ask for a selection.
    driver.Find<QTreeWidget>("ClientGrid")->clearSelection();
    driver.Click("ClientRemoveButton");
    EXPECT_EQ(driver.Boxes().back().text, Text("Templates", "SelectFirst"));
    SelectGridRow("ClientGrid", 0);
    driver.Click("ClientRemoveButton");
    // Row 0 is Anna, so after removing her and adding Carl the list is Carl and Dora, Carl first
    // by name.
    Pick("Client", carl);
    driver.Select("DurationCombo", 60);
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    const QString newClients = QStringLiteral("%1-%2").arg(carl).arg(dora);
    EXPECT_EQ(Links("TemplateClients", "ClientID"),
              QStringLiteral("%1:%2,%1:%3").arg(id).arg(carl).arg(dora));
    EXPECT_EQ(Links("TemplateTherapists", "TherapistID"), QStringLiteral("%1:%2").arg(id).arg(tom));
    const QString audit = QStringLiteral(
        "select group_concat(C.ColumnName || ':' || L.OldContent || '>' || L.NewContent || ':' "
        "|| L.User, ';') from (select * from AuditLog order by ID) L join AuditColumns C on "
        "(L.AuditColumnID = C.ID) where L.DataRecordID = %1");
    // Only the changed values are audited: the duration, 50 to 60, and the client list as
    // dash-joined ID lists; the therapists did not change and get no row.
    EXPECT_EQ(QueryTestValue(audit.arg(id)),
              QStringLiteral("DurationMinutes:50>60:tester;AssignedClients:%1>%2:tester")
                  .arg(oldClients, newClients));

    // A second edit compares with the lists as last saved; removing the last persons deletes
    // all their rows.
    driver.Click("EditButton");
    // Removing row 0 twice empties the client grid and a third removal empties the therapist grid;
    // a further Remove on the empty grid gives NothingToDelete.
    for (const char* grid : {"ClientGrid", "ClientGrid", "TherapistGrid"}) {
        SelectGridRow(grid, 0);
        driver.Click(QLatin1String(grid) == QLatin1String("ClientGrid")
                         ? QStringLiteral("ClientRemoveButton")
                         : QStringLiteral("TherapistRemoveButton"));
    }
    driver.Click("TherapistRemoveButton");
    EXPECT_EQ(driver.Boxes().back().text, Text("Templates", "NothingToDelete"));
    driver.Click("SaveButton");
    EXPECT_EQ(Links("TemplateClients", "ClientID"), QString());
    EXPECT_EQ(Links("TemplateTherapists", "TherapistID"), QString());
    // The second edit's audit rows start from the lists as saved by the first edit and end empty;
    // the link tables hold no rows for the template.
    EXPECT_TRUE(
        QueryTestValue(audit.arg(id))
            .endsWith(QStringLiteral("AssignedClients:%1>:tester;AssignedTherapists:%2>:tester")
                          .arg(newClients)
                          .arg(tom)));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Templates")),
              QStringLiteral("1"));

    // Deleting the template takes its link rows along; its audit rows stay.
    Template(QStringLiteral("Other"), single).Client(anna).Therapist(eva).Add();
    driver.Click("EditButton");
    Pick("Client", anna);
    driver.Click("SaveButton");
    // Yes is queued for the delete question.
    driver.Answer(Platform::Answer::Yes);
    driver.Click("DeleteButton");
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(Name) from Templates")),
              QStringLiteral("Other"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from TemplateClients where "
                                            "TemplateID = %1")
                                 .arg(id)),
              QStringLiteral("0"));
    // The one row left is the other template's, and the deleted template's audit rows remain.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from TemplateClients")),
              QStringLiteral("1"));
    EXPECT_NE(QueryTestValue(audit.arg(id)), QString());
}

TEST_F(TemplatesWindowTest, QuotesAndSemicolonsAreStoredExactly)
{
    // A name and a description full of quotes, semicolons and a comment marker must be stored
    // unchanged, both on insert and on edit.
    const QString name = QStringLiteral("O'Brien; Monday");
    const QString description = QStringLiteral("it's 'quoted'; drop table Templates; --");
    Open();
    driver.Click("NewButton");
    Fill(name, description);
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Name from Templates")), name);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Description from Templates")), description);

    driver.Click("EditButton");
    driver.Type("NameField", name + QStringLiteral("'"));
    driver.Type("DescriptionEditor", QStringLiteral(";") + description);
    driver.Click("SaveButton");
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Name from Templates")),
              name + QStringLiteral("'"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Description from Templates")),
              QStringLiteral(";") + description);
}

TEST_F(TemplatesWindowTest, ASaveWritesTheWindowsPeopleNotWhatItsGridsShow)
{
    // The stored template has Anna alone and no therapists.
    const int64_t id = Template(QStringLiteral("Kept"), single)
                           .Description(QStringLiteral("d"))
                           .Client(anna)
                           .Add();
    const QString therapistsBefore = TableSnapshot(QStringLiteral("TemplateTherapists"));
    Open();
    driver.Click("EditButton");
    driver.Type("NameField", QStringLiteral("Changed"));
    Pick("Client", carl);
    // Rows changed and added behind the window's back reach nothing that is written.
    auto* grid = driver.Find<QTreeWidget>("ClientGrid");
    // Row 0's ID is overwritten and rows are added straight to both grids; the save still writes
    // Anna and Carl, the people the window itself holds, and leaves the therapist table as it was.
    grid->topLevelItem(0)->setText(0, QString::number(dora));
    new QTreeWidgetItem(grid, {QStringLiteral("1); delete from Templates; --"), QStringLiteral("x"),
                               QStringLiteral("y")});
    new QTreeWidgetItem(driver.Find<QTreeWidget>("TherapistGrid"),
                        {QString::number(tom), QStringLiteral("Tom"), QStringLiteral("Grau")});
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(Name) from Templates")),
              QStringLiteral("Changed"));
    EXPECT_EQ(Links("TemplateClients", "ClientID"),
              QStringLiteral("%1:%2,%1:%3").arg(id).arg(anna).arg(carl));
    EXPECT_EQ(TableSnapshot(QStringLiteral("TemplateTherapists")), therapistsBefore);
}

TEST_F(TemplatesWindowTest, PeopleThatCouldNotBeReadAreReadAgainBeforeAnEdit)
{
    Template(QStringLiteral("A"), single).Description(QStringLiteral("a")).Client(anna).Add();
    const int64_t id = Template(QStringLiteral("B"), single)
                           .Description(QStringLiteral("b"))
                           .Client(carl)
                           .Client(dora)
                           .Therapist(eva)
                           .Add();
    Open();
    // A short busy timeout makes reads against the locked file fail quickly instead of waiting.
    DBLib::SetBusyTimeout(50);
    // Counts the error boxes reported by LoadListIconFromExpression, the procedure that reads a
    // template's people.
    auto loadReports = [this] {
        int n = 0;
        for (const auto& box : driver.Boxes())
            n += box.icon == Platform::Icon::Error &&
                 box.text.contains(QStringLiteral("Procedure: LoadListIconFromExpression"));
        return n;
    };
    {
        // Another program holds the file while B is shown and while an edit is asked for.
        ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        // While the file is held, showing B fails to read its people twice, once per grid, and the
        // client grid stays empty; asking for an edit tries again, fails twice more and stays in
        // browse mode.
        driver.Click("NextButton");
        EXPECT_EQ(loadReports(), 2);
        EXPECT_EQ(driver.Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 0);
        driver.Click("EditButton");
        EXPECT_EQ(loadReports(), 4);
        EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    }
    DBLib::SetBusyTimeout(20000);
    // Readable again: the edit reads them first, and the save keeps them.
    driver.Click("EditButton");
    EXPECT_EQ(loadReports(), 4);
    EXPECT_EQ(driver.Status(1), Status("EditMode"));
    EXPECT_EQ(driver.Column(0, "ClientGrid").join(QLatin1Char('-')),
              QStringLiteral("%1-%2").arg(carl).arg(dora));
    driver.Type("NameField", QStringLiteral("B2"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ClientID) from (select * from "
                                            "TemplateClients where TemplateID = %1 order by ID)")
                                 .arg(id)),
              QStringLiteral("%1,%2").arg(carl).arg(dora));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(TherapistID) from "
                                            "TemplateTherapists where TemplateID = %1")
                                 .arg(id)),
              QString::number(eva));
}

TEST_F(TemplatesWindowTest, ValuesWithoutAnItemLeaveTheBoxesEmpty)
{
    // B's minute 3 has no item in the minute box, and C's duration 500 and start 1500 (25:00) have
    // no items at all, so those boxes are left empty rather than showing a wrong value.
    Template(QStringLiteral("A"), single).Duration(50).Start(9 * 60 + 30).Add();
    Template(QStringLiteral("B"), single).Duration(45).Start(7 * 60 + 3).Add();
    Template(QStringLiteral("C"), TypeId("Einzel")).Duration(500).Start(1500).Add();
    Open();
    EXPECT_EQ(driver.Text("DurationCombo") + "|" + driver.Text("HourCombo") + ":" +
                  driver.Text("MinuteCombo"),
              QStringLiteral(" 50|09:30"));
    driver.Click("NextButton");
    EXPECT_EQ(driver.Text("DurationCombo") + "|" + driver.Text("HourCombo") + ":" +
                  driver.Text("MinuteCombo"),
              QStringLiteral("|07:"));
    EXPECT_EQ(driver.Text("SessionTypeCombo"), QStringLiteral("Single"));
    driver.Click("NextButton");
    // Hour 25 has no item; the other language's session type is shown with its language.
    EXPECT_EQ(driver.Text("SessionTypeCombo") + "|" + driver.Text("DurationCombo") + "|" +
                  driver.Text("HourCombo") + ":" + driver.Text("MinuteCombo"),
              QStringLiteral("Einzel (DE)||:00"));
    // The list shows the stored values as they are, including 25:00 and 500.
    EXPECT_EQ(driver.Column(2), (QStringList{QStringLiteral("9:30"), QStringLiteral("7:03"),
                                             QStringLiteral("25:00")}));
    EXPECT_EQ(driver.Column(3),
              (QStringList{QStringLiteral("50"), QStringLiteral("45"), QStringLiteral("500")}));
}

TEST_F(TemplatesWindowTest, TheUnusualStartTimeQuestion)
{
    struct Case {
        int hour, minute;
        bool asks;
    };
    Open();
    int n = 0;
    // An hour of -1 leaves the time boxes unset, which saves StartMinutes as 0 without a question.
    for (const Case& c : {Case{-1, -1, false},
                          {0, 0, false},
                          {6, 55, true},
                          {23, 0, true},
                          {22, 55, false},
                          {7, 0, false}}) {
        const QString label = QStringLiteral("%1:%2").arg(c.hour).arg(c.minute);
        driver.Click("NewButton");
        Fill(QStringLiteral("T%1").arg(n++), QStringLiteral("start ") + label);
        if (c.hour >= 0) {
            driver.Select("HourCombo", c.hour);
            driver.Select("MinuteCombo", c.minute);
        }
        // The count of Confirm boxes is taken before the save, so only the questions this case
        // asks are counted.
        const size_t asked = driver.Boxes(Text("Shared", "Confirm")).size();
        const size_t shown = driver.Boxes().size();
        if (c.asks) {
            // No is answered first: exactly one box, the UnusualTime question, the window stays in
            // insert mode and nothing is stored; Yes is then queued for the second save.
            driver.Answer(Platform::Answer::No);
            driver.Click("SaveButton");
            // No: back in the form without a further message and nothing stored.
            EXPECT_EQ(driver.Boxes().size(), shown + 1) << label;
            EXPECT_EQ(driver.Boxes().back().text, Text("Shared", "UnusualTime")) << label;
            EXPECT_EQ(driver.Status(1), Status("InsertMode")) << label;
            EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Templates where "
                                                    "Description = ?"),
                                     {DBLib::Value::Text(QStringLiteral("start ") + label)}),
                      QStringLiteral("0"));
            driver.Answer(Platform::Answer::Yes);
        }
        driver.Click("SaveButton");
        EXPECT_EQ(driver.Boxes(Text("Shared", "Confirm")).size(), asked + (c.asks ? 2 : 0))
            << label;
        EXPECT_EQ(driver.Status(1), Status("BrowseMode")) << label;
        // The start is stored as hour * 60 + minute, e.g. 6:55 gives 415.
        EXPECT_EQ(QueryTestValue(QStringLiteral("select StartMinutes from Templates where "
                                                "Description = ?"),
                                 {DBLib::Value::Text(QStringLiteral("start ") + label)}),
                  QString::number(c.hour < 0 ? 0 : c.hour * 60 + c.minute))
            << label;
    }

    // The question comes before the mandatory fields.
    driver.Click("NewButton");
    // Only the hour is set (5, which is unusual), so the question comes first and the
    // missing-fields message, listing session type, name and description, comes after it.
    driver.Select("HourCombo", 5);
    driver.Answer(Platform::Answer::Yes);
    driver.Click("SaveButton");
    const auto boxes = driver.Boxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[boxes.size() - 2].text, Text("Shared", "UnusualTime"));
    EXPECT_EQ(boxes.back().text,
              Text("Shared", "MandatoryFields") + "\n\n - " + Text("Shared", "SessionType") +
                  "\n - " + Text("Shared", "Name") + "\n - " + Text("Shared", "Description") +
                  "\n\n" + Text("Shared", "CorrectEntries"));
}

// A second copy of the program deletes a client or a therapist picked into the grids while the
// template is typed (slipped in here as the save begins its write): the save finds it gone under
// the write lock, stores nothing and names who is gone and as what, so that no link row names a
// person who is gone. The person leaves the grid; the others stay.
TEST_F(TemplatesWindowTest, ASaveNamingAPersonDeletedMeanwhileStoresNothing)
{
    struct Case {
        std::vector<std::pair<const char*, int64_t>> gone;
        const char* told;
        QString lines;
        QStringList clients, therapists; // left in the grids, by ID
    };
    const QString a = QString::number(anna), d = QString::number(dora);
    const QString t = QString::number(tom), e = QString::number(eva);
    const Case cases[] = {
        {{{"Clients", dora}}, "GoneMeanwhileNotSaved", " - Client: Dora Zorn", {a}, {e, t}},
        {{{"Therapists", eva}}, "GoneMeanwhileNotSaved", " - Therapist: Eva Ost", {a, d}, {t}},
        {{{"Clients", dora}, {"Therapists", eva}},
         "GoneMeanwhileNotSavedMany",
         " - Client: Dora Zorn\n - Therapist: Eva Ost",
         {a},
         {t}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.toStdString());
        driver.Click("NewButton");
        Fill(QStringLiteral("Monday"), QStringLiteral("Weekly group"));
        Pick("Client", anna);
        Pick("Client", dora);
        Pick("Therapist", tom);
        Pick("Therapist", eva);
        // The callback runs just before the save's "begin immediate transaction" statement: it
        // copies each person into a Kept table and deletes them, as another program would.
        const TestSupport::BeforeStatement meanwhile(
            QStringLiteral("begin immediate transaction"), [&c] {
                for (const auto& [table, person] : c.gone)
                    ExecTestSQL(QStringLiteral("create table Kept%1 as select * from %1 where "
                                               "ID = %2; delete from %1 where ID = %2")
                                    .arg(QLatin1String(table))
                                    .arg(person));
            });
        // Boxes from the picks are forgotten, so exactly one box is expected from the save.
        driver.ForgetBoxes();
        driver.Click("SaveButton");
        EXPECT_TRUE(meanwhile.Looked());
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes().back().title, Text("Shared", "GoneMeanwhile"));
        // The message names each missing person on its own line; a single person uses
        // GoneMeanwhileNotSaved and two use GoneMeanwhileNotSavedMany.
        EXPECT_EQ(driver.Boxes().back().text, Text("Shared", c.told).arg(c.lines));
        EXPECT_EQ(driver.Status(1), Status("InsertMode"));
        EXPECT_EQ(driver.Column(0, "ClientGrid"), c.clients);
        EXPECT_EQ(driver.Column(0, "TherapistGrid"), c.therapists);
        EXPECT_EQ(driver.Text("NameField"), "Monday");
        for (const char* stored : {"Templates", "TemplateClients", "TemplateTherapists"})
            EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from %1").arg(stored)), "0")
                << stored;
        driver.Click("CancelButton");
        // The deleted people are put back from their Kept tables, so the next case can pick them
        // again.
        for (const auto& [table, person] : c.gone)
            ExecTestSQL(QStringLiteral("insert into %1 select * from Kept%1; drop table Kept%1")
                            .arg(QLatin1String(table)));
    }
}

TEST_F(TemplatesWindowTest, ThePickerOnlyServesTheRecordItWasOpenedFor)
{
    Template(QStringLiteral("A"), single).Description(QStringLiteral("a")).Client(anna).Add();
    Template(QStringLiteral("B"), single).Description(QStringLiteral("b")).Add();
    Open();
    // Opened during an edit of A: cancelling the edit closes it, so nothing reaches B.
    driver.Click("EditButton");
    driver.Click("ClientAddButton");
    EXPECT_TRUE(Windows::IsOpen(Windows::PersonPicker));
    // Cancelling the edit closes the picker, so the later edit of B finds no client that was meant
    // for A.
    driver.Click("CancelButton");
    EXPECT_FALSE(Windows::IsOpen(Windows::PersonPicker));
    driver.Click("NextButton");
    driver.Click("EditButton");
    EXPECT_EQ(driver.Column(0, "ClientGrid"), QStringList{});

    // A save ends it too, and so does closing the window.
    driver.Click("TherapistAddButton");
    EXPECT_TRUE(Windows::IsOpen(Windows::PersonPicker));
    // Saving closes an open person picker as well.
    driver.Click("SaveButton");
    EXPECT_FALSE(Windows::IsOpen(Windows::PersonPicker));
    driver.Click("EditButton");
    driver.Click("TherapistAddButton");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    driver.Close();
    EXPECT_FALSE(Windows::IsOpen(Windows::PersonPicker));
    // Closing the templates window closes the picker it opened, and no registered window is left.
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(TemplatesWindowTest, ClosingTellsAnOpenTemplatePicker)
{
    int told = 0;
    // Counts EventTemplatesChanged messages addressed to the template picker; the first close
    // happens with no picker registered, and nothing arrives.
    EventLoop::SetRoutes(
        {{EventLoop::EventTemplatesChanged, Windows::TemplatePicker, [&told] { ++told; }}});
    Open();
    driver.Close();
    QApplication::processEvents();
    EXPECT_EQ(told, 0);

    QWidget templatePicker;
    // A plain widget registered as the template picker is enough for the close to post the event,
    // which arrives once.
    Windows::Register(Windows::TemplatePicker, &templatePicker);
    Open();
    driver.Close();
    QApplication::processEvents();
    EXPECT_EQ(told, 1);
    // Unregistered before the local widget goes out of scope, so the registry does not keep it.
    Windows::Unregister(Windows::TemplatePicker);
}

// The list is in the order a person reads it, without regard to case, when the window opens
// and after a save alike.
TEST_F(TemplatesWindowTest, OneCaseBlindOrderAtOpeningAndAfterASave)
{
    // A case-blind order gives alpha, Beta, zeta; character-code order would put Beta first.
    for (const char* name : {"zeta", "Beta", "alpha"})
        Template(QLatin1String(name), single).Duration(50).Set("Created_By", "seed").Add();
    Open();
    ExpectOrderKeptBySave({"alpha", "Beta", "zeta"}, "DescriptionEditor",
                          QStringLiteral("Changed"));
}

// The time boxes take the numbers typed into them: 50 minutes though each item leads with a
// blank, the hour 9 as 09; 45, which the list of durations does not hold, is refused and never
// becomes 450.
TEST_F(TemplatesWindowTest, TheTimeBoxesTakeTheNumbersTyped)
{
    Open();
    // The window must be active for typed keys to reach the focused combo box.
    QApplication::setActiveWindow(driver.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.Window()));
    driver.Click("NewButton");
    Fill(QStringLiteral("Typed"), QStringLiteral("typed times"));
    auto* duration = driver.Find<QComboBox>("DurationCombo");
    duration->setFocus(Qt::TabFocusReason);
    // 45 is not among the durations, so the box falls back to "  0", keeps the focus and reports
    // 45 together with the range 0 to 480 and the step 10.
    QTest::keyClicks(duration, QStringLiteral("45"));
    QTest::keyClick(duration, Qt::Key_Tab);
    EXPECT_EQ(driver.Text("DurationCombo"), QStringLiteral("  0"));
    EXPECT_EQ(QApplication::focusWidget(), duration);
    EXPECT_EQ(driver.BoxTexts(),
              std::vector<QString>{Text("Shared", "NumberNotListedSteps")
                                       .arg(QStringLiteral("45"), QStringLiteral("0"),
                                            QStringLiteral("480"), QStringLiteral("10"))});
    // Typing 50 into the reset box and leaving it is accepted, and the focus moves on.
    QTest::keyClicks(duration, QStringLiteral("50"));
    QTest::keyClick(duration, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), duration);
    // Typing "9" selects the hour item "09", and "30" selects the minute item "30".
    for (const auto& [box, typed] : {std::pair{"HourCombo", "9"}, {"MinuteCombo", "30"}}) {
        auto* combo = driver.Find<QComboBox>(QLatin1String(box));
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(combo, QLatin1String(typed));
    }
    EXPECT_EQ(driver.Text("HourCombo") + ":" + driver.Text("MinuteCombo"), QStringLiteral("09:30"));
    driver.Click("SaveButton");
    EXPECT_EQ(driver.Status(1), Status("BrowseMode"));
    // 9:30 is stored as 570 = 9 * 60 + 30.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select DurationMinutes || '|' || StartMinutes from "
                                            "Templates where Name = 'Typed'")),
              QStringLiteral("50|570"));
    // Only the message about 45 was shown; the save itself brought up no box.
    EXPECT_EQ(driver.BoxTexts().size(), 1u);
}
