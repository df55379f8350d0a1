// The person picker (window 225) and the session's people: adding, removing, fees.
#include "mainwin_fixture.h"

#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/ui/windows.h"
#include "foundation/upward_calls.h"
#include "main/form_select.h"
#include "support/typed_fees.h"

#include <QAbstractItemModel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>

using namespace MainWindowTesting;

namespace {

// Fixture for the picker tests: it seeds one session type, three clients, one therapist and one
// session holding Bert at 5000 cents with Tom, so each session-form test starts with one row in
// the client grid and one in the therapist grid.
class PersonPickerTest : public MainWindowTest {
protected:
    // IDs returned by the seeds, kept so tests can compare grid columns, picker rows and stored
    // rows against them; they stay zero until SetUp runs.
    int64_t type = 0, anna = 0, bert = 0, annie = 0, tom = 0, session = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        type = Seed::SessionType("Individual").Order(1).Add();
        // Fees are in cents: 123450 shows as 1,234.50 and 5000 as 50.00. The lower-case "anna"
        // lets the sorting tests check that case is ignored, since she still comes before "Annie".
        anna = Seed::Client("anna", "Zeller").Fee1(123450).Add();
        bert = Seed::Client("Bert", "Adams").Fee1(5000).Add();
        annie = Seed::Client("Annie", "Berg").Add();
        tom = Seed::Therapist("Tom", "Wood").Add();
        // The session lists Bert at the same 5000 cents as his own fee and Tom as its therapist;
        // Annie and anna start outside it, so they can be added by a pick.
        session =
            Seed::Session("2020-03-01", 600, 650, type).Client(bert, 5000).Therapist(tom).Add();
    }
    // Each helper attaches the driver to the PersonPicker window before it looks at it, so it
    // works on whichever picker is open now; a picker closed and opened again is a new window.
    QTreeView* PickerGrid()
    {
        picker.AttachWindow(Windows::PersonPicker);
        return picker.Find<QTreeView>("PickerGrid");
    }
    QStringList PickerColumn(int column)
    {
        picker.AttachWindow(Windows::PersonPicker);
        return picker.Column(column, "PickerGrid");
    }
    // Makes the row current and presses Select, the path a user takes. The row is a position in
    // the picker's sorted list, not an ID, so callers that need one person look up the row by ID
    // first.
    void PickRow(int row)
    {
        picker.AttachWindow(Windows::PersonPicker);
        picker.SetCurrentRow(row, "PickerGrid");
        picker.Click("SelectButton");
    }
    // The session form's client grid in the main window, found through the fixture and not through
    // the picker driver.
    QTreeWidget* Clients() { return Find<QTreeWidget>("ClientGrid"); }
};

// For both values of NameSortOrder the picker sorts by the named column and marks it with one
// asterisk, the other name column with two. Sorting ignores case: in first-name order "anna" comes
// before "Annie" and "Bert".
TEST_F(PersonPickerTest, SortsByNameAfterNameSortOrderWithItsMarks)
{
    OpenMainWindow();
    for (int64_t order : {0, 1}) {
        settings.NameSortOrder = order;
        // Kind 1 opens the client list, as the title checked below shows. With no receiver, filter
        // or intake fields, a pick from this picker has nowhere to go.
        SelectPerson::OpenForm_Select(1, {}, {}, nullptr, nullptr, nullptr);
        ASSERT_NE(Picker(), nullptr);
        EXPECT_EQ(Picker()->windowTitle(), "Select a Client");
        EXPECT_EQ(Picker()->size(), QSize(550, 400));
        QAbstractItemModel* model = PickerGrid()->model();
        if (order == 0) {
            EXPECT_EQ(PickerColumn(1), (QStringList{"anna", "Annie", "Bert"}));
            EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "First name *");
            EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Last name **");
        } else {
            EXPECT_EQ(PickerColumn(2), (QStringList{"Adams", "Berg", "Zeller"}));
            EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "First name **");
            EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Last name *");
        }
        EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Client ID");
        EXPECT_EQ(PickerGrid()->columnWidth(0), 105);
        EXPECT_EQ(PickerGrid()->columnWidth(1), 210);
        EXPECT_TRUE(PickerGrid()->isColumnHidden(3));
        // The first row is current on opening, so Select works at once without a click.
        EXPECT_EQ(PickerGrid()->currentIndex().row(), 0);
        // While open the picker is the only registered window. Closing it unregisters it, which is
        // why Picker() then returns null.
        EXPECT_EQ(Windows::OpenCount(), 1);
        Picker()->close();
        EXPECT_EQ(Windows::OpenCount(), 0);
        EXPECT_EQ(Picker(), nullptr);
    }
}

