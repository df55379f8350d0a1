// Saving, updating, deleting and resetting sessions through the main window.
#include "mainwin_fixture.h"
#include "support/before_statement.h"
#include "support/local_zone.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "main/notes_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

using namespace MainWindowTesting;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

namespace {

// The date the clock is set to; sessions saved by these tests fall on it.
const QDate Today(2024, 5, 10);

// Drives the real main window against a test database seeded in SetUp; the desktop object records
// each box shown and serves scripted Yes/No and input answers.
class SessionWindowTest : public MainWindowTest {
protected:
    // Row ids from SetUp, used to check which client and therapist rows a save or update leaves.
    int64_t type = 0, anna = 0, carl = 0, tom = 0, uma = 0, stored = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Half a minute past midnight on Today; a saved session's Created_On takes this time, as
        // 2024-05-10 00:00:30.
        desktop->clock = QDateTime(Today, QTime(0, 0, 30));
        testUser = "tom";
        type = Seed::SessionType("Individual").Order(1).Add();
        // Anna's Fee1 of 123450 cents (1,234.50) is the fee a session copies when she is picked;
        // Carl has none, so his row carries 0.
        anna = Seed::Client("Anna", "Berg").Fee1(123450).Add();
        carl = Seed::Client("Carl", "Dahl").Add();
        tom = Seed::Therapist("Tom", "Grau").Add();
        uma = Seed::Therapist("Uma", "Hahn").Add();
        // The one session present when the window opens, on 2024-05-01 from 09:00 to 10:00 with
        // Carl at fee 0 and Uma; it is current at start and the one later tests edit, reset or
        // keep.
        stored = Seed::Session("2024-05-01", 9 * 60, 9 * 60 + 60, type)
                     .Client(carl, 0)
                     .Therapist(uma)
                     .Notes("stored")
                     .Add();
    }

    // A new session of today at 11:05 for 50 minutes with Anna, Carl and Tom.
    void EnterNewSession(const QString& notes)
    {
        // New sets up insert mode with its preset; Process runs the pending events so the preset
        // is in place before the fields below replace it.
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process();
        Find<QDateEdit>("SessionDatePicker")->setDate(Today);
        Find<QComboBox>("HourCombo")->setCurrentText("11");
        Find<QComboBox>("MinuteCombo")->setCurrentText("05");
        // The blank before 50 matches the form of the duration list's items; 11:05 is 665 minutes,
        // and 665 + 50 = 715 is the end the first test expects.
        Find<QComboBox>("DurationCombo")->setCurrentText(" 50");
        Pick(true, "Anna");
        Pick(true, "Carl");
        Pick(false, "Tom");
        Find<QTextEdit>("NotesEditor")->setPlainText(notes);
    }
    void Save() { QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton); }
    // The first status-bar field, whose texts lead with a blank, as in " Record has been saved".
    QString Status() { return Find<QLabel>("StatusField0")->text(); }
    static int64_t Count(const char* table)
    {
        // Counts a table's rows straight from the test database, apart from the window's list.
        return QueryTestValue(QStringLiteral("select count(*) from %1").arg(table)).toLongLong();
    }
};

} // namespace

TEST_F(SessionWindowTest, ANewSessionIsWrittenListedAndShown)
{
    OpenMainWindow();
    // The blanks around the notes are trimmed on save, while the quote and semicolon are kept as
    // written.
    EnterNewSession("  O'Brien; fine  ");
    desktop->boxes.clear();
    Save();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Status(), " Record has been saved");
    // 2: the seeded session plus the new one.
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "2");

    const int64_t id = LastID("Sessions");
    const SessionRecord* s = Main::CurrentSession();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ID, id);
    EXPECT_EQ(s->Date, "2024-05-10");
    EXPECT_EQ(s->StartMinutes, 665);
    EXPECT_EQ(s->EndMinutes, 715);
    EXPECT_EQ(s->Notes, "O'Brien; fine");
    EXPECT_EQ(s->SessionType, "Individual");
    // Anna, picked first, gives the record's ClientID and FeeCents; Carl's fee of 0 appears only
    // in his SessionClients row.
    EXPECT_EQ(s->ClientID, anna);
    EXPECT_EQ(s->FeeCents, 123450);
    EXPECT_EQ(s->Clients, "Anna Berg, Carl Dahl");
    EXPECT_EQ(s->ClientCount, 2);
    EXPECT_EQ(s->Therapists, "Tom Grau");
    EXPECT_EQ(s->TherapistID, tom);
    // testUser, set in SetUp, is recorded as the creator.
    EXPECT_EQ(s->Created_By, "tom");
    EXPECT_EQ(s->Created_On, "2024-05-10 00:00:30");
    EXPECT_EQ(s->IsActive, 1);

    // The fees are the cents kept with the rows: 1,234.50 and 0.00.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(v, ' ') from (select "
                                            "ClientID || ':' || FeeCents as v from "
                                            "SessionClients where SessionID = %1 order by ID)")
                                 .arg(id)),
              QStringLiteral("%1:123450 %2:0").arg(anna).arg(carl));
    EXPECT_EQ(
        QueryTestValue(QStringLiteral("select Created_By from Sessions where ID = %1").arg(id)),
        "tom");
    // The list's texts agree with a fresh load.
    const SessionRecord inserted = *s;
    // s points into the list, so its record is copied first; the list is then rebuilt from a fresh
    // load, and the element the save built must match the loaded one.
    Main::ShowLoadedSessions(Main::LoadRecords());
    const auto it = std::find_if(Main::Sessions().begin(), Main::Sessions().end(),
                                 [&](const SessionRecord& r) { return r.ID == id; });
    ASSERT_NE(it, Main::Sessions().end());
    EXPECT_EQ(it->Clients, inserted.Clients);
    EXPECT_EQ(it->Notes, inserted.Notes);
    EXPECT_EQ(it->FeeCents, inserted.FeeCents);
}

