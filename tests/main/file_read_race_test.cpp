// Two copies of the program on one file, each in a process of its own. The second copy's main
// window read the file; then the first restores a backup made before Dora Weiss was recorded,
// and records Emil Roth, who gets Dora's ID in the restored file. A window writes only into the
// file it read:
// - a New clicked after the restore stores nothing, says that the database was restored, and
//   the list shows the restored file;
// - a new session with Dora chosen before the restore and saved after it stores nothing (not
//   under Emil, not at Dora's fee, not with her notes), says so, keeps the notes, and takes Dora
//   off the form, naming her: the restored file gives her ID to Emil.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/racing_copies.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QTextEdit>

#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "FileReadCopy.DISABLED_ClickOnGo";
const char* NewStep = "new";
const char* SaveStep = "save";
const char* DoraNotes = "Sitzung mit Dora, in Kopie B begonnen.";

class FileRead : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseLanguage(GetParam(), 0);
        Seed::SessionType("Einzeltherapie").Language("DE").Order(1).Add();
        SeedCarlsSession();
        backup = BackUpTheFile();
        dora = Seed::Client("Dora", "Weiss").Fee1(7000).Add();
        DBLib::CloseAllDatabases();
    }

    // The copy reads the file and waits; this one restores the backup through its window and
    // records Emil, then tells the copy to go on.
    TestSupport::Told Race(const char* step)
    {
        const QByteArray copysStep = QByteArray(step) + ':' + GetParam();
        TestSupport::RacingCopy copy(QLatin1String(CopyTest), QFileInfo(databaseFile).path(),
                                     copysStep.constData());
        EXPECT_TRUE(copy.Said(TestSupport::ReadyMark));
        RestoreThroughTheWindow(restore, backup);
        restore.Close();
        EXPECT_EQ(Seed::Client("Emil", "Roth").Add(), dora) << "Emil does not get Dora's ID";
        DBLib::CloseAllDatabases();
        copy.Go();
        return copy.Finish();
    }

    static QString Box(const char* key, const QString& arg = {})
    {
        const QString text = Languages::Language("Shared", key);
        return Languages::Language("Shared", "Warning") + '\n' +
               (arg.isEmpty() ? text : text.arg(arg));
    }

    QString backup;
    int64_t dora = 0;
    TestSupport::WindowDriver restore{desktop};
};

TEST_P(FileRead, ANewClickedAfterTheRestoreSaysSoAndShowsTheRestoredFile)
{
    const TestSupport::Told told = Race(NewStep);
    EXPECT_EQ(told.boxes, std::vector<QString>{Box("RestoredBeforeChange")})
        << TestSupport::Joined(told.boxes).toStdString();
    EXPECT_EQ(told.shown, (std::vector<QString>{QStringLiteral("mode: browse")}));
}

// The steps: Dora chosen, notes typed; the restore; Save.
TEST_P(FileRead, ASessionWithAChoiceOfTheFileGoneStoresNothingAndTakesTheChoiceOff)
{
    const TestSupport::Told told = Race(SaveStep);
    const QString client = Languages::Language("Shared", "Client");
    EXPECT_EQ(told.boxes,
              (std::vector<QString>{Box("RestoredMeanwhile"),
                                    Box("ChosenNotInRestored",
                                        Languages::NamedInABox({QStringLiteral(" - ") + client +
                                                                QStringLiteral(": Dora Weiss")}))}))
        << TestSupport::Joined(told.boxes).toStdString();
    EXPECT_EQ(told.shown,
              (std::vector<QString>{QStringLiteral("notes: ") + DoraNotes,
                                    QStringLiteral("clients: "), QStringLiteral("mode: insert")}));
    EXPECT_EQ(QueryTestValue("select count(*) from Sessions"), "1");
    EXPECT_EQ(QueryTestValue("select count(*) from SessionClients where ClientID = " +
                             QString::number(dora)),
              "0");
}

INSTANTIATE_TEST_SUITE_P(InEnglishAndGerman, FileRead, ::testing::Values("EN", "DE"));

// A copy of the program on the file of its folder, in the language of its step: its main window
// reads the file (and, for a save, a new session with Dora on its form), says it is ready, and on
// go clicks New or Save. It tells its boxes and what its window shows then.
class FileReadCopy : public MainWindowTest {};

TEST_F(FileReadCopy, DISABLED_ClickOnGo)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    StartAsTheRacingCopy(*step, QDateTime(QDate(2024, 5, 10), QTime(10, 0)), "tom");
    OpenMainWindow();
    const auto tellMode = [] {
        const int mode = Main::CurrentMode();
        TestSupport::TellShown(QStringLiteral("mode: ") +
                               (mode == Main::EditMode     ? QStringLiteral("edit")
                                : mode == Main::InsertMode ? QStringLiteral("insert")
                                                           : QStringLiteral("browse")));
    };
    if (step->what == QLatin1String(NewStep)) {
        TestSupport::SayMark(TestSupport::ReadyMark);
        ASSERT_TRUE(TestSupport::AwaitGo());
        QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
        Process();
        TestSupport::TellBoxes(*desktop, false);
        tellMode();
        return;
    }
    QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
    Process();
    Pick(true, "Dora");
    Pick(false, "Tom");
    // The new session's presets are made by a posted event: the entries come after them.
    Process();
    Find<QDateEdit>("SessionDatePicker")->setDate(QDate(2024, 5, 10));
    Find<QComboBox>("HourCombo")->setCurrentText("09");
    Find<QComboBox>("MinuteCombo")->setCurrentText("05");
    Find<QComboBox>("DurationCombo")->setCurrentText("60");
    Find<QComboBox>("SessionTypeCombo")->setCurrentIndex(0);
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setPlainText(QLatin1String(DoraNotes));
    TestSupport::SayMark(TestSupport::ReadyMark);
    ASSERT_TRUE(TestSupport::AwaitGo());
    QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton);
    Process();
    TestSupport::TellBoxes(*desktop, false);
    TestSupport::TellShown(QStringLiteral("notes: ") + notes->toPlainText());
    QStringList clients;
    for (const Main::FormPerson& person : Main::People(Main::PersonList::Clients))
        clients << person.entry.FirstName;
    TestSupport::TellShown(QStringLiteral("clients: ") + clients.join(QStringLiteral(", ")));
    tellMode();
}

} // namespace
} // namespace MainWindowTesting