// The picker's first column names its people as the naming setting does, in either language.
TEST_F(PersonPickerTest, TheIdColumnNamesClientsOrPatientsAsTheNamingSettingSays)
{
    OpenMainWindow();
    // Each case pairs a language and a UseClientNaming value with the heading expected over the ID
    // column. The therapist case shows that a therapist list keeps its own heading whatever the
    // client naming says.
    struct Case {
        const char* language;
        int64_t clientNaming;
        int kind;
        const char* heading;
    };
    const Case cases[] = {
        {"EN", 1, SelectPerson::Clients, "Client ID"},
        {"EN", 0, SelectPerson::Clients, "Patient ID"},
        {"DE", 1, SelectPerson::Clients, "Klienten ID"},
        {"DE", 0, SelectPerson::Clients, "Patienten ID"},
        {"DE", 0, SelectPerson::Therapists, "Therapeuten-ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.heading);
        // The language is switched before each opening, so the heading is read from a picker built
        // under that language.
        UseLanguage(c.language, 0);
        settings.UseClientNaming = c.clientNaming;
        SelectPerson::OpenForm_Select(c.kind, {}, {}, nullptr, nullptr, nullptr);
        ASSERT_NE(Picker(), nullptr);
        EXPECT_EQ(PickerGrid()->model()->headerData(0, Qt::Horizontal).toString(), c.heading);
        Picker()->close();
    }
}

// Names with umlauts stand with their base letter in the picker and in the session's grid, in
// the German program as in the English one: "Änne" with the A's, not after "Zeller".
TEST_F(PersonPickerTest, UmlautsSortWithTheirBaseLetter)
{
    // Seeded before the main window opens. The picker reads its rows from the database each time
    // it opens, so these two people are in every list below.
    const int64_t aenne = Seed::Client("Änne", "Ärger").Add();
    const int64_t ursula = Seed::Client("Ursula", "Özdemir").Add();
    OpenMainWindow();
    for (const char* language : {"DE", "EN"}) {
        SCOPED_TRACE(language);
        UseLanguage(language, 0);
        settings.NameSortOrder = 0;
        SelectPerson::OpenForm_Select(1, {}, {}, nullptr, nullptr, nullptr);
        // Compared by base letter, "Änne" reads as "anne", which falls between "anna" and "annie".
        // In the same way "Ärger" reads as "arger", between Adams and Berg, and "Özdemir" as
        // "ozdemir", between Berg and Zeller.
        EXPECT_EQ(PickerColumn(1), (QStringList{"anna", "Änne", "Annie", "Bert", "Ursula"}));
        Picker()->close();
        settings.NameSortOrder = 1;
        SelectPerson::OpenForm_Select(1, {}, {}, nullptr, nullptr, nullptr);
        EXPECT_EQ(PickerColumn(2), (QStringList{"Adams", "Ärger", "Berg", "Özdemir", "Zeller"}));
        Picker()->close();
    }
    // The second half adds Ursula, then Änne, to the session, which already holds Bert (Adams).
    // Each is found in the picker by ID because their sorted positions differ. In last-name order
    // the session grid must then read Adams, Ärger, Özdemir.
    settings.NameSortOrder = 1;
    Main::EditRecord();
    for (int64_t id : {ursula, aenne}) {
        Main::SelectClient();
        picker.AttachWindow(Windows::PersonPicker);
        const QStringList ids = picker.Column(0, "PickerGrid");
        // indexOf returns a qsizetype, so it is cast to the int row that PickRow takes.
        PickRow(static_cast<int>(ids.indexOf(QString::number(id))));
    }
    QStringList lastNames;
    for (const QStringList& row : Rows(Clients()))
        lastNames << row.at(2);
    EXPECT_EQ(lastNames, (QStringList{"Adams", "Ärger", "Özdemir"}));
}

TEST_F(PersonPickerTest, FilterOfTheIntakeReport)
{
    OpenMainWindow();
    // Each filter has three lines, ID, first name and last name, and the picker shows only the
    // people who match. Text matches without regard to case: "AN" finds anna and Annie, and "an"
    // with last name "ber" leaves only Annie Berg.
    struct Case {
        QString filter;
        QStringList firstNames;
    };
    // Blank values and surrounding spaces filter nothing. A non-numeric ID matches nobody. The
    // last case expects Bert from the second line "y:ber:rest", so lines count by their position,
    // not their key, and only the text up to the next colon filters.
    const std::vector<Case> cases = {
        {QStringLiteral("id:%1\nfirstname:\nlastname:\n").arg(bert), {"Bert"}},
        {"id:\nfirstname:AN\nlastname:\n", {"anna", "Annie"}},
        {"id:\nfirstname:an\nlastname:ber\n", {"Annie"}},
        {"  id:\nfirstname:\nlastname:  ", {"anna", "Annie", "Bert"}},
        {"id:x1\nfirstname:\nlastname:", {}},
        {"x:\ny:ber:rest\nz:", {"Bert"}},
    };
    for (const Case& c : cases) {
        // Each opening while a picker is already open replaces it, as the single count after the
        // loop shows.
        SelectPerson::OpenForm_Select(1, {}, c.filter, nullptr, nullptr, nullptr);
        EXPECT_EQ(PickerColumn(1), c.firstNames) << c.filter;
    }
    // A second opening replaced the first: one window counted.
    EXPECT_EQ(Windows::OpenCount(), 1);
    Picker()->close();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(PersonPickerTest, SelectIntoTheIntakeFieldsOnlyWhileThatWindowIsOpen)
{
    QLineEdit id, first, last;
    SelectPerson::OpenForm_Select(1, {}, "id:\nfirstname:bert\nlastname:", &id, &first, &last);
    // The filter leaves only Bert, so row 0 is Bert in both picks.
    PickRow(0); // the intake window is not open: nothing happens, the picker stays
    EXPECT_TRUE(id.text().isEmpty());
    ASSERT_NE(Picker(), nullptr);
    QWidget intake;
    // Registering any widget under IntakeReport is enough for the picker to treat the intake
    // window as open. The second pick then fills all three fields and closes the picker.
    Windows::Register(Windows::IntakeReport, &intake);
    PickRow(0);
    EXPECT_EQ(id.text(), QString::number(bert));
    EXPECT_EQ(first.text(), "Bert");
    EXPECT_EQ(last.text(), "Adams");
    EXPECT_EQ(Picker(), nullptr);
}

// The ClientsButton opens the client picker for the session under edit. Picking anna closes the
// picker and adds her with her own fee. The grid is sorted again after the add, so she stands
// above Bert, and the new row becomes current.
TEST_F(PersonPickerTest, AddsClientsAndTherapistsRefusesDuplicatesAndResorts)
{
    OpenMainWindow();
    Main::EditRecord();
    QTest::mouseClick(Find<QPushButton>("ClientsButton"), Qt::LeftButton);
    ASSERT_NE(Picker(), nullptr);
    PickRow(0); // anna Zeller, fee 1,234.50
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(Rows(Clients()),
              (std::vector<QStringList>{{QString::number(anna), "anna", "Zeller", "1,234.50"},
                                        {QString::number(bert), "Bert", "Adams", "50.00"}}));
    // The fee comes from the client's record into the form's entry as cents, not from the text
    // shown in the grid.
    EXPECT_EQ(Main::Form().clients.at(0).entry.FeeCents, 123450);
    EXPECT_EQ(Clients()->currentItem(), Clients()->topLevelItem(0));

    // The fake desktop logs every message box. Clearing it makes the size check below count only
    // this pick.
    desktop->boxes.clear();
    Main::SelectClient();
    // In first-name order the picker reads anna, Annie, Bert, so row 2 is Bert, who is already in
    // the session.
    PickRow(2); // Bert again
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Selection declined");
    EXPECT_EQ(desktop->boxes[0].text, "This record is already in the list.");
    // A declined pick leaves the picker open for another choice, and the grid keeps its two rows.
    EXPECT_NE(Picker(), nullptr);
    EXPECT_EQ(Clients()->topLevelItemCount(), 2);
    Picker()->close();

    // Seeded after the window opened. The therapist picker reads the database when it opens, so
    // Abe is listed, and as row 0 he comes before Tom.
    const int64_t zoe = Seed::Therapist("Abe", "Zorn").Add();
    Main::SelectTherapist();
    EXPECT_EQ(Picker()->windowTitle(), "Select a Therapist");
    picker.AttachWindow(Windows::PersonPicker);
    EXPECT_EQ(picker.Text("MaintenanceButton"), "Therapists");
    PickRow(0);
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{QString::number(zoe), "Abe", "Zorn"},
                                        {QString::number(tom), "Tom", "Wood"}}));
}