TEST_F(SessionWindowTest, ANewSessionIsOfTheLocalDateWhereverTheUniversalDateDiffers)
{
    struct Case {
        const char* zone;
        QDateTime now; // local time, a day before or after universal time
    };
    // Each local time lies on another date than UTC: 00:30 in Vienna in January is 23:30 UTC the
    // day before, and 19:30 in Toronto in early March (UTC-5) is 00:30 UTC the next day. The
    // session must take the local date.
    const Case cases[] = {
        {"Europe/Vienna", QDateTime(QDate(2024, 1, 15), QTime(0, 30))},
        {"America/Toronto", QDateTime(QDate(2024, 3, 4), QTime(19, 30))},
        {"America/St_Johns", QDateTime(QDate(2024, 4, 2), QTime(22, 0))},
        {"Pacific/Chatham", QDateTime(QDate(2024, 3, 2), QTime(0, 30))},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // The zone holds only for this iteration, while the clock is set to the case's local time.
        const TestSupport::LocalZone zone(c.zone);
        desktop->clock = c.now;
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process(); // the new-session preset
        const QString today = c.now.date().toString(Qt::ISODate);
        EXPECT_EQ(Find<QDateEdit>("SessionDatePicker")->date().toString(Qt::ISODate), today);
        // Only the fields the preset leaves empty are filled, so the date saved is the one the
        // preset chose.
        Find<QComboBox>("HourCombo")->setCurrentText("11");
        Pick(true, "Anna");
        Pick(false, "Tom");
        Find<QTextEdit>("NotesEditor")->setPlainText("notes");
        desktop->boxes.clear();
        Save();
        // Any box fails the case and prints its text.
        for (const auto& box : desktop->boxes)
            ADD_FAILURE() << box.text.toStdString();
        ASSERT_EQ(Main::CurrentMode(), Main::BrowseMode);
        // The newest session's stored date must equal the local date of the case.
        EXPECT_EQ(QueryTestValue("select Date from Sessions where ID = ?",
                                 {DBLib::Value::Integer(LastID("Sessions"))}),
                  today);
    }
}

TEST_F(SessionWindowTest, ARefusedOrFailedSaveKeepsTheEntriesAndTheMode)
{
    OpenMainWindow();
    EnterNewSession("notes");
    // Tomorrow: refused before anything else.
    Find<QDateEdit>("SessionDatePicker")->setDate(Today.addDays(1));
    desktop->boxes.clear();
    // The future date is refused with one box, and the form stays in insert mode.
    Save();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, "The session date may not be in the future.");
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);

    // A failure in the middle of the write: nothing stored, the form keeps what was entered.
    Find<QDateEdit>("SessionDatePicker")->setDate(Today);
    // The trigger makes every insert into SessionTherapists fail; the counts below, still at the
    // seeded 1 each, show that no Sessions or SessionClients row of this save remains.
    ExecTestSQL("create trigger Injected before insert on SessionTherapists "
                "begin select raise(abort, 'injected failure'); end");
    desktop->boxes.clear();
    Save();
    EXPECT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
    EXPECT_EQ(Count("Sessions"), 1);
    EXPECT_EQ(Count("SessionClients"), 1);
    EXPECT_EQ(Main::Sessions().size(), 1u);
    // Both picked clients, Anna and Carl, are still in the grid.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 2);
    EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "notes");

    ExecTestSQL("drop trigger Injected");
    desktop->boxes.clear();
    // With the trigger gone the unchanged form saves, giving 2 sessions.
    Save();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Count("Sessions"), 2);
}

