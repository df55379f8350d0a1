// The session form and the session list on a real database: loading, display, navigation,
// modes, sorting and the refresh receivers.
#include "mainwin_fixture.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/settings_loader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

using namespace MainWindowTesting;

namespace {

// Fixture whose fields keep the IDs returned by the seeding helpers, so each test can compare what
// the window loaded with known rows; every field stays 0 until AddThreeSessions or the test itself
// sets it.
class MainSessionTest : public MainWindowTest {
protected:
    // Session type shared by every seeded session; NewWithTheSoleTherapist sets only this field.
    int64_t type = 0;
    // Client IDs; bert's lower-case first name still sorts between Anna and Carl in the sort test,
    // which shows that the name order ignores case.
    int64_t anna = 0, carl = 0, bert = 0;
    int64_t tom = 0, ann = 0;
    // Session IDs named by date order, not by insertion order: second is inserted first and so has
    // the lowest of the three IDs.
    int64_t first = 0, second = 0, third = 0;

    // Seeds three sessions on three consecutive dates with one type, three clients and two
    // therapists; fees are in cents, so 12345 appears as 123.45 in the client grid.
    void AddThreeSessions()
    {
        type = Seed::SessionType("Individual").Order(1).Add();
        anna = Seed::Client("Anna", "Zeller").Fee1(12345).Add();
        carl = Seed::Client("Carl", "Dahl").Fee1(8000).Add();
        bert = Seed::Client("bert", "Adams").Fee1(5000).Add();
        tom = Seed::Therapist("Tom", "Wood").Add();
        ann = Seed::Therapist("Ann", "Young").Add();
        // Inserted out of date order; carl's row is the lowest of the second session.
        second = Seed::Session("2020-03-02", 9 * 60 + 5, 9 * 60 + 5 + 90, type)
                     .Client(carl, 8000)
                     .Client(anna, 12345)
                     .Therapist(ann)
                     .Therapist(tom)
                     .Notes("\n\nSecond session notes\n")
                     .Add();
        // Inserted after the second session, so its ID is higher though its date is earlier; 14 *
        // 60 = 840 to 890 gives the 14:00 start and 50 minutes that later tests read back.
        first = Seed::Session("2020-03-01", 14 * 60, 14 * 60 + 50, type)
                    .Client(anna, 12345)
                    .Therapist(tom)
                    .Add();
        // The only invoiced session, which edits must refuse; it is also the last of the three in
        // date order.
        third = Seed::Session("2020-03-03", 8 * 60, 8 * 60 + 60, type)
                    .Client(bert, 5000)
                    .Therapist(ann)
                    .Notes("Third")
                    .Invoiced("2020-04-01")
                    .Add();
    }
    // Index 0 of this tab widget is the session form and index 1 the session list, as the tab
    // changes and the double-click in the tests show.
    QTabWidget* Panel() { return Find<QTabWidget>("MainPanel"); }
    // The three sessions and a hundred later ones, enough that the notes of the last are not
    // read with those of the first; opens the main window with a short busy timeout and a
    // connection whose schema is read, so that only reading rows can fail. Returns the last ID.
    int64_t OpenOnManySessionsWithAShortBusyTimeout()
    {
        AddThreeSessions();
        int64_t last = 0;
        // Day 1 gives 2021-01-02 and day 100 gives 2021-04-11, all after the 2020 sessions, so the
        // day-100 session is last in date order and LastRecord reaches it.
        for (int day = 1; day <= 100; ++day) {
            last =
                Seed::Session(QDate(2021, 1, 1).addDays(day).toString("yyyy-MM-dd"), 600, 650, type)
                    .Client(carl, 100)
                    .Therapist(tom)
                    .Notes(QStringLiteral("Notes of day %1").arg(day))
                    .Add();
        }
        OpenMainWindow();
        // With 50 ms, a read that meets an ExclusiveHolder's lock fails quickly instead of
        // waiting; the tests set 20000 again once the lock is released.
        DBLib::SetBusyTimeout(50);
        // Opened after the window has loaded its sessions and after the short timeout is set.
        OpenDatabase();
        // Counting rows reads the schema on this connection while the file is still free.
        EXPECT_GT(DBLib::RecordCount(DBLib::MainConnection, "select count(*) from Sessions"), 0);
        return last;
    }
};

TEST_F(MainSessionTest, LoadsEverySessionWithItsPeopleFromTheLowestRows)
{
    AddThreeSessions();
    // A session whose only client row is gone and one whose client no longer exists are left out.
    const int64_t orphan = Seed::Session("2020-03-04", 600, 650, type).Therapist(tom).Add();
    // Client 9999 is never seeded, so the only client row of this session points at nobody.
    const int64_t gone =
        Seed::Session("2020-03-05", 600, 650, type).Client(9999, 100).Therapist(tom).Add();
    // Both extra sessions were added, in insertion order, before the window loads.
    ASSERT_GT(gone, orphan);
    OpenMainWindow();
    // Only the three seeded sessions are expected; the orphan and the one with the missing client
    // are not loaded.
    ASSERT_EQ(Main::Sessions().size(), 3u);
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "3");
    // Sessions come in date order, so first precedes second although second has the lower ID.
    EXPECT_EQ(Main::Sessions()[0].ID, first);
    EXPECT_EQ(Main::Sessions()[1].ID, second);
    const SessionRecord& s = Main::Sessions()[1];
    // The single-client fields come from carl's row, the first client row inserted for this
    // session.
    EXPECT_EQ(s.ClientID, carl);
    EXPECT_EQ(s.FeeCents, 8000);
    EXPECT_EQ(s.ClientFirstName, "Carl");
    EXPECT_EQ(s.ClientLastName, "Dahl");
    // All client names joined with ", " in the order their rows were inserted, not by name.
    EXPECT_EQ(s.Clients, "Carl Dahl, Anna Zeller");
    EXPECT_EQ(s.ClientCount, 2);
    // Likewise ann, the first therapist row inserted for this session.
    EXPECT_EQ(s.TherapistID, ann);
    EXPECT_EQ(s.TherapistFirstName, "Ann");
    EXPECT_EQ(s.Therapists, "Ann Young, Tom Wood");
    EXPECT_EQ(s.SessionType, "Individual");
    EXPECT_EQ(s.Notes, "\n\nSecond session notes\n");
    // 9 * 60 + 5 = 545 minutes shows as 9:05, with no leading zero on the hour.
    EXPECT_EQ(ListText(1, Main::ColStartTime), "9:05");
    EXPECT_EQ(ListText(1, Main::ColMultiClient), "Yes");
    EXPECT_EQ(ListText(0, Main::ColMultiClient), "No");
    // The list column drops the leading and trailing line breaks that the stored notes and the
    // form keep.
    EXPECT_EQ(ListText(1, Main::ColNotes), "Second session notes");
    EXPECT_EQ(ListText(2, Main::ColInvoicedOn), "2020-04-01");
    // Row 0 gets the tinted background and row 1 plain white.
    EXPECT_EQ(Main::Ui().SessionModel->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xE6, 0xF0, 0xFA));
    EXPECT_EQ(Main::Ui().SessionModel->index(1, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::white));
}