TEST_F(PersonPickerTest, ASelectionForAFormNoLongerEditingDoesNothing)
{
    OpenMainWindow();
    Main::EditRecord();
    Main::SelectClient();
    // CancelEdit runs with the picker still open. The pick that follows must leave the session
    // grid at its stored single row and the picker open.
    Main::CancelEdit(); // the form is back in browse mode while the picker is open
    PickRow(0);
    EXPECT_EQ(Clients()->topLevelItemCount(), 1);
    ASSERT_NE(Picker(), nullptr);
    Picker()->close();

    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(PersonPickerTest, TheChosenPersonIsHandedOnAsAValue)
{
    // The receiver's callback gets the chosen person as a PersonEntry and answers with a
    // PersonTaken. Added closes the picker. AlreadyListed and NotTaking keep it open and show the
    // matching message, which BoxTexts collects.
    struct Case {
        PersonTaken answer;
        bool pickerStays;
        std::vector<QString> boxes;
    };
    const std::vector<Case> cases = {
        {PersonTaken::Added, false, {}},
        {PersonTaken::AlreadyListed, true, {"This record is already in the list."}},
        {PersonTaken::NotTaking,
         true,
         {"Nothing was taken: the window you are choosing for is not in edit or insert mode. "
          "Start a new entry or an edit there first, then choose again."}},
    };
    // Only the address of owner is used: it names the receiver that this picker serves.
    const int owner = 0;
    for (const Case& c : cases) {
        std::vector<PersonEntry> handed;
        SelectPerson::OpenForm_Select(1,
                                      {&owner,
                                       [&](const PersonEntry& person) {
                                           handed.push_back(person);
                                           // The answer comes from the case, so the same pick is
                                           // seen under each of the three answers.
                                           return c.answer;
                                       }},
                                      {}, nullptr, nullptr, nullptr);
        desktop->boxes.clear();
        // anna's ID, names and 123450-cent fee must all arrive in the value handed on.
        PickRow(0); // anna Zeller, first fee 1,234.50
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0].ID, anna);
        EXPECT_EQ(handed[0].FirstName, "anna");
        EXPECT_EQ(handed[0].LastName, "Zeller");
        EXPECT_EQ(handed[0].FeeCents, 123450);
        EXPECT_EQ(Picker() != nullptr, c.pickerStays);
        EXPECT_EQ(picker.BoxTexts(), c.boxes);
        if (Picker())
            Picker()->close();
    }
    // Therapists come without a fee.
    std::vector<PersonEntry> handed;
    // Kind 0 is the therapist list. Tom's row is found by his ID, and the entry handed on carries
    // a fee of 0.
    SelectPerson::OpenForm_Select(0,
                                  {&owner,
                                   [&](const PersonEntry& person) {
                                       handed.push_back(person);
                                       return PersonTaken::Added;
                                   }},
                                  {}, nullptr, nullptr, nullptr);
    PickRow(static_cast<int>(PickerColumn(0).indexOf(QString::number(tom))));
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].ID, tom);
    EXPECT_EQ(handed[0].LastName, "Wood");
    EXPECT_EQ(handed[0].FeeCents, 0);
    // With the main window never opened, closing the picker through Added leaves no window
    // counted.
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(PersonPickerTest, AReleasedListGetsNothingMore)
{
    const int owner = 0, other = 0;
    int handed = 0;
    // One receiver serves every step below. Its count of calls must stay 0, because each picker is
    // released before anything is picked.
    const PersonReceiver receiver{&owner, [&handed](const PersonEntry&) {
                                      ++handed;
                                      return PersonTaken::Added;
                                  }};
    SelectPerson::OpenForm_Select(1, receiver, {}, nullptr, nullptr, nullptr);
    // Another list's release, or none, leaves the picker to this one.
    SelectPerson::ReleaseTarget(&other);
    SelectPerson::ReleaseTarget(nullptr);
    ASSERT_NE(Picker(), nullptr);
    SelectPerson::ReleaseTarget(&owner);
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(Windows::OpenCount(), 0);
    // Selecting after the release finds no picker and hands nothing on.
    SelectPerson::SelectRecord(); // too late: nothing is handed on
    EXPECT_EQ(handed, 0);

    // The same through the upward call a record window uses.
    Upward::InstallPersonPicker(
        [](int kind, PersonReceiver r) {
            SelectPerson::OpenForm_Select(kind, std::move(r), {}, nullptr, nullptr, nullptr);
        },
        SelectPerson::ReleaseTarget);
    Upward::PickPerson(1, receiver);
    ASSERT_NE(Picker(), nullptr);
    Upward::ReleasePersonTarget(&owner);
    EXPECT_EQ(Picker(), nullptr);
    // Installing empty functions removes both hooks again.
    Upward::InstallPersonPicker({}, {});
    EXPECT_EQ(handed, 0);

    // The session form: once its edit ends the picker hands it nothing, and it takes nobody.
    OpenMainWindow();
    Main::EditRecord();
    Main::SelectClient();
    Main::CancelEdit();
    // The pick comes after CancelEdit, so the form's own list stays at Bert alone, and its grid
    // too.
    PickRow(0);
    EXPECT_EQ(Main::Form().clients.size(), 1u);
    EXPECT_EQ(Clients()->topLevelItemCount(), 1);
    Picker()->close();
}