TEST_F(SessionWindowTest, AStoredFeeOutsideItsBoundsIsRefusedAtTheSaveAndKeptForCorrection)
{
    // Fees an earlier version stored in the client's fee column, unchecked.
    struct Case {
        int64_t stored;
        const char* language;
        int64_t separator;
        const char* shown; // in the grid, kept for correction
        const char* refusal;
        const char* corrected; // typed into the grid's fee entry
        const char* hour;
    };
    // -5000 cents shows as -50.00; 9,000,000,000,000,000,000 cents, which fits in int64, shows
    // with German marks. Both are corrected to 5000 cents.
    const Case cases[] = {
        {-5000, "EN", 0, "-50.00", "Fee must be an amount of 0 or more", "50", "11"},
        {9'000'000'000'000'000'000, "DE", 1, "90.000.000.000.000.000,00",
         "Die Gebühr darf nicht mehr als 999.999,99 betragen", "50,00", "14"},
    };
    OpenMainWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        UseLanguage(c.language, c.separator);
        // Writes the fee straight into Anna's row, past any check, so the session copies it when
        // she is picked.
        TestSupport::ExecTestSQL(QStringLiteral("update Clients set Fee1Cents = %1 where ID = %2")
                                     .arg(c.stored)
                                     .arg(anna));
        const int64_t sessions = Count("Sessions");
        EnterNewSession("notes");
        // A different hour per case keeps the session saved in the first case from overlapping the
        // second: 11:05-11:55, then 14:05-14:55.
        Find<QComboBox>("HourCombo")->setCurrentText(c.hour);
        auto* clients = Find<QTreeWidget>("ClientGrid");
        ASSERT_EQ(clients->topLevelItem(0)->text(1), "Anna");
        EXPECT_EQ(clients->topLevelItem(0)->text(3), c.shown);
        // Carl's row is selected so the refusal can be seen to move the selection to Anna's row,
        // the one with the bad fee.
        SelectRow(clients, 1);
        desktop->boxes.clear();
        Save();
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text, c.refusal);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Information);
        // Nothing stored; the fee stays in its row, which is the one selected for Change fee.
        EXPECT_EQ(Count("Sessions"), sessions);
        EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
        EXPECT_EQ(clients->topLevelItem(0)->text(3), c.shown);
        EXPECT_EQ(clients->currentItem(), clients->topLevelItem(0));
        EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "notes");

        // The next input dialog is answered with OK and the corrected text; ChangeClientFee works
        // on the selected row, which is Anna's.
        desktop->inputAnswers = {{true, c.corrected}};
        Main::ChangeClientFee();
        desktop->boxes.clear();
        Save();
        EXPECT_TRUE(desktop->boxes.empty());
        EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
        // Both corrections, 50 and 50,00, are stored as 5000 cents.
        EXPECT_EQ(QueryTestValue(QStringLiteral("select FeeCents from SessionClients where "
                                                "SessionID = %1 and ClientID = %2")
                                     .arg(LastID("Sessions"))
                                     .arg(anna)),
                  "5000");
    }
}

TEST_F(SessionWindowTest, APasteOrDropBeyondTheNotesLimitIsRefusedAndTheNotesStayAsTheyWere)
{
    OpenMainWindow();
    EnterNewSession(QString());
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setFocus();
    QTest::keyClicks(notes, "Slept well.");
    // Sets the clipboard and sends Ctrl+V to the editor, as a user's paste arrives.
    const auto paste = [this, notes](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        desktop->boxes.clear();
        QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    };
    // A text dragged from another program and let go over the notes.
    const auto drop = [this, notes](const QString& text) {
        // Sends enter, move and drop to the viewport's centre in the order a drag delivers them,
        // so the editor sees a whole drag before the drop.
        QMimeData dragged;
        dragged.setText(text);
        desktop->boxes.clear();
        QWidget* target = notes->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent release(QPointF(at), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };
    // Up to the limit a paste is taken.
    const QString filling(Main::MaxNotesLength - 11, QLatin1Char('x'));
    // "Slept well." is 11 characters, so the filling brings the notes to exactly MaxNotesLength,
    // which is still taken.
    paste(filling);
    EXPECT_TRUE(desktop->boxes.empty());
    ASSERT_EQ(notes->toPlainText(), "Slept well." + filling);

    // One character more, or far more, pasted or dropped, is refused whole, with the limit
    // written as the interface's language writes numbers, whatever the money's marks.
    const char* english =
        "Session notes can hold at most 100,000 characters - the text was not added.";
    const char* german = "Sitzungsnotizen können höchstens 100.000 Zeichen enthalten - der Text "
                         "wurde nicht übernommen.";
    struct Case {
        const char* language;
        int64_t separator;
        bool dropped;
        qsizetype size;
        const char* refusal;
    };
    // Each language is tried with both separator settings, once pasted and once dropped, with 1
    // character over the limit and with ten times the limit.
    const Case cases[] = {
        {"EN", 0, false, 1, english},
        {"EN", 1, true, Main::MaxNotesLength * 10, english},
        {"DE", 0, true, 1, german},
        {"DE", 1, false, Main::MaxNotesLength * 10, german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.dropped ? " drop" : " paste") + " separator " +
                     std::to_string(c.separator));
        UseLanguage(c.language, c.separator);
        const QString text(c.size, QLatin1Char('y'));
        if (c.dropped)
            drop(text);
        else
            paste(text);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Information);
        // After each refusal the notes are unchanged, so no part of an over-long text is inserted.
        EXPECT_EQ(notes->toPlainText(), "Slept well." + filling);
    }

    // What a paste replaces makes room: over the whole text, a text of the limit is taken.
    notes->selectAll();
    // The selected text is replaced by the paste, so its length counts as free: a text of exactly
    // the limit over the whole is taken and saved.
    const QString whole(Main::MaxNotesLength, QLatin1Char('z'));
    paste(whole);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(notes->toPlainText(), whole);
    // A save with notes of exactly the limit succeeds.
    Save();
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Main::CurrentSession()->Notes, whole);
}