TEST_F(MainSessionTest, DisplayAndNavigationAtBothEnds)
{
    AddThreeSessions();
    OpenMainWindow();
    // The first session is shown.
    EXPECT_EQ(Find<QDateEdit>("SessionDatePicker")->date(), QDate(2020, 3, 1));
    // The form's hour combo uses two digits, so 9 o'clock shows as 09 below, unlike the list's
    // 9:05.
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentText(), "14");
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->currentText(), "00");
    // Trimmed because the duration items carry a leading space, as the " 30" set in a later test
    // shows.
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->currentText().trimmed(), "50");
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->currentText(), "Individual");

    Main::PriorRecord(); // on the first: nothing changes
    EXPECT_EQ(Main::CurrentSession()->ID, first);
    Main::NextRecord();
    EXPECT_EQ(Main::CurrentSession()->ID, second);
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentText(), "09");
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->currentText(), "05");
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->currentText().trimmed(), "90");
    // Clients by first name (NameSortOrder 0), with their fees as money.
    EXPECT_EQ(Rows(Find<QTreeWidget>("ClientGrid")),
              (std::vector<QStringList>{{QString::number(anna), "Anna", "Zeller", "123.45"},
                                        {QString::number(carl), "Carl", "Dahl", "80.00"}}));
    // Therapists are also sorted by first name, and their rows have no fee column.
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{QString::number(ann), "Ann", "Young"},
                                        {QString::number(tom), "Tom", "Wood"}}));
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "\n\nSecond session notes\n");
    Main::LastRecord();
    EXPECT_EQ(Main::CurrentSession()->ID, third);
    // Of the three, only the invoiced third session fills this field; the first leaves it empty
    // below.
    EXPECT_EQ(Find<QLineEdit>("InvoiceDateField")->text(), "2020-04-01");
    Main::NextRecord(); // on the last: nothing changes
    EXPECT_EQ(Main::CurrentSession()->ID, third);
    Main::FirstRecord();
    EXPECT_EQ(Main::CurrentSession()->ID, first);
    EXPECT_TRUE(Find<QLineEdit>("InvoiceDateField")->text().isEmpty());

    // On the list view navigation selects the row.
    Panel()->setCurrentIndex(1);
    Main::LastRecord();
    // Row 2 is the third session, the last in date order.
    EXPECT_EQ(Main::Ui().SessionList->currentIndex().row(), 2);
}