TEST_F(PersonPickerTest, ASaveTakesThePeopleFromTheFormNotFromItsGrids)
{
    OpenMainWindow();
    Main::EditRecord();
    // After anna's pick the form holds anna and Bert. Everything below changes only the grids.
    Main::SelectClient();
    PickRow(0); // anna Zeller, first fee 1,234.50
    ASSERT_EQ(Main::Form().clients.size(), 2u);
    // The grids changed behind the form's back: another ID, name and fee, a row too many, and
    // no therapist at all.
    Clients()->topLevelItem(0)->setText(0, QString::number(annie));
    Clients()->topLevelItem(0)->setText(1, "Mallory");
    Clients()->topLevelItem(1)->setText(3, "9.99");
    // A fourth row whose ID column holds SQL text instead of a number. The stored rows checked
    // below show that the save never read it.
    new QTreeWidgetItem(Clients(), {"1); delete from Sessions; --", "x", "y", "1.00"});
    Find<QTreeWidget>("TherapistGrid")->clear();
    // Notes are filled so the save raises no question about empty notes, as the empty box log
    // after it confirms.
    Find<QTextEdit>("NotesEditor")->setPlainText("notes");
    desktop->boxes.clear();
    Main::SaveRecord();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // The ordered subquery makes group_concat list the stored rows by client ID as "id:cents",
    // separated by commas. The expected value is anna at 123450 and Bert at 5000, as the form
    // holds them, not the grid's 9.99 or the extra row.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select group_concat(ClientID || ':' || FeeCents) from (select * "
                                 "from SessionClients where SessionID = %1 order by ClientID)")
                      .arg(session)),
              QStringLiteral("%1:%2,%3:%4").arg(anna).arg(123450).arg(bert).arg(5000));
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select group_concat(TherapistID) from SessionTherapists where "
                                 "SessionID = %1")
                      .arg(session)),
              QString::number(tom));
    // The session's Clients text joins "first last" names with ", " in the form's order.
    EXPECT_EQ(Main::CurrentSession()->Clients, "anna Zeller, Bert Adams");
    // Shown again, the session has the people as saved.
    Main::DisplayRecord();
    EXPECT_EQ(Rows(Clients()),
              (std::vector<QStringList>{{QString::number(anna), "anna", "Zeller", "1,234.50"},
                                        {QString::number(bert), "Bert", "Adams", "50.00"}}));
}