// The stored form of the notes ends at a zero character: a paste keeps none, nor half a
// surrogate pair, so the notes shown are the notes stored, and the next save finds them so.
TEST_F(SessionWindowTest, APasteKeepsOnlyWhatTheStoreKeepsAndTheNextSaveFindsItUnchanged)
{
    OpenMainWindow();
    // At start the seeded session is current; Edit puts it in edit mode.
    ASSERT_EQ(Main::CurrentSession()->ID, stored);
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setFocus();
    notes->selectAll();
    // The clipboard holds a zero character and a lone high surrogate (0xD800) among ordinary text
    // and a full surrogate pair; the paste drops the zero and the lone half and keeps the pair,
    // giving "abc 😀".
    QGuiApplication::clipboard()->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b") +
                                          QChar(0xD800) + QStringLiteral("c 😀"));
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    const QString kept = QStringLiteral("abc 😀");
    EXPECT_EQ(notes->toPlainText(), kept);
    // Typed on after the paste, where the cursor stands.
    QTest::keyClicks(notes, "!");
    EXPECT_EQ(notes->toPlainText(), kept + "!");

    desktop->boxes.clear();
    Save();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Status(), " Record has been updated");
    // Notes are stored encoded and read back through Crypto::Decode; the stored text equals what
    // the form shows.
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(stored))),
              kept + "!");
    EXPECT_EQ(Main::CurrentSession()->Notes, kept + "!");

    // Saved again: the file holds what the form was shown with.
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    // A second edit appends at the end; the save must find the earlier text as stored and add only
    // "?".
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, "?");
    Save();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Status(), " Record has been updated");
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(stored))),
              kept + "!?");
}

TEST_F(SessionWindowTest, AnUpdateReplacesThePeopleAndPatchesTheListElement)
{
    OpenMainWindow();
    ASSERT_EQ(Main::CurrentSession()->ID, stored);
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    ASSERT_EQ(Main::CurrentMode(), Main::EditMode);
    Pick(true, "Anna");
    Pick(false, "Tom");
    // Carl and Uma go.
    auto* clients = Find<QTreeWidget>("ClientGrid");
    SelectRow(clients, 1);
    ASSERT_EQ(clients->currentItem()->text(1), "Carl");
    // Removal asks first; the scripted Yes lets it go ahead.
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveClientFromSession();
    auto* therapists = Find<QTreeWidget>("TherapistGrid");
    // Uma's row is found by its name column rather than by position.
    for (int row = 0; row < therapists->topLevelItemCount(); ++row)
        if (therapists->topLevelItem(row)->text(1) == "Uma")
            SelectRow(therapists, row);
    desktop->answers = {Platform::Answer::Yes};
    Main::RemoveTherapistFromSession();
    Find<QTextEdit>("NotesEditor")->setPlainText("changed; 'x'");
    desktop->boxes.clear();
    Save();
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Status(), " Record has been updated");
    // Only Anna remains, with her fee of 123450 cents, so the session's client rows were replaced,
    // not added to.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ClientID || ':' || FeeCents) "
                                            "from SessionClients where SessionID = %1")
                                 .arg(stored)),
              QStringLiteral("%1:123450").arg(anna));
    // Likewise only Tom's therapist row is left.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(TherapistID) from "
                                            "SessionTherapists where SessionID = %1")
                                 .arg(stored)),
              QString::number(tom));
    const SessionRecord* s = Main::CurrentSession();
    EXPECT_EQ(s->ID, stored);
    EXPECT_EQ(s->Clients, "Anna Berg");
    EXPECT_EQ(s->Therapists, "Tom Grau");
    EXPECT_EQ(s->Notes, "changed; 'x'");
    // The updater is recorded from testUser.
    EXPECT_EQ(s->Modified_By, "tom");
    EXPECT_EQ(s->ClientID, anna);
}