// A stored value without an item (written by other means, or a type of the other language)
// shows as none, never as the previous session's, which an edit would then save.
TEST_F(MainSessionTest, AValueWithoutAnItemShowsAsNoneNotAsThePreviousSessions)
{
    AddThreeSessions();
    // A type in another language, which the form's type list does not offer among its items.
    const int64_t german = Seed::SessionType("Einzel").Language("DE").Order(1).Add();
    // 16 * 60 + 7 = 967 and 967 + 45 = 1012; minute 07 and 45 minutes have no item in their
    // combos, hence the index -1 expected below.
    const int64_t odd = Seed::Session("2020-03-01", 16 * 60 + 7, 16 * 60 + 7 + 45, german)
                            .Client(anna, 12345)
                            .Therapist(tom)
                            .Notes("Odd")
                            .Add();
    OpenMainWindow();
    ASSERT_EQ(Main::CurrentSession()->ID, first);
    Main::NextRecord();
    // Same date as first but a later start, so it sits between first and second.
    ASSERT_EQ(Main::CurrentSession()->ID, odd);
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentText(), "16");
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->currentIndex(), -1);
    // The other language's type is the session's own: it is shown with its language.
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->currentText(), "Einzel (DE)");

    // Saved as shown, the edit is refused instead of taking 14:00's minute and 50 minutes
    // from the session shown before.
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    // Cleared so that only boxes raised by the save are counted.
    desktop->boxes.clear();
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Invalid data");
    // Start, end and type still read 967, 1012 and the German type, so the refused save wrote
    // nothing.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select StartMinutes || ' ' || EndMinutes || ' ' || "
                                 "SessionTypeID from Sessions where ID = ?"),
                  {DBLib::Value::Integer(odd)}),
              QStringLiteral("967 1012 %1").arg(german));
}

TEST_F(MainSessionTest, EditOnAnInvoicedSessionIsRefused)
{
    AddThreeSessions();
    OpenMainWindow();
    // The last in date order is the invoiced third session.
    Main::LastRecord();
    desktop->boxes.clear();
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");
    EXPECT_EQ(desktop->boxes[0].text, "Session has been invoiced - cannot be modified or deleted.");
    // The refusal leaves the form in browse mode.
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // The first session has no invoice date, so the same click does begin an edit.
    Main::FirstRecord();
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
}