TEST_F(PersonPickerTest, AListThatCannotBeReadToTheEndIsReported)
{
    // The connection stays open with the schema read, so only reading the rows can fail.
    DBLib::SetBusyTimeout(50);
    OpenDatabase();
    // Counted before any lock is taken: the connection works and holds the three seeded clients.
    ASSERT_EQ(DBLib::RecordCount(DBLib::MainConnection, "select count(*) from Clients"), 3);
    for (int kind : {SelectPerson::Clients, SelectPerson::Therapists}) {
        desktop->boxes.clear();
        {
            // The exclusive hold lasts only for this block, so only the picker's loading of its
            // rows runs while the file is locked.
            TestSupport::ExclusiveHolder other(databaseFile);
            ASSERT_TRUE(other.IsHeld());
            SelectPerson::OpenForm_Select(kind, {}, {}, nullptr, nullptr, nullptr);
        }
        // Each kind reports exactly one error box. It carries the query error and names
        // LoadGridFromDatabase.
        ASSERT_EQ(desktop->boxes.size(), 1u) << kind;
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
        EXPECT_TRUE(desktop->boxes[0].text.contains("Error executing DB query: "))
            << desktop->boxes[0].text;
        EXPECT_TRUE(desktop->boxes[0].text.contains("Procedure: LoadGridFromDatabase"))
            << desktop->boxes[0].text;
        // The picker stays usable with what it could read: here nobody.
        ASSERT_NE(Picker(), nullptr);
        EXPECT_EQ(PickerGrid()->model()->rowCount(), 0);
        Picker()->close();
    }
    // The long timeout is restored. Once the hold is gone, the same opening reads all three
    // clients without a message.
    DBLib::SetBusyTimeout(20000);
    desktop->boxes.clear();
    SelectPerson::OpenForm_Select(SelectPerson::Clients, {}, {}, nullptr, nullptr, nullptr);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(PickerGrid()->model()->rowCount(), 3);
    Picker()->close();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(PersonPickerTest, PatientWordingAndMaintenanceButton)
{
    // With UseClientNaming at 0 the title and the maintenance button use the patient wording; the
    // main window is never opened here.
    settings.UseClientNaming = 0;
    SelectPerson::OpenForm_Select(1, {}, {}, nullptr, nullptr, nullptr);
    EXPECT_EQ(Picker()->windowTitle(), "Select a Patient");
    picker.AttachWindow(Windows::PersonPicker);
    auto* maintenance = picker.Find<QPushButton>("MaintenanceButton");
    EXPECT_EQ(maintenance->text(), "Patients");
    EXPECT_EQ(maintenance->toolTip(), "Maintain patients");
    // The maintenance button closes the picker and opens the clients window in its place.
    QTest::mouseClick(maintenance, Qt::LeftButton);
    EXPECT_EQ(Picker(), nullptr);
    // The picker made way for the clients window, which alone is counted.
    QWidget* clients = Windows::Find(Windows::Clients);
    ASSERT_NE(clients, nullptr);
    EXPECT_EQ(Windows::OpenCount(), 1);
    clients->close();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(PersonPickerTest, RemovingAPerson)
{
    OpenMainWindow();
    Main::EditRecord();
    QTreeWidget* therapists = Find<QTreeWidget>("TherapistGrid");
    // With no row selected, removal only shows the message and asks nothing.
    therapists->clearSelection();
    Main::RemoveTherapistFromSession();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text,
              "A row must be highlighted/selected before it can be deleted.");
    SelectRow(therapists, 0);
    // A No to the confirmation keeps Tom. The question joins its text and the person's first and
    // last name with a CR LF.
    desktop->answers = {Platform::Answer::No};
    Main::RemoveTherapistFromSession();
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[1].title, "Confirmation request");
    EXPECT_EQ(desktop->boxes[1].text, "Do you want to remove this record?\r\nTom Wood");
    EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::None);
    EXPECT_EQ(therapists->topLevelItemCount(), 1);
    // A Yes removes the row from the grid. The client grid is then emptied the same way.
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveTherapistFromSession();
    EXPECT_EQ(therapists->topLevelItemCount(), 0);

    SelectRow(Clients(), 0);
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveClientFromSession();
    EXPECT_EQ(Clients()->topLevelItemCount(), 0);
    // Cancel brings the stored people back.
    Main::CancelEdit();
    EXPECT_EQ(Clients()->topLevelItemCount(), 1);
    EXPECT_EQ(therapists->topLevelItemCount(), 1);
    // In browse mode nothing is removed.
    SelectRow(Clients(), 0);
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveClientFromSession();
    EXPECT_EQ(Clients()->topLevelItemCount(), 1);
}