TEST_F(SessionWindowTest, AnInvoicedSessionIsDeletedOnlyAfterItsDateIsReset)
{
    // Dated 2024-05-02, after the seeded session; list row 1 is checked below to be this one.
    const int64_t invoiced = Seed::Session("2024-05-02", 9 * 60, 9 * 60 + 60, type)
                                 .Client(anna, 500)
                                 .Therapist(tom)
                                 .Invoiced("2024-05-05")
                                 .Add();
    OpenMainWindow();
    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    SelectListRow(1);
    ASSERT_EQ(Main::Sessions()[1].ID, invoiced);
    desktop->boxes.clear();
    // An invoiced session is refused with one box and no question, and both rows stay.
    QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, "Session has been invoiced - cannot be modified or deleted.");
    EXPECT_EQ(Count("Sessions"), 2);

    // The right double click on the row resets its date, after a Yes.
    desktop->boxes.clear();
    desktop->answers = {Platform::Answer::Yes};
    SelectListRow(1);
    // Reset asks first, with a warning icon, then confirms; the invoice date is left empty and the
    // current session is then the list's first.
    Main::ResetInvoiceDate();
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[0].text,
              "Do you want to reset the invoice date for the current session?");
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
    EXPECT_EQ(desktop->boxes[1].text, "The invoice date for the current session has been reset.");
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select InvoiceDate from Sessions where ID = %1").arg(invoiced)),
              "");
    EXPECT_EQ(Main::CurrentSession()->ID, Main::Sessions()[0].ID);

    // A session that is not invoiced: nothing is asked.
    desktop->boxes.clear();
    SelectListRow(1);
    // Row 1 is no longer invoiced, so the reset shows nothing at all.
    Main::ResetInvoiceDate();
    EXPECT_TRUE(desktop->boxes.empty());

    desktop->answers = {Platform::Answer::Yes};
    SelectListRow(1);
    // After Yes the delete goes through and takes its SessionClients row with it, leaving the
    // seeded session alone and current.
    QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
    EXPECT_EQ(Count("Sessions"), 1);
    EXPECT_EQ(Count("SessionClients"), 1);
    ASSERT_EQ(Main::Sessions().size(), 1u);
    EXPECT_EQ(Main::CurrentSession()->ID, stored);
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "1");

    // The last one: the list and the form are empty afterwards.
    desktop->answers = {Platform::Answer::Yes};
    // From the first tab Delete removes the current session, the last one; afterwards the list,
    // count, client grid and form are empty and Delete is disabled.
    Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
    QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
    EXPECT_EQ(Count("Sessions"), 0);
    EXPECT_TRUE(Main::Sessions().empty());
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "0");
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 0);
    EXPECT_FALSE(Enabled("DeleteButton"));
}

TEST_F(SessionWindowTest, ADeleteLeavesNoMessageOfTheSaveBefore)
{
    OpenMainWindow();
    EnterNewSession("new");
    Save();
    ASSERT_EQ(Status(), " Record has been saved");
    desktop->answers = {Platform::Answer::Yes};
    // Deleting the session just saved (2 rows become 1) replaces the save's status text with "
    // ...".
    QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
    EXPECT_EQ(Count("Sessions"), 1);
    EXPECT_EQ(Status(), " ...");
}

TEST_F(SessionWindowTest, DeleteAsksAndAnswerNoKeepsTheSession)
{
    OpenMainWindow();
    // No is scripted, so the confirmation is the only box and nothing is deleted.
    desktop->answers = {Platform::Answer::No};
    QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Confirmation request");
    EXPECT_EQ(desktop->boxes[0].text, "This will delete the current record. Are you sure?");
    EXPECT_EQ(Count("Sessions"), 1);
    EXPECT_EQ(Main::Sessions().size(), 1u);

    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    // On the list tab with no row selected, the delete reports that nothing is selected instead of
    // asking.
    Main::Ui().SessionList->clearSelection();
    desktop->boxes.clear();
    Main::DeleteRecord();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, "No record selected for deletion.");
}