TEST_F(MainSessionTest, TabChangeEndsAnEditUnsavedAndDoubleClickOpensTheRow)
{
    AddThreeSessions();
    OpenMainWindow();
    Main::EditRecord();
    Find<QTextEdit>("NotesEditor")->setPlainText("changed");
    // The changed entries are dropped as the user answers.
    desktop->answers = {Platform::Answer::Discard};
    Panel()->setCurrentIndex(1);
    // Exactly one Save/Discard/Cancel question is asked for the unsaved notes.
    EXPECT_EQ(QuestionsAsked(Platform::Buttons::SaveDiscardCancel), 1u);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_FALSE(Enabled("SaveButton"));
    EXPECT_FALSE(Enabled("CancelButton"));
    EXPECT_EQ(Find<QLabel>("StatusField1")->text(), " Browse mode");
    // The list selects the current session, which is still the first.
    EXPECT_EQ(Main::Ui().SessionList->currentIndex().row(), 0);

    SelectListRow(1);
    // Double-clicking a list row opens it on the form tab and makes it the current session.
    Main::ListViewDoubleClick();
    EXPECT_EQ(Panel()->currentIndex(), 0);
    EXPECT_EQ(Main::CurrentSession()->ID, second);
    // The signature button belongs to the form and the sort combo to the list, so only the form's
    // controls are visible.
    EXPECT_TRUE(Find<QPushButton>("SignatureButton")->isVisible());
    EXPECT_FALSE(Find<QComboBox>("SortCombo")->isVisible());
    // The discarded "changed" text is gone; the stored notes of the second session appear instead.
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "\n\nSecond session notes\n");
}

// A new session abandoned by a tab change, back on the form with the row deselected: the form
// shows the current session, so Edit and Save keep that session as stored.
TEST_F(MainSessionTest, AnAbandonedInsertIsNotSavedOverTheCurrentSession)
{
    AddThreeSessions();
    OpenMainWindow();
    ASSERT_EQ(Main::CurrentSession()->ID, first);
    QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
    Process(); // the new-session preset
    // Values that must not reach the first session after the insert is abandoned.
    Find<QComboBox>("HourCombo")->setCurrentText("16");
    Find<QComboBox>("DurationCombo")->setCurrentText(" 30");
    Find<QTextEdit>("NotesEditor")->setPlainText("abandoned");
    desktop->answers = {Platform::Answer::Discard};
    Panel()->setCurrentIndex(1);
    QTreeView* list = Main::Ui().SessionList;
    // The list selects the current session, the first, at row 0.
    ASSERT_EQ(list->currentIndex().row(), 0);
    // A control-click on the selected row clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(list->currentIndex()).center());
    ASSERT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    Panel()->setCurrentIndex(0);
    // The first session has no notes, so the editor is empty here and the hour is 14, not the
    // abandoned 16.
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "");
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentText(), "14");

    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    Find<QTextEdit>("NotesEditor")->setPlainText("edited");
    desktop->boxes.clear();
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // 840 and 890 are the first session's 14:00 and 50 minutes, not the abandoned 16 and 30.
    EXPECT_EQ(TestSupport::QueryTestValue(
                  QStringLiteral("select StartMinutes || ' ' || EndMinutes from Sessions "
                                 "where ID = ?"),
                  {DBLib::Value::Integer(first)}),
              QStringLiteral("840 890"));
}

TEST_F(MainSessionTest, NewWithTwoTherapistsAndCancel)
{
    AddThreeSessions();
    settings.DefaultDuration = 60;
    // With 0 the preset picks Individual; with -1, as in NewWithoutDefaultSessionType, it picks
    // none.
    settings.DefaultSessionType = 0;
    OpenMainWindow();
    Main::NextRecord();
    // The fake clock supplies the new session's date; its 10:00 is not copied, so the hour stays
    // unset.
    desktop->clock = QDateTime(QDate(2021, 5, 4), QTime(10, 0));
    QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    Process(); // the new-session preset
    EXPECT_EQ(Find<QLabel>("StatusField1")->text(), " Insert mode");
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->currentText(), "00");
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->currentText().trimmed(), "60");
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->currentText(), "Individual");
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentIndex(), -1);
    EXPECT_EQ(Find<QDateEdit>("SessionDatePicker")->date(), QDate(2021, 5, 4));
    // With two therapists none is entered for the user, unlike NewWithTheSoleTherapist.
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 0);
    QTest::mouseClick(Find<QPushButton>("CancelButton"), Qt::LeftButton);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // Cancel returns to the session that was current before New, with its two clients.
    EXPECT_EQ(Main::CurrentSession()->ID, second);
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 2);
}

