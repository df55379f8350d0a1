// Two instances of the program on one file: the session form never saves over, nor deletes, a
// session that the other instance stored since it was shown.
#include "mainwin_fixture.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace MainWindowTesting;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

namespace {

// Fixture with one stored session: Anna with Tom on 2024-05-01 from 9:00 to 10:00, notes "stored".
// Each test opens the window on it and then changes the file behind the window.
class SessionChangedElsewhereTest : public MainWindowTest {
protected:
    // IDs from the seeding. Only id, the session the tests edit or delete, is read after SetUp.
    int64_t type = 0, anna = 0, tom = 0, id = 0;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
        // The window saves as "tom". The other instance writes 'other' into Modified_By, so its
        // rows differ from what the window stores.
        testUser = "tom";
        type = Seed::SessionType("Individual").Order(1).Add();
        anna = Seed::Client("Anna", "Berg").Fee1(5000).Add();
        tom = Seed::Therapist("Tom", "Grau").Add();
        id = Seed::Session("2024-05-01", 9 * 60, 10 * 60, type)
                 .Client(anna, 5000)
                 .Therapist(tom)
                 .Notes("stored")
                 .Add();
    }

    void Click(const char* button)
    {
        // Process() runs the click's work, boxes included, before the caller asserts.
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        Process();
    }
    QTextEdit* Notes() { return Find<QTextEdit>("NotesEditor"); }
    // Edit, then the text typed at the end of the notes.
    void EditAndType(const QString& text)
    {
        Click("EditButton");
        // Ctrl+End puts the cursor after the stored text, so typing " - mine" gives "stored -
        // mine".
        Notes()->setFocus();
        QTest::keyClick(Notes(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Notes(), text);
    }
    QString StoredNotes() const
    {
        // Notes are stored encoded, so the column is decoded before it is compared with plain
        // text.
        return Crypto::Decode(
            QueryTestValue("select Notes from Sessions where ID = ?", {DBLib::Value::Integer(id)}));
    }
    // The other instance stores its edit of the notes, on a connection of its own.
    void TheOtherInstanceStoresNotes(const QString& notes) const
    {
        // Writes on the test's own connection, not through the window. The notes are encoded as
        // the program stores them and go into the SQL as a quoted literal.
        ExecTestSQL(QStringLiteral("update Sessions set Notes = '%1', Modified_By = 'other' where "
                                   "ID = %2")
                        .arg(Crypto::Encode(notes))
                        .arg(id));
    }
    size_t Refusals() const
    {
        // Counts every box with the ChangedElsewhere title since the test began. The count rises
        // by one with each refusal.
        return driver.Boxes(Languages::Language("Shared", "ChangedElsewhere")).size();
    }
    QString Status() { return Find<QLabel>("StatusField0")->text(); }
};

} // namespace

TEST_F(SessionChangedElsewhereTest, TheLaterSaveIsRefusedAndKeepsItsEntriesUntilCancelShowsTheFile)
{
    OpenMainWindow();
    EditAndType(" - mine");
    TheOtherInstanceStoresNotes("theirs");
    // A refusal keeps edit mode and the typed text, so the second Save is compared again and
    // refused again. The count goes 1, then 2, and the file keeps "theirs" both times.
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
        Click("SaveButton");
        ASSERT_EQ(Refusals(), attempt);
        EXPECT_EQ(desktop->boxes.back().text,
                  Languages::Language("Shared", "ChangedElsewhereNotSaved"));
        EXPECT_EQ(desktop->boxes.back().icon, Platform::Icon::Warning);
        EXPECT_EQ(Main::CurrentMode(), Main::EditMode);
        EXPECT_EQ(Notes()->toPlainText(), "stored - mine");
        EXPECT_EQ(Status(), " Data has not been saved");
        EXPECT_EQ(StoredNotes(), "theirs");
    }

    // Cancel shows the session as stored; the edit entered again is saved.
    Click("CancelButton");
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    // Cancel drops " - mine" and reads the session from the file, which now holds the other
    // instance's text.
    EXPECT_EQ(Notes()->toPlainText(), "theirs");
    EditAndType(" - mine");
    Click("SaveButton");
    // Still 2, so this Save raised no new refusal.
    EXPECT_EQ(Refusals(), 2u);
    EXPECT_EQ(Main::CurrentMode(), Main::BrowseMode);
    EXPECT_EQ(Status(), " Record has been updated");
    EXPECT_EQ(StoredNotes(), "theirs - mine");
    // Its own save is no change elsewhere: the next save goes through at once.
    EditAndType("!");
    Click("SaveButton");
    // "!" typed after "theirs - mine" is stored with no box, because the window's own save became
    // the copy it compares against.
    EXPECT_EQ(StoredNotes(), "theirs - mine!");
    EXPECT_EQ(Refusals(), 2u);
}