// Another connection keeps the file past the busy timeout: writing, so a save, a delete or a
// reset cannot begin its own write, or reading, so it cannot commit. That is no fault of the
// file: a save of a new or a changed session, the delete of a session and the reset of an invoice
// date store nothing and say so in plain words in place of the support box; a save keeps its
// entries and its mode. Once the file is free the same click stores them.
TEST_F(SessionWindowTest, AFileKeptBusyStoresNothingAndSaysSoInPlainWords)
{
    enum class Step { SaveNew, SaveChanged, Reset, Delete };
    struct Case {
        const char* what;
        Step step;
        const char* held; // the other connection's transaction
        const char* language;
        QString told;
    };
    const QString saveEN =
        "Nothing was saved: a second copy of this program running at the same time (at another "
        "workstation, perhaps), or another program, kept the database busy for too long. Your "
        "entries stay on the form.\r\n\r\nPlease click Save again in a moment.";
    const QString saveDE =
        "Es wurde nichts gespeichert: Eine zweite, gleichzeitig laufende Kopie dieses Programms "
        "(etwa an einem anderen Arbeitsplatz) oder ein anderes Programm hat die Datenbank zu "
        "lange belegt. Ihre Eingaben bleiben im Formular stehen.\r\n\r\nBitte klicken Sie "
        "gleich noch einmal auf „Sichern“.";
    const QString resetEN =
        "The invoice date has not been reset: a second copy of this program running at the same "
        "time (at another workstation, perhaps), or another program, kept the database busy for "
        "too long. Nothing has been changed.\r\n\r\nPlease reset the invoice date again in a "
        "moment.";
    const QString resetDE =
        "Das Rechnungsdatum wurde nicht zurückgesetzt: Eine zweite, gleichzeitig laufende Kopie "
        "dieses Programms (etwa an einem anderen Arbeitsplatz) oder ein anderes Programm "
        "hat die Datenbank zu lange belegt. Es wurde nichts geändert.\r\n\r\nBitte setzen Sie "
        "das Rechnungsdatum gleich noch einmal zurück.";
    const QString deleteEN =
        "The session has not been deleted: a second copy of this program running at the same "
        "time (at another workstation, perhaps), or another program, kept the database busy for "
        "too long. Nothing has been changed.\r\n\r\nPlease delete the session again in a "
        "moment.";
    const QString deleteDE =
        "Die Sitzung wurde nicht gelöscht: Eine zweite, gleichzeitig laufende Kopie dieses "
        "Programms (etwa an einem anderen Arbeitsplatz) oder ein anderes Programm hat die "
        "Datenbank zu lange belegt. Es wurde nichts geändert.\r\n\r\nBitte löschen Sie die "
        "Sitzung gleich noch einmal.";
    // "begin immediate" takes SQLite's write lock at once; the reading transaction holds its read
    // lock from its select on.
    const char* writing = "begin immediate";
    const char* reading = "begin; select count(*) from Sessions";
    // Each step is tried under both held transactions and in both languages; the two SaveNew cases
    // create the two sessions the Delete cases later remove.
    const Case cases[] = {
        {"a new session", Step::SaveNew, writing, "EN", saveEN},
        {"a new session", Step::SaveNew, reading, "DE", saveDE},
        {"a changed session", Step::SaveChanged, reading, "EN", saveEN},
        {"a changed session", Step::SaveChanged, writing, "DE", saveDE},
        {"a reset", Step::Reset, writing, "EN", resetEN},
        {"a reset", Step::Reset, reading, "DE", resetDE},
        {"a delete", Step::Delete, writing, "EN", deleteEN},
        {"a delete", Step::Delete, reading, "DE", deleteDE},
    };
    // The text of the four tables' contents, compared before and after to show that nothing was
    // written.
    const auto snapshot = [] {
        QString all;
        for (const char* table : {"Sessions", "SessionClients", "SessionTherapists", "Settings"})
            all += TestSupport::TableSnapshot(QLatin1String(table));
        return all;
    };
    OpenMainWindow();
    // The hour rises by one for each new session, so the two saved new ones do not overlap each
    // other.
    int hour = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.held == writing ? ", writing " : ", reading ") +
                     c.language);
        UseLanguage(c.language, 0);
        Find<QTabWidget>("MainPanel")->setCurrentIndex(0);
        switch (c.step) {
        case Step::SaveNew:
            EnterNewSession("new");
            Find<QComboBox>("HourCombo")->setCurrentText(QString::number(hour++));
            break;
        case Step::SaveChanged:
            // Makes the seeded session current before Edit changes its notes.
            Main::ReloadSessionsAt(stored);
            QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
            Find<QTextEdit>("NotesEditor")->setPlainText("changed " + QLatin1String(c.language));
            break;
        case Step::Reset:
            // Gives the seeded session an invoice date so the reset has one to clear.
            ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '2024-05-05' where ID "
                                       "= %1")
                            .arg(stored));
            Main::ReloadSessionsAt(stored);
            Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
            break;
        case Step::Delete:
            // One of the sessions saved new.
            Main::ReloadSessionsAt(
                QueryTestValue(QStringLiteral("select max(ID) from Sessions")).toLongLong());
            break;
        }
        // Mode and notes as they stand before the write; a refused write must leave both
        // unchanged.
        const int mode = Main::CurrentMode();
        const QString notes = Find<QTextEdit>("NotesEditor")->toPlainText();
        // The save, or the right double click on the session's row answered Yes.
        const auto write = [this, &c] {
            // Delete answers its question with Yes, Reset selects the seeded session's list row
            // and answers Yes, and both saves click Save.
            desktop->boxes.clear();
            if (c.step == Step::Delete) {
                desktop->answers = {Platform::Answer::Yes};
                QTest::mouseClick(Find<QPushButton>("DeleteButton"), Qt::LeftButton);
                return;
            }
            if (c.step != Step::Reset) {
                Save();
                return;
            }
            desktop->answers = {Platform::Answer::Yes};
            for (int row = 0; row < int(Main::Sessions().size()); ++row)
                if (Main::Sessions()[size_t(row)].ID == stored)
                    SelectListRow(row);
            Main::ResetInvoiceDate();
        };
        const QString before = snapshot();
        // A 50 ms busy timeout makes the write give up quickly while the other connection holds
        // the file; 20000 is restored once it is released.
        DBLib::SetBusyTimeout(50);
        {
            // The other transaction is held only within this block and released on leaving it,
            // before the retry below.
            TestSupport::HeldTransaction other(databaseFile, c.held);
            ASSERT_TRUE(other.IsHeld());
            write();
        }
        DBLib::SetBusyTimeout(20000);
        EXPECT_EQ(snapshot(), before);
        // The question of a reset or delete, then the one box: no database box, no report.
        const bool asked = c.step == Step::Reset || c.step == Step::Delete;
        // Reset and Delete show their question first, so the plain-words warning is the last box
        // in every case.
        ASSERT_EQ(desktop->boxes.size(), asked ? 2u : 1u);
        EXPECT_EQ(desktop->boxes.back().title, Languages::Language("Shared", "Warning"));
        EXPECT_EQ(desktop->boxes.back().icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes.back().text, c.told);
        EXPECT_EQ(Main::CurrentMode(), mode);
        EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), notes);
        if (!asked) {
            // Only a refused save writes DataNotSaved to the status bar.
            EXPECT_EQ(Status(), " " + Languages::Language("Shared", "DataNotSaved"));
        }

        // The same action again, with the file free, now stores its change.
        write();
        if (c.step == Step::Reset) {
            ASSERT_EQ(desktop->boxes.size(), 2u);
            EXPECT_EQ(desktop->boxes.back().text,
                      Languages::Language("Main", "InvoiceDateCleared"));
        } else if (c.step == Step::Delete) {
            // The delete's only box is its confirmation question.
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes.back().text, Languages::Language("Shared", "ConfirmDelete"));
        } else {
            EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
            EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
        }
        EXPECT_NE(snapshot(), before);
    }
    // Two saved new, both deleted.
    EXPECT_EQ(Count("Sessions"), 1);
    // The last SaveChanged case ran in German, so its notes remain; the last Reset case left the
    // invoice date empty.
    EXPECT_EQ(Crypto::Decode(QueryTestValue(
                  QStringLiteral("select Notes from Sessions where ID = %1").arg(stored))),
              "changed DE");
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select InvoiceDate from Sessions where ID = %1").arg(stored)),
              "");
}