TEST_F(PersonPickerTest, FeeDialog)
{
    struct Case {
        // Each entry answers one ask of the fee box in turn. The shown text is what the grid shows
        // afterwards and cents what the form then holds.
        std::vector<QString> inputs; // answers of the input box; "<cancel>" cancels
        std::vector<Platform::Answer> answers;
        bool comma;
        QString shown;
        int64_t cents;
        std::vector<QString> boxes;
    };
    // With comma set, "," is the decimal mark and "." groups thousands, so "1.234,5" reads as
    // 123450 cents. A cancel or blank input keeps the stored 5000. The limit is 99999999 cents,
    // either way it is written, and "0" asks about waiving and takes 0 after a Yes.
    const std::vector<Case> cases = {
        {{"45"}, {}, false, "45.00", 4500, {}},
        // Shown in the marks of the setting, as every fee of the grid.
        {{"12,50"}, {}, true, "12,50", 1250, {}},
        {{"1.234,5"}, {}, true, "1.234,50", 123450, {}},
        {{"<cancel>"}, {}, false, "50.00", 5000, {}},
        {{"   "}, {}, false, "50.00", 5000, {}},
        // Refused with the text kept: a negative fee and one beyond 999,999.99.
        {{"-5", "<cancel>"}, {}, false, "50.00", 5000, {"Fee must be an amount of 0 or more"}},
        {{"-0,01", "45"}, {}, true, "45,00", 4500, {"Fee must be an amount of 0 or more"}},
        {{"1000000", "<cancel>"}, {}, false, "50.00", 5000, {"Fee cannot be more than 999,999.99"}},
        {{"1.000.000,00", "<cancel>"},
         {},
         true,
         "50,00",
         5000,
         {"Fee cannot be more than 999.999,99"}},
        {{"999,999.99"}, {}, false, "999,999.99", 99999999, {}},
        {{"999.999,99"}, {}, true, "999.999,99", 99999999, {}},
        {{"0"},
         {Platform::Answer::Yes},
         false,
         "0.00",
         0,
         {"Do you really want to waive the fee?"}},
        // Not an amount: refused and asked again with the text kept.
        {{"12x", "12.5"}, {}, false, "12.50", 1250, {"Fee must be an amount, such as 1,234.50"}},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        // CancelEdit then EditRecord reloads the stored 5000-cent fee for each case, so a fee
        // changed by one case never carries into the next.
        settings.DecimalSeparator = c.comma ? 1 : 0;
        Main::CancelEdit();
        Main::EditRecord();
        SelectRow(Clients(), 0);
        desktop->boxes.clear();
        desktop->inputs.clear();
        desktop->inputAnswers.clear();
        for (const QString& input : c.inputs)
            desktop->inputAnswers.push_back({input != "<cancel>", input});
        // Yes/no answers for the waiver question; cases without a zero fee leave it empty.
        desktop->answers = {c.answers.begin(), c.answers.end()};
        Main::ChangeClientFee();
        ASSERT_FALSE(desktop->inputs.empty());
        EXPECT_EQ(desktop->inputs[0].title, "Input request");
        EXPECT_EQ(desktop->inputs[0].prompt, "Enter the new fee");
        // The amount offered in the marks of the setting.
        EXPECT_EQ(desktop->inputs[0].defaultText, c.comma ? "0,00" : "0.00");
        // One ask per scripted answer: each refusal asks again, and the last answer ends the
        // dialog.
        EXPECT_EQ(desktop->inputs.size(), c.inputs.size());
        if (c.inputs.size() > 1) {
            // A refused fee is offered again as the text that was typed, not as "0.00".
            EXPECT_EQ(desktop->inputs[1].defaultText, c.inputs[0]);
        }
        EXPECT_EQ(Clients()->topLevelItem(0)->text(3), c.shown) << c.inputs[0];
        EXPECT_EQ(Main::Form().clients.at(0).entry.FeeCents, c.cents) << c.inputs[0];
        EXPECT_EQ(picker.BoxTexts(), c.boxes) << c.inputs[0];
    }
    // No row selected.
    Clients()->clearSelection();
    desktop->boxes.clear();
    desktop->inputs.clear();
    Main::ChangeClientFee();
    EXPECT_TRUE(desktop->inputs.empty());
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text,
              "A row must be highlighted/selected before its fee can be changed.");
}