TEST_F(MainSessionTest, NewWithTheSoleTherapist)
{
    type = Seed::SessionType("Individual").Order(1).Add();
    // A new database has one therapist, the initial account.
    OpenDatabase();
    Main::TherapistList = Main::LoadTherapistList();
    ASSERT_EQ(Main::TherapistList.size(), 1u);
    DBLib::CloseDatabase(DBLib::MainConnection);
    // One added after the start-up counts only from the next start.
    Seed::Therapist("Tom", "Wood").Add();
    OpenMainWindow();
    Main::NewRecord();
    Process();
    const QString last =
        TestSupport::QueryTestValue("select LastName from Therapists where ID = 1");
    // The one therapist entered is ID 1 with first name System; its last name is read from the
    // database rather than written into the test.
    EXPECT_EQ(Rows(Find<QTreeWidget>("TherapistGrid")),
              (std::vector<QStringList>{{"1", "System", last}}));
    // As with two therapists, the minute is preset to 00 and the hour left unset.
    EXPECT_EQ(Find<QComboBox>("MinuteCombo")->currentText(), "00");
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentIndex(), -1);
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    // Cancel with no stored session leaves an empty form.
    Main::CancelEdit();
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 0);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
}

TEST_F(MainSessionTest, NewWithoutDefaultSessionType)
{
    AddThreeSessions();
    // -1 leaves the type unset, while the duration still comes from the setting.
    settings.DefaultSessionType = -1;
    settings.DefaultDuration = 90;
    OpenMainWindow();
    Main::NewRecord();
    Process();
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("DurationCombo")->currentText().trimmed(), "90");
}

TEST_F(MainSessionTest, SortOrdersWithTheirMarks)
{
    AddThreeSessions();
    // One sort step: the SortCombo index, the NameSortOrder setting (0 puts first name first, 1
    // last name first), the IDs expected and some header texts by column.
    struct Case {
        int sort;
        int64_t nameSortOrder;
        std::vector<int64_t> order;
        std::map<int, QString> headers;
    };
    // Clients: first=Anna Zeller, second=Carl Dahl, third=bert Adams.
    // Therapists: first=Tom Wood, second=Ann Young, third=Ann Young.
    Seed::SessionType("Group").Order(2).Add();
    OpenMainWindow();
    // Cases run in sequence on the same list, so each starts from the previous order; for example
    // therapist last names Wood, Young, Young applied to third, second, first give first, third,
    // second, the equal Youngs keeping third before second.
    const std::vector<Case> cases = {
        {1,
         0,
         {first, third, second},
         {{5, "Client First *"}, {6, "Client Last **"}, {1, "Date"}, {2, "Start time"}}},
        {1, 1, {third, second, first}, {{5, "Client First **"}, {6, "Client Last *"}}},
        // Equal names keep the order of the sort before.
        {2,
         0,
         {third, second, first},
         {{7, "Therapist First *"}, {8, "Therapist Last **"}, {5, "Client First"}}},
        {2, 1, {first, third, second}, {{7, "Therapist First **"}, {8, "Therapist Last *"}}},
        {0,
         1,
         {first, second, third},
         {{1, "Date *"}, {2, "Start time **"}, {7, "Therapist First"}}},
    };
    Main::NextRecord(); // the second session is current throughout
    QComboBox* sort = Find<QComboBox>("SortCombo");
    for (const Case& c : cases) {
        settings.NameSortOrder = c.nameSortOrder;
        // SortSessions is called after both the combo index and the setting have changed, so each
        // case is sorted exactly once.
        sort->setCurrentIndex(c.sort);
        Main::SortSessions();
        std::vector<int64_t> ids;
        for (const SessionRecord& s : Main::Sessions())
            ids.push_back(s.ID);
        EXPECT_EQ(ids, c.order) << c.sort << "/" << c.nameSortOrder;
        for (const auto& [column, text] : c.headers)
            EXPECT_EQ(Header(column), text) << c.sort << "/" << c.nameSortOrder;
        // The current index moves with the session, so the second stays current wherever it lands.
        EXPECT_EQ(Main::CurrentSession()->ID, second);
        // The list's row 0, column 0 shows the ID of the first session in the new order.
        EXPECT_EQ(ListText(0, 0), QString::number(c.order[0]));
    }
}