// A second copy of the program deletes a client the form chose, or its therapist and session
// type (slipped in here as the save begins its write): nothing is stored, so that no session names
// what is gone; the box names each of them, in English and German, and they leave the form and
// what it offers: the client's and the therapist's rows, the session type's item, and the
// therapist a new session begins with. The other entries and the mode stay, and the session then
// saves without what is gone.
TEST_F(SessionWindowTest, ASaveOfChoicesDeletedMeanwhileStoresNothingAndNamesThem)
{
    struct Case {
        const char* language;
        bool client; // a client gone; else the therapist and the session type
        const char* first;
        const char* type;
        const char* told;
    };
    const Case cases[] = {
        {"EN", true, "Gina", nullptr,
         "Nothing was saved: this choice for the session has been deleted elsewhere (by a second "
         "copy of this program running at the same time, at another workstation perhaps) since "
         "it was offered here:\r\n\r\n - Client: Gina Lenz\r\n\r\nIt has been taken off "
         "the form, so it cannot be chosen again. Your other entries stay.\r\n\r\nPlease choose "
         "again where needed, then click Save."},
        {"DE", true, "Gerda", nullptr,
         "Es wurde nichts gespeichert: diese Auswahl für die Sitzung wurde anderweitig gelöscht "
         "(von einer zweiten, gleichzeitig laufenden Kopie dieses Programms, etwa an einem "
         "anderen Arbeitsplatz), nachdem sie hier angeboten worden war:\r\n\r\n - Klient: Gerda "
         "Lenz\r\n\r\nDiese Auswahl wurde aus dem Formular genommen und kann nicht erneut "
         "gewählt werden. Ihre übrigen Eingaben bleiben im Formular stehen.\r\n\r\nBitte "
         "wählen Sie, wo nötig, neu und klicken Sie dann auf Sichern."},
        {"EN", false, "Vera", "Couple",
         "Nothing was saved: these choices for the session have been deleted elsewhere (by a "
         "second copy of this program running at the same time, at another workstation perhaps) "
         "since they were offered here:\r\n\r\n - Session type: Couple\r\n - Therapist: Vera "
         "Lenz\r\n\r\nThey have been taken off the form, so they cannot be chosen again. Your "
         "other entries stay.\r\n\r\nPlease choose again where needed, then click Save."},
        {"DE", false, "Vroni", "Paar",
         "Es wurde nichts gespeichert: diese für die Sitzung gewählten Einträge wurden "
         "anderweitig gelöscht (von einer zweiten, gleichzeitig laufenden Kopie dieses Programms, "
         "etwa an einem anderen Arbeitsplatz), nachdem sie hier angeboten worden waren:\r\n\r\n "
         "- Sitzungstyp: Paar\r\n - Therapeut: Vroni Lenz\r\n\r\nDie gelöschten Einträge "
         "wurden aus dem Formular genommen und können nicht erneut gewählt werden. Ihre übrigen "
         "Eingaben bleiben im Formular stehen.\r\n\r\nBitte wählen Sie, wo nötig, neu und "
         "klicken Sie dann auf Sichern."},
    };
    OpenMainWindow();
    // The ids in the first column of a grid's rows.
    const auto ids = [this](const char* grid) {
        QStringList column;
        for (const QStringList& row : Rows(Find<QTreeWidget>(grid)))
            column << row[0];
        return column;
    };
    int hour = 14;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.first);
        UseLanguage(c.language, 0);
        auto* types = Find<QComboBox>("SessionTypeCombo");
        int64_t person = 0, chosenType = 0;
        if (c.client) {
            // A client added after the window opened; Pick below finds her on the form.
            person = Seed::Client(c.first, "Lenz").Add();
        } else {
            // A session type in the case's language, reloaded into the combo so it can be chosen.
            chosenType = Seed::SessionType(c.type).Language(c.language).Order(2).Add();
            Main::LoadSessionTypeCombo();
            // The therapist a new session begins with, as the start-up found her alone.
            person = Seed::Therapist(c.first, "Lenz").Add();
            Main::TherapistList = {{person, c.first, "Lenz", {}, {}, {}}};
        }
        EnterNewSession(c.language);
        Find<QComboBox>("HourCombo")->setCurrentText(QString::number(hour++));
        if (c.client)
            Pick(true, c.first);
        else
            types->setCurrentIndex(types->findData(QVariant::fromValue(int(chosenType))));
        const QStringList clients = ids("ClientGrid");
        const QStringList therapists = ids("TherapistGrid");
        // The person to be deleted must be among the form's rows before the save.
        ASSERT_TRUE((c.client ? clients : therapists).contains(QString::number(person)));
        const int64_t sessions = Count("Sessions");
        // Just before the save's "begin immediate transaction", the hook deletes the person and,
        // when set, the session type; Looked confirms the hook ran.
        const TestSupport::BeforeStatement meanwhile(
            QStringLiteral("begin immediate transaction"), [&c, person, chosenType] {
                ExecTestSQL(QStringLiteral("delete from %1 where ID = %2")
                                .arg(QLatin1String(c.client ? "Clients" : "Therapists"))
                                .arg(person));
                if (chosenType)
                    ExecTestSQL(
                        QStringLiteral("delete from Lookups where ID = %1").arg(chosenType));
            });
        desktop->boxes.clear();
        Save();
        EXPECT_TRUE(meanwhile.Looked());
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.told));
        // No session is stored, the form stays in insert mode with its notes, and the status bar
        // says nothing was saved.
        EXPECT_EQ(Count("Sessions"), sessions);
        EXPECT_EQ(Main::CurrentMode(), Main::InsertMode);
        EXPECT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), c.language);
        EXPECT_EQ(Status(), " " + Languages::Language("Shared", "DataNotSaved"));
        // The deleted person's grid must have lost exactly that id, and the other grid must be as
        // it was.
        QStringList left = c.client ? clients : therapists;
        left.removeAll(QString::number(person));
        EXPECT_EQ(ids(c.client ? "ClientGrid" : "TherapistGrid"), left);
        EXPECT_EQ(ids(c.client ? "TherapistGrid" : "ClientGrid"), c.client ? therapists : clients);

        if (c.client) {
            // Chosen anew, without the client gone, the session saves.
            desktop->boxes.clear();
            // With the deleted client off the form, the same Save stores the session.
            Save();
            EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
            EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
            EXPECT_EQ(Count("Sessions"), sessions + 1);
            continue;
        }
        // The deleted type is gone from the combo, leaving no current item.
        EXPECT_EQ(types->findData(QVariant::fromValue(int(chosenType))), -1);
        EXPECT_EQ(types->currentIndex(), -1);
        QTest::mouseClick(Find<QPushButton>("CancelButton"), Qt::LeftButton);
        // A new session after Cancel starts from TherapistList, which held only the deleted
        // therapist, so no therapist row appears.
        Main::NewRecord();
        Process();
        // No therapist gone begins a new session, nor is the session type gone offered.
        EXPECT_EQ(ids("TherapistGrid"), QStringList());
        EXPECT_EQ(types->findData(QVariant::fromValue(int(chosenType))), -1);
        QTest::mouseClick(Find<QPushButton>("CancelButton"), Qt::LeftButton);
        EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    }
    // Across all cases no session row names a deleted client or therapist.
    EXPECT_EQ(QueryTestValue("select count(*) from SessionClients where ClientID not in (select "
                             "ID from Clients)"),
              "0");
    EXPECT_EQ(QueryTestValue("select count(*) from SessionTherapists where TherapistID not in "
                             "(select ID from Therapists)"),
              "0");
}

