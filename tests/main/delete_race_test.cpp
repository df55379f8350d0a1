// Two copies of the program on one file, each in a process of its own. One asks, in the clients
// window, to delete Otto, whom no session names; the other, in the main window, has a new
// session with Otto on its form. While the question waits the other saves the session, and then
// the question is answered Yes: the delete finds, under the write lock, the session that names
// Otto, deletes nothing and says so in plain words, naming the session. The other way round, the
// delete goes first, and the save finds Otto gone: it stores nothing and names him. Either way no
// session names a client that is gone.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "forms/form_clients.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/before_statement.h"
#include "support/racing_copies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QTextEdit>

#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

const char* CopyTest = "DeleteRaceCopy.DISABLED_ClickOnGo";
const char* DeleteStep = "delete";
const char* SaveStep = "save";

class DeleteRace : public MainWindowTest {
protected:
    // Otto, whom nothing names; a therapist and a session type for the session.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        Seed::SessionType("Individual").Order(1).Add();
        Seed::Therapist("Tom", "Grau").Add();
        otto = Seed::Client("Otto", "Lenz").Add();
        DBLib::CloseAllDatabases();
    }

    // What the race's file holds of Otto and his sessions, and the client rows of sessions that
    // name a client who is gone.
    QString Held(const QString& folder)
    {
        UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
        const QString held =
            QStringLiteral("Otto %1; his sessions %2; orphans %3")
                .arg(TestSupport::QueryTestValue(
                    QStringLiteral("select count(*) from Clients where ID = %1").arg(otto)))
                .arg(TestSupport::QueryTestValue(
                    QStringLiteral("select count(*) from SessionClients c join Sessions s on "
                                   "(s.ID = c.SessionID) where c.ClientID = %1")
                        .arg(otto)))
                .arg(TestSupport::QueryTestValue(
                    "select count(*) from SessionClients where ClientID not in (select ID from "
                    "Clients)"));
        DBLib::CloseAllDatabases();
        return held;
    }

    int64_t otto = 0;
};

TEST_F(DeleteRace, ADeleteAndASaveThatNamesItsRecordNeverLeaveAnOrphan)
{
    const QString question = Languages::Language("Shared", "Confirm") + '\n' +
                             Languages::Language("Shared", "ConfirmDelete");
    struct Case {
        bool saveFirst;
        std::vector<QString> saidByTheDelete;
        std::vector<QString> saidByTheSave;
        QString held;
    };
    const Case cases[] = {
        {true,
         {question, Languages::Language("Shared", "NowInUse") + '\n' +
                        Languages::Language("Shared", "ReferredMeanwhile")
                            .arg(QStringLiteral("a session of 2024-05-10"))},
         {},
         QStringLiteral("Otto 1; his sessions 1; orphans 0")},
        {false,
         {question},
         {Languages::Language("Shared", "Warning") + '\n' +
          Languages::Language("Main", "SaveChosenGone")
              .arg(QStringLiteral(" - Client: Otto Lenz"))},
         QStringLiteral("Otto 0; his sessions 0; orphans 0")},
    };
    int race = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveFirst ? "the save first" : "the delete first");
        const QString folder = TestSupport::RaceFolder(databaseFile, "deleting", race++);
        TestSupport::RacingCopy deleting(QLatin1String(CopyTest), folder, DeleteStep);
        TestSupport::RacingCopy saving(QLatin1String(CopyTest), folder, SaveStep);
        // Said once the question has been answered, before the delete writes; and with the
        // session entered, before its save.
        ASSERT_TRUE(deleting.Said(TestSupport::ReadyMark));
        ASSERT_TRUE(saving.Said(TestSupport::ReadyMark));
        TestSupport::RacingCopy& first = c.saveFirst ? saving : deleting;
        TestSupport::RacingCopy& second = c.saveFirst ? deleting : saving;
        first.Go();
        const TestSupport::Told firstTold = first.Finish();
        second.Go();
        const TestSupport::Told secondTold = second.Finish();
        const TestSupport::Told& deleted = c.saveFirst ? secondTold : firstTold;
        const TestSupport::Told& saved = c.saveFirst ? firstTold : secondTold;

        EXPECT_EQ(deleted.boxes, c.saidByTheDelete)
            << TestSupport::Joined(deleted.boxes).toStdString();
        EXPECT_EQ(saved.boxes, c.saidByTheSave) << TestSupport::Joined(saved.boxes).toStdString();
        EXPECT_EQ(Held(folder), c.held);
    }
}

// A copy of the program on the file of its folder: the clients window, whose Delete asks about
// Otto, answered Yes, the delete waiting for go before it writes; or the main window with a new
// session of Otto and Tom entered, saved on go. No file of its own.
class DeleteRaceCopy : public MainWindowTest {};

TEST_F(DeleteRaceCopy, DISABLED_ClickOnGo)
{
    const QString folder = qEnvironmentVariable(TestSupport::RaceFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
    desktop->clock = QDateTime(QDate(2024, 5, 10), QTime(10, 0));
    testUser = "tom";
    if (qEnvironmentVariable(TestSupport::RaceStepVariable) == QLatin1String(DeleteStep)) {
        Clients::OpenForm_Clients();
        TestSupport::WindowDriver window{desktop};
        ASSERT_NE(window.AttachWindow(Windows::Clients), nullptr);
        ASSERT_EQ(window.Text("FirstNameField"), "Otto");
        window.Answer(Platform::Answer::Yes);
        const TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"), [] {
            TestSupport::SayMark(TestSupport::ReadyMark);
            TestSupport::AwaitGo();
        });
        window.Click("DeleteButton");
        EXPECT_TRUE(write.Looked());
        TestSupport::TellBoxes(*desktop, false);
        window.Close();
        return;
    }
    OpenMainWindow();
    QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
    Process();
    Find<QDateEdit>("SessionDatePicker")->setDate(QDate(2024, 5, 10));
    Find<QComboBox>("HourCombo")->setCurrentText("11");
    Find<QComboBox>("MinuteCombo")->setCurrentText("05");
    Pick(true, "Otto");
    Pick(false, "Tom");
    Find<QTextEdit>("NotesEditor")->setPlainText("with Otto");
    TestSupport::SayMark(TestSupport::ReadyMark);
    ASSERT_TRUE(TestSupport::AwaitGo());
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    TestSupport::TellBoxes(*desktop, false);
}

} // namespace
} // namespace MainWindowTesting