// The grid's "Change fee", chosen with the mouse from its context menu under the comma setting,
// offers the amount with a comma; the fee typed reaches the file when the session is saved.
TEST_F(PersonPickerTest, ChangeFeeFromTheMenuOffersTheAmountInTheSettingsMarks)
{
    // The comma setting is made before the window opens, so the grid and its menu are built under
    // it.
    settings.DecimalSeparator = 1;
    OpenMainWindow();
    // The window is shown and made active so the mouse events below reach the grid as real input.
    Main::Ui().window->show();
    QApplication::setActiveWindow(Main::Ui().window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main::Ui().window));
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    QTreeWidget* grid = Clients();
    const QPoint row = grid->visualItemRect(grid->topLevelItem(0)).center();
    // The left click selects the first row, so the fee change applies to Bert.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, row);
    // A right click as a window system delivers it: press, the menu's request, release.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, row);
    QContextMenuEvent request(QContextMenuEvent::Mouse, row, grid->viewport()->mapToGlobal(row));
    QApplication::sendEvent(grid->viewport(), &request);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, row);
    QMenu* menu = Main::Ui().ClientGridMenu;
    ASSERT_TRUE(menu->isVisible());
    QAction* changeFee = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "Change fee")
            changeFee = action;
    ASSERT_NE(changeFee, nullptr);
    desktop->inputAnswers = {{true, QStringLiteral("12,5")}};
    // processEvents lets the triggered action run before its results are checked.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(changeFee).center());
    QApplication::processEvents();
    ASSERT_EQ(desktop->inputs.size(), 1u);
    EXPECT_EQ(desktop->inputs[0].defaultText, "0,00");
    // The typed "12,5" is shown as "12,50", in the comma marks of the setting.
    EXPECT_EQ(grid->topLevelItem(0)->text(3), "12,50");
    // The Yes answers the save's question about empty notes, so the session is saved without them.
    desktop->answers = {Platform::Answer::Yes}; // saved without notes
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // The stored fee is 1250 cents, so the typed comma amount reached the file as cents.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select FeeCents from SessionClients where SessionID = %1 and "
                                 "ClientID = %2")
                      .arg(session)
                      .arg(bert)),
              "1250");
}