TEST_F(SessionWindowTest, AResetWhoseReloadFindsNoSessionLeavesAnEmptyForm)
{
    ExecTestSQL(
        QStringLiteral("update Sessions set InvoiceDate = '2024-05-05' where ID = %1").arg(stored));
    OpenMainWindow();
    ASSERT_EQ(Find<QLineEdit>("InvoiceDateField")->text(), "2024-05-05");
    ASSERT_EQ(Find<QTextEdit>("NotesEditor")->toPlainText(), "stored");
    // Its client rows went by other means: the reload lists nothing.
    ExecTestSQL("delete from SessionClients");
    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    // Selects the only session on the list tab; the reset then reloads the list, which finds
    // nothing once the client rows are gone.
    SelectListRow(0);
    desktop->answers = {Platform::Answer::Yes};
    Main::ResetInvoiceDate();
    // An empty reload leaves no current session, a count of 0, an empty model and a form with
    // nothing in it.
    EXPECT_TRUE(Main::Sessions().empty());
    EXPECT_EQ(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "0");
    EXPECT_EQ(Main::Ui().SessionModel->rowCount(), 0);
    // The form shows no session that the list no longer holds.
    EXPECT_EQ(Find<QTreeWidget>("ClientGrid")->topLevelItemCount(), 0);
    EXPECT_EQ(Find<QTreeWidget>("TherapistGrid")->topLevelItemCount(), 0);
    EXPECT_TRUE(Find<QTextEdit>("NotesEditor")->toPlainText().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>("InvoiceDateField")->text().isEmpty());
    EXPECT_EQ(Find<QComboBox>("HourCombo")->currentIndex(), -1);
    EXPECT_FALSE(Enabled("DeleteButton"));
}