TEST_F(MainSessionTest, RefreshReloadsInTheChosenOrderAroundAnEdit)
{
    AddThreeSessions();
    OpenMainWindow();
    Find<QComboBox>("SortCombo")->setCurrentIndex(1);
    // By client first name the order is Anna, bert, Carl, so the last record is the second
    // session.
    Main::LastRecord();
    ASSERT_EQ(Main::CurrentSession()->ID, second);
    Main::EditRecord();
    // Dated before all others, so in date order it would come first; Anna staying first below
    // shows that the chosen sort was applied again after the reload.
    Seed::Session("2020-02-01", 600, 650, type).Client(carl, 1).Therapist(tom).Add();
    EventLoop::Post(EventLoop::EventSessionsChanged);
    Process();
    // The reload does not end the edit in progress.
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
    EXPECT_EQ(Main::Sessions().size(), 4u);
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "4");
    // The chosen order is applied again, so the marks tell the truth.
    EXPECT_EQ(Main::Sessions()[0].ClientFirstName, "Anna");
    EXPECT_EQ(Header(5), "Client First *");
    EXPECT_EQ(Main::CurrentSession()->ID, second);

    Main::CancelEdit();
    // Without client rows no session qualifies, as in the first test.
    TestSupport::ExecTestSQL("delete from SessionClients");
    Main::RefreshSessions();
    EXPECT_TRUE(Main::Sessions().empty());
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "0");
    EXPECT_EQ(Find<QLabel>("StatusField0")->text(), " No records found.");
    EXPECT_EQ(Main::Ui().SessionModel->rowCount(), 0);
    // With nothing to show, Edit is disabled.
    EXPECT_FALSE(Enabled("EditButton"));
}

TEST_F(MainSessionTest, SessionTypeReloadKeepsTheSelection)
{
    AddThreeSessions();
    OpenMainWindow();
    ASSERT_EQ(Find<QComboBox>("SessionTypeCombo")->currentText(), "Individual");
    // Order 0 places Couple before Individual; the German Paar is not offered, so the count stays
    // 2.
    Seed::SessionType("Couple").Order(0).Add();
    Seed::SessionType("Paar").Order(0).Language("DE").Add();
    EventLoop::Post(EventLoop::EventSessionTypesChanged);
    Process();
    QComboBox* combo = Find<QComboBox>("SessionTypeCombo");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "Couple");
    // Individual stays chosen although its index moved from 0 to 1.
    EXPECT_EQ(combo->currentText(), "Individual");
}

TEST_F(MainSessionTest, DecimalSeparatorChangeReformatsTheFeesOfAnEdit)
{
    AddThreeSessions();
    OpenMainWindow();
    Main::NextRecord();
    Main::EditRecord();
    QTreeWidget* grid = Find<QTreeWidget>("ClientGrid");
    // Row 1 is Carl, since the grid is sorted by first name.
    SelectRow(grid, 1);
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveClientFromSession(); // an unsaved removal
    // Anna's 12345 cents remain, with a point as separator.
    ASSERT_EQ(grid->topLevelItem(0)->text(3), "123.45");
    // 1 selects the comma, as the reformatted text below shows.
    settings.DecimalSeparator = 1;
    EventLoop::Post(EventLoop::EventSettingsChanged);
    Process();
    // The grid is reformatted, not reloaded, so Carl's unsaved removal survives.
    ASSERT_EQ(grid->topLevelItemCount(), 1);
    EXPECT_EQ(grid->topLevelItem(0)->text(3), "123,45");
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
}

} // namespace

namespace {

TEST_F(MainSessionTest, ASessionTypeListThatCannotBeReadIsReported)
{
    AddThreeSessions();
    OpenMainWindow();
    // Renaming the table makes the type query fail without touching the sessions.
    TestSupport::ExecTestSQL("alter table LookupTypes rename to LookupTypesGone");
    desktop->boxes.clear();
    EventLoop::Post(EventLoop::EventSessionTypesChanged);
    Process();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Database error");
    // The message starts with a fixed text followed by the failing SQL.
    EXPECT_TRUE(desktop->boxes[0].text.startsWith("Error loading combobox from expression.\n"
                                                  "select L.ID, L.Description from Lookups L"))
        << desktop->boxes[0].text.toStdString();
    // After the failure the combo is left empty.
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->count(), 0);