// The fee box takes or refuses each typed fee as the clients window and the invoice line
// editor do; a refused fee is asked for again with the text kept.
TEST_F(PersonPickerTest, TheFeeBoxReadsATypedFeeAsEveryFeeEntryDoes)
{
    OpenMainWindow();
    // Each shared case gives the typed text, the separator setting, the accepted cents if it is
    // taken, and the refusal text if it is not.
    for (const TestSupport::TypedFee& c : TestSupport::TypedFees()) {
        SCOPED_TRACE(std::string(c.typed) + " with separator " + std::to_string(c.separator));
        settings.DecimalSeparator = c.separator;
        Main::CancelEdit();
        Main::EditRecord();
        SelectRow(Clients(), 0);
        const int64_t before = Main::Form().clients.at(0).entry.FeeCents;
        desktop->boxes.clear();
        desktop->inputs.clear();
        // The typed text is answered first, then a cancel. A taken fee ends the dialog after one
        // ask; a refused one asks a second time and is then cancelled.
        desktop->inputAnswers = {{true, QString::fromLatin1(c.typed)}, {false, QString()}};
        Main::ChangeClientFee();
        if (c.cents) {
            EXPECT_EQ(desktop->inputs.size(), 1u);
            EXPECT_TRUE(picker.BoxTexts().empty());
            EXPECT_EQ(Main::Form().clients.at(0).entry.FeeCents, *c.cents);
            // In the marks of the setting, as the grid shows every fee.
            EXPECT_EQ(Clients()->topLevelItem(0)->text(3), Lib::FormatCents(*c.cents));
            continue;
        }
        ASSERT_EQ(desktop->inputs.size(), 2u);
        EXPECT_EQ(desktop->inputs[1].defaultText, QString::fromLatin1(c.typed));
        EXPECT_EQ(picker.BoxTexts(), std::vector<QString>{QString::fromUtf8(c.refusal)});
        // After a refusal and the cancel, the form keeps the fee it had before the dialog.
        EXPECT_EQ(Main::Form().clients.at(0).entry.FeeCents, before);
    }

    // The refusals in German.
    UseLanguage("DE", 1);
    // Each German case is refused and then cancelled, so only its refusal text is checked.
    const std::pair<const char*, const char*> german[] = {
        {"12,5x", "Die Gebühr muss ein Betrag sein, etwa 1.234,50"},
        {"-1", "Die Gebühr muss ein Betrag von 0 oder mehr sein"},
        {"1.000.000", "Die Gebühr darf nicht mehr als 999.999,99 betragen"},
        {"12,345", "Die Gebühr darf nicht mehr als zwei Nachkommastellen haben"},
    };
    for (const auto& [typed, refusal] : german) {
        desktop->boxes.clear();
        desktop->inputAnswers = {{true, QString::fromLatin1(typed)}, {false, QString()}};
        Main::ChangeClientFee();
        EXPECT_EQ(picker.BoxTexts(), std::vector<QString>{QString::fromUtf8(refusal)}) << typed;
    }
}

} // namespace

// A person chosen for a form that no longer takes one is not dropped without a word; the
// picker stays for an edit begun now.
TEST_F(PersonPickerTest, AChoiceTheFormCannotTakeIsToldAndTakenOnceItEdits)
{
    OpenMainWindow();
    // Starts an edit, opens the client picker, cancels the edit and then picks anna, so the pick
    // reaches a form in browse mode.
    const auto pickAfterCancel = [this] {
        Main::EditRecord();
        Main::SelectClient();
        Main::CancelEdit();
        desktop->boxes.clear();
        PickRow(0);
    };
    pickAfterCancel();
    // The refusal is shown in an Information box with the text of the NotTaking answer, and the
    // picker stays open.
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");
    EXPECT_EQ(desktop->boxes[0].text,
              "Nothing was taken: the window you are choosing for is not in edit or insert mode. "
              "Start a new entry or an edit there first, then choose again.");
    ASSERT_NE(Picker(), nullptr);
    // With an edit started again, the same pick adds anna without a message and closes the picker,
    // giving the session grid two rows.
    Main::EditRecord();
    desktop->boxes.clear();
    PickRow(0);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Picker(), nullptr);
    EXPECT_EQ(Clients()->topLevelItemCount(), 2);
    Main::CancelEdit();

    // The Yes answers the question that the switch to German asks. The refusal is then shown in
    // German.
    desktop->answers = {Platform::Answer::Yes};
    Main::MenuGerman();
    pickAfterCancel();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.startsWith("Es wurde nichts übernommen"));
    ASSERT_NE(Picker(), nullptr);
    Picker()->close();
}