// A change of the session's client rows alone leaves its own row and stamp untouched.
TEST_F(SessionChangedElsewhereTest, ADeleteOverAChangedFeeIsRefusedAndShowsTheSessionAsStored)
{
    OpenMainWindow();
    auto* clients = Find<QTreeWidget>("ClientGrid");
    ASSERT_EQ(clients->topLevelItemCount(), 1);
    // Column 3 of the single client row holds the fee as shown, from 5000 cents.
    const QString shownFee = clients->topLevelItem(0)->text(3);
    // Only the client row changes; the Sessions row is left as it was.
    ExecTestSQL(
        QStringLiteral("update SessionClients set FeeCents = 7000 where SessionID = %1").arg(id));
    // Queued answer for the delete's confirmation box.
    desktop->answers = {Platform::Answer::Yes};
    Click("DeleteButton");
    ASSERT_EQ(Refusals(), 1u);
    EXPECT_EQ(desktop->boxes.back().text,
              Languages::Language("Shared", "ChangedElsewhereNotDeleted"));
    EXPECT_TRUE(desktop->boxes.back().text.endsWith(
        "delete the record again if it should still be removed."));
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
    ASSERT_EQ(clients->topLevelItemCount(), 1);
    // After the refusal the grid is read again and shows the 7000-cent fee.
    EXPECT_NE(clients->topLevelItem(0)->text(3), shownFee);
    EXPECT_TRUE(clients->topLevelItem(0)->text(3).startsWith("70"))
        << clients->topLevelItem(0)->text(3).toStdString();

    desktop->answers = {Platform::Answer::Yes};
    // This delete goes against the copy now shown, so it passes with no new refusal and removes
    // the session.
    Click("DeleteButton");
    EXPECT_EQ(Refusals(), 1u);
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 0);
}

TEST_F(SessionChangedElsewhereTest, ASessionDeletedElsewhereIsNotWrittenAgainAndLeavesTheList)
{
    // A second session, so that one stays in the list after the first is deleted elsewhere.
    const int64_t kept = Seed::Session("2024-05-02", 9 * 60, 10 * 60, type)
                             .Client(anna, 5000)
                             .Therapist(tom)
                             .Notes("kept")
                             .Add();
    OpenMainWindow();
    // The earlier date comes first, so the window starts on the session that will be deleted.
    ASSERT_EQ(Main::CurrentSession()->ID, id);
    EditAndType(" - mine");
    // Removes the client and therapist rows before the session row.
    ExecTestSQL(QStringLiteral("delete from SessionClients where SessionID = %1; delete from "
                               "SessionTherapists where SessionID = %1; delete from Sessions "
                               "where ID = %1")
                    .arg(id));
    Click("SaveButton");
    EXPECT_EQ(Refusals(), 1u);
    // Only kept remains; the refused save did not write the deleted session again.
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
    Click("CancelButton");
    EXPECT_EQ(Find<QLineEdit>("RecordCountField")->text(), "1");
    ASSERT_NE(Main::CurrentSession(), nullptr);
    EXPECT_EQ(Main::CurrentSession()->ID, kept);
    EXPECT_EQ(Notes()->toPlainText(), "kept");
}

// The box names the button to click as the button bar shows it, in either language.
TEST_F(SessionChangedElsewhereTest, TheRefusalSpeaksTheLanguageOfTheWindow)
{
    for (const char* language : {"EN", "DE"}) {
        settings.Language = language;
        ASSERT_TRUE(Languages::LoadLanguage());
        OpenMainWindow();
        EditAndType(" - mine");
        // The language code itself becomes the notes, so the text shown after Cancel identifies
        // this pass's write.
        TheOtherInstanceStoresNotes(language);
        // Keeps only this pass's boxes, so exactly one is expected.
        desktop->boxes.clear();
        Click("SaveButton");
        ASSERT_EQ(desktop->boxes.size(), 1u) << language;
        const auto box = desktop->boxes.back();
        EXPECT_EQ(box.title, Languages::Language("Shared", "ChangedElsewhere")) << language;
        // The box must name the Cancel button by its caption in the loaded language.
        EXPECT_TRUE(box.text.contains(Find<QPushButton>("CancelButton")->text())) << language;
        Click("CancelButton");
        EXPECT_EQ(Notes()->toPlainText(), language);
        // The window is deleted and the therapist list emptied before the next pass opens the
        // window again.
        delete Main::Ui().window;
        Main::TherapistList.clear();
    }
    // After the loop DE is loaded, so the title is the German text.
    EXPECT_EQ(Languages::Language("Shared", "ChangedElsewhere"),
              QString::fromUtf8("Datensatz anderweitig geändert"));
}