    // Readable again: the list is back, and the session shown finds its type.
    TestSupport::ExecTestSQL("alter table LookupTypesGone rename to LookupTypes");
    desktop->boxes.clear();
    // Reloading raises no box; DisplayRecord then selects the session's type in the refilled list.
    Main::SessiontypeComboReload();
    EXPECT_TRUE(desktop->boxes.empty());
    Main::DisplayRecord();
    EXPECT_EQ(Find<QComboBox>("SessionTypeCombo")->currentText(), "Individual");
}

} // namespace

namespace {

TEST_F(MainSessionTest, PersonGridsThatCannotBeReadToTheEndAreReported)
{
    AddThreeSessions();
    OpenMainWindow();
    // The connection stays open with the schema read, so only reading the rows can fail.
    DBLib::SetBusyTimeout(50);
    OpenDatabase();
    ASSERT_EQ(DBLib::RecordCount(DBLib::MainConnection, "select count(*) from Sessions"), 3);
    desktop->boxes.clear();
    {
        // Holds the database file exclusively until the end of this block, so reading the grids'
        // rows fails after the 50 ms timeout.
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        // Displaying the second session reads both grids, and each failure is reported on its own.
        Main::NextRecord();
    }
    // Back to a long timeout so that the later reads wait instead of failing.
    DBLib::SetBusyTimeout(20000);
    // One box per grid, two in all.
    ASSERT_EQ(desktop->boxes.size(), 2u);
    for (const auto& box : desktop->boxes) {
        EXPECT_EQ(box.icon, Platform::Icon::Error);
        EXPECT_TRUE(box.text.contains("Error loading grid from expression.")) << box.text;
        EXPECT_TRUE(box.text.contains("Procedure: LoadListIconFromExpression")) << box.text;
    }
    // Neither grid keeps rows from the failed read.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 0);
    // Readable again: the next display fills both grids.
    desktop->boxes.clear();
    Main::DisplayRecord();
    EXPECT_TRUE(desktop->boxes.empty());
    // The second session has two clients and two therapists.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 2);
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 2);
}

} // namespace

namespace {

TEST_F(MainSessionTest, NotesThatCannotBeReadAreReadAgainWhenShownNext)
{
    const int64_t last = OpenOnManySessionsWithAShortBusyTimeout();
    {
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        // Moving to the day-100 session while the file is held leaves its notes unread.
        Main::LastRecord();
        ASSERT_EQ(Main::CurrentSession()->ID, last);
    }
    DBLib::SetBusyTimeout(20000);
    // Once the file is free again the stored notes are there, not an empty text that an edit
    // would store.
    Main::DisplayRecord();
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "Notes of day 100");
    EXPECT_EQ(Main::CurrentSession()->Notes, "Notes of day 100");
    // The list row of that session shows the notes as well.
    EXPECT_EQ(ListText(static_cast<int>(Main::Sessions().size()) - 1, Main::ColNotes),
              "Notes of day 100");
}

} // namespace

namespace {

TEST_F(MainSessionTest, AnEditReadsAgainWhatCouldNotBeReadWhenTheSessionWasShown)
{
    const int64_t last = OpenOnManySessionsWithAShortBusyTimeout();
    {
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        Main::LastRecord();
        ASSERT_EQ(Main::CurrentSession()->ID, last);
        // No edit begins on the empty notes and people while the file stays held.
        desktop->boxes.clear();
        Main::EditRecord();
        EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
        ASSERT_FALSE(desktop->boxes.empty());
        // The refusal names the load that failed.
        EXPECT_TRUE(desktop->boxes.back().text.contains("Could not load data"))
            << desktop->boxes.back().text;
    }
    DBLib::SetBusyTimeout(20000);
    // Readable again: the edit begins with the stored notes and people, and a save keeps them.
    desktop->boxes.clear();
    // The same call, with the file free, reads the notes and people again before the edit begins.
    Main::EditRecord();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "Notes of day 100");
    // The day-100 session's one client, carl, and one therapist, tom.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 1);
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 1);
    Main::SaveRecord();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // Notes are stored encoded, so the stored text is decoded before comparing.
    EXPECT_EQ(Crypto::Decode(TestSupport::QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(last))),
              "Notes of day 100");
    // The save kept carl's single client row rather than storing an empty grid.
    EXPECT_EQ(
        TestSupport::QueryTestValue(
            QStringLiteral("select count(*) from SessionClients where SessionID = %1").arg(last)),
        "1");
}

} // namespace
