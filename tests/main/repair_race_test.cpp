// Two copies of the program on one file, each in a process of its own. One repairs the database;
// the other saves a session, and its write is still open when the repair begins: the save
// commits while the repair rebuilds the file, or while the repair waits for the lock to write
// the rebuilt file. The save is stored without a word, and the repair, which finds the file
// changed since it read it, leaves it as it is and says so in plain words: neither waits for the
// other until both fail, and no support box shows.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "maintenance/form_database.h"
#include "support/before_statement.h"
#include "support/racing_copies.h"

#include <QFileInfo>
#include <QTextEdit>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "RepairRaceCopy.DISABLED_SaveHeldOpen";
const char* HoldingMark = "race: holding";

// The repair's statement before which the copy is told to commit: its rebuild, which reads the
// whole file, or its lock for writing the rebuilt file, which waits for the copy's write.
struct Moment {
    const char* language;
    const char* statement;
    bool waitsForTheLock;
};

// As the busy timeout waits, each try a little later: the first try that meets the copy's write
// tells the copy to commit.
struct WaitingRepair {
    TestSupport::RacingCopy* copy = nullptr;
    bool told = false;
};

int TellTheCopyAndWait(void* context, int tries)
{
    auto* waiting = static_cast<WaitingRepair*>(context);
    if (!waiting->told) {
        waiting->told = true;
        waiting->copy->Go();
    }
    sqlite3_sleep(10);
    return tries < 2000; // the program's own 20 seconds
}

class RepairRace : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SeedCarlsSession("before the repair");
        DBLib::CloseAllDatabases();
    }

    TestSupport::WindowDriver driver{desktop};
};

TEST_F(RepairRace, ASaveThatCommitsDuringTheRepairIsStoredAndTheRepairSaysSo)
{
    const Moment moments[] = {
        {"DE", "begin exclusive transaction", true},
        {"DE", "vacuum into ?", false},
        {"EN", "begin exclusive transaction", true},
    };
    int race = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(QStringLiteral("%1, before %2")
                         .arg(QLatin1String(moment.language), QLatin1String(moment.statement))
                         .toStdString());
        UseLanguage(moment.language, 0);
        desktop->boxes.clear();
        const QString notes = QStringLiteral("saved during repair %1").arg(++race);
        const QByteArray step = notes.toUtf8().toHex() + ':' + moment.language;
        TestSupport::RacingCopy copy(QLatin1String(CopyTest), QFileInfo(databaseFile).path(),
                                     step.constData());
        ASSERT_TRUE(copy.Said(TestSupport::ReadyMark));
        copy.Go();
        ASSERT_TRUE(copy.Said(HoldingMark));

        DatabaseInfo::OpenForm_Database();
        ASSERT_NE(driver.AttachWindow(Windows::Database), nullptr);
        WaitingRepair waiting{&copy};
        {
            const TestSupport::BeforeStatement meanwhile(
                QLatin1String(moment.statement), [&moment, &waiting] {
                    if (moment.waitsForTheLock)
                        sqlite3_busy_handler(DBLib::Handle(DBLib::MainConnection),
                                             &TellTheCopyAndWait, &waiting);
                    else
                        waiting.copy->Go();
                });
            driver.Click("RepairDBButton");
            EXPECT_TRUE(meanwhile.Looked());
        }
        const TestSupport::Told told = copy.Finish();
        EXPECT_TRUE(told.boxes.empty()) << TestSupport::Joined(told.boxes).toStdString();
        EXPECT_EQ(told.shown, std::vector<QString>{QStringLiteral("mode: browse")});

        std::vector<QString> boxes;
        for (const auto& box : desktop->boxes)
            boxes.push_back(box.title + '\n' + box.text);
        const QString plainWords = Languages::Language("Shared", "Warning") + '\n' +
                                   Languages::Language("Database", "RepairChangedMeanwhile");
        EXPECT_EQ(boxes, std::vector<QString>{plainWords})
            << TestSupport::Joined(boxes).toStdString();
        EXPECT_EQ(driver.Status(0),
                  QLatin1Char(' ') + Languages::Language("Database", "NotRebuilt"));
        EXPECT_EQ(Crypto::Decode(QueryTestValue("select Notes from Sessions")), notes);
        EXPECT_EQ(QueryTestValue("pragma integrity_check"), "ok");
        driver.Close();
    }
}

// A copy of the program on the file of its folder, in the language of its step: the main window
// with the session of 1 May in its edit, its notes those the step names; its Save clicked on go.
// The save holds its write open, the session written, until it is told to go on, and tells its
// boxes and the form's mode then.
class RepairRaceCopy : public MainWindowTest {};

TEST_F(RepairRaceCopy, DISABLED_SaveHeldOpen)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    StartAsTheRacingCopy(*step, QDateTime(QDate(2024, 5, 10), QTime(10, 0)), "tom");
    OpenMainWindow();
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    Find<QTextEdit>("NotesEditor")
        ->setPlainText(QString::fromUtf8(QByteArray::fromHex(step->what.toLatin1())));
    TestSupport::SayMark(TestSupport::ReadyMark);
    ASSERT_TRUE(TestSupport::AwaitGo());
    {
        const TestSupport::BeforeStatement holding(QStringLiteral("commit transaction"), [] {
            TestSupport::SayMark(HoldingMark);
            EXPECT_TRUE(TestSupport::AwaitGo());
        });
        QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
        EXPECT_TRUE(holding.Looked());
    }
    Process();
    TestSupport::TellBoxes(*desktop, false);
    TestSupport::TellShown(Main::CurrentMode() == Main::EditMode ? QStringLiteral("mode: edit")
                                                                 : QStringLiteral("mode: browse"));
}

} // namespace
} // namespace MainWindowTesting
