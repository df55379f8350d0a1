// Two copies of the program on one file, each in a process of its own. One restores a backup;
// the other edits a record and clicks Save while the restore holds the file's lock. The save
// waits for the lock and gets it on the file the restore has just put aside: it stores nothing,
// says so in plain words (not as a database error, not as a file without the right to write),
// keeps the entries on the form and shows the records of the restored file. The session form
// of the main window and a record window (the providers') alike, in English and in German.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "mainwin_fixture.h"

#include "forms/form_providers.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/before_statement.h"
#include "support/racing_copies.h"

#include <QFileInfo>
#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::QueryTestValue;

const char* CopyTest = "RestoredMeanwhileCopy.DISABLED_SaveOnGo";
const char* SessionStep = "session";
const char* ProviderStep = "provider";
const char* LockingMark = "race: locking";
const char* Edited = "edited in the second copy";

// The practice: a session and the provider Acme when the backup was made; a second session,
// the provider Zeta and invoice 1 stored after it, which the restore takes back.
class RestoredMeanwhile : public MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseLanguage(GetParam(), 0);
        const auto [type, carl, tom] = SeedCarlsSession("before the backup");
        Seed::Provider("Acme").Add();
        backup = BackUpTheFile();
        Seed::Session("2024-05-02", 600, 660, type)
            .Client(carl, 5000)
            .Therapist(tom)
            .Notes("after the backup")
            .Add();
        Seed::Provider("Zeta").Add();
        // Its number is recorded in the restored file under the restore's lock.
        Seed::Invoice(1, carl).Add();
        DBLib::CloseAllDatabases();
    }
    // The copy edits on go; this one restores the backup, and under its lock, as it records the
    // invoice number in the backup's copy before putting it in place, tells the copy to save.
    TestSupport::Told Race(const char* step)
    {
        const QByteArray copysStep = QByteArray(step) + ':' + GetParam();
        TestSupport::RacingCopy copy(QLatin1String(CopyTest), QFileInfo(databaseFile).path(),
                                     copysStep.constData());
        EXPECT_TRUE(copy.Said(TestSupport::ReadyMark));
        {
            const TestSupport::BeforeStatement underTheLock(IssuedNumbers::Record(0).sql, [&] {
                copy.Go();
                EXPECT_TRUE(copy.Said(LockingMark));
            });
            RestoreThroughTheWindow(restore, backup);
            EXPECT_TRUE(underTheLock.Looked());
        }
        return copy.Finish();
    }

    QString RestoredMeanwhileBox() const
    {
        return Languages::Language("Shared", "Warning") + '\n' +
               Languages::Language("Shared", "RestoredMeanwhile");
    }

    QString backup;
    TestSupport::WindowDriver restore{desktop};
};

// The steps: the second copy edits the notes of the session of 1 May.
TEST_P(RestoredMeanwhile, ASessionSavedBehindTheRestoreStoresNothingAndSaysSo)
{
    const TestSupport::Told told = Race(SessionStep);
    EXPECT_EQ(told.boxes, std::vector<QString>{RestoredMeanwhileBox()})
        << TestSupport::Joined(told.boxes).toStdString();
    // The entries stay, the edit goes on, and the list is the restored file's.
    EXPECT_EQ(told.shown, (std::vector<QString>{QStringLiteral("notes: ") + Edited,
                                                QStringLiteral("mode: edit"),
                                                QStringLiteral("list: 2024-05-01")}));
    EXPECT_EQ(QueryTestValue("select count(*) from Sessions"), "1");
    EXPECT_EQ(Crypto::Decode(QueryTestValue("select Notes from Sessions")), "before the backup");
}

// A record window: the second copy edits Acme's second name, its changes audited.
TEST_P(RestoredMeanwhile, ARecordSavedBehindTheRestoreStoresNothingAndSaysSo)
{
    const TestSupport::Told told = Race(ProviderStep);
    EXPECT_EQ(told.boxes, std::vector<QString>{RestoredMeanwhileBox()})
        << TestSupport::Joined(told.boxes).toStdString();
    EXPECT_EQ(told.shown,
              (std::vector<QString>{QStringLiteral("second name: ") + Edited,
                                    QStringLiteral("mode: edit"), QStringLiteral("list: Acme")}));
    EXPECT_EQ(QueryTestValue("select group_concat(Name1 || '/' || ifnull(Name2, '')) from "
                             "Providers"),
              "Acme/");
    EXPECT_EQ(QueryTestValue("select count(*) from AuditLog"), "0");
}

INSTANTIATE_TEST_SUITE_P(InEnglishAndGerman, RestoredMeanwhile, ::testing::Values("EN", "DE"));

// A copy of the program on the file of its folder, in the language of its step: the main window
// with the session of 1 May in its edit, or the providers window with Acme's; its Save clicked on
// go. It says when the save is about to take the write lock, and tells its boxes and what its
// window shows then.
class RestoredMeanwhileCopy : public MainWindowTest {};

TEST_F(RestoredMeanwhileCopy, DISABLED_SaveOnGo)
{
    const std::optional<TestSupport::CopyStep> step = TestSupport::StepOfThisCopy();
    ASSERT_TRUE(step);
    StartAsTheRacingCopy(*step, QDateTime(QDate(2024, 5, 10), QTime(10, 0)), "tom");
    settings.LogChanges = 1;
    const auto saveOnGo = [](const std::function<void()>& save) {
        TestSupport::SayMark(TestSupport::ReadyMark);
        ASSERT_TRUE(TestSupport::AwaitGo());
        const TestSupport::BeforeStatement locking(QStringLiteral("begin immediate transaction"),
                                                   [] { TestSupport::SayMark(LockingMark); });
        save();
        EXPECT_TRUE(locking.Looked());
    };
    if (step->what == QLatin1String(ProviderStep)) {
        Providers::OpenForm_Providers();
        TestSupport::WindowDriver window{desktop};
        ASSERT_NE(window.AttachWindow(Windows::Providers), nullptr);
        ASSERT_EQ(window.Column(1), QStringList({"Acme", "Zeta"}));
        window.Click("EditButton");
        window.SetText("Name2Field", QLatin1String(Edited));
        saveOnGo([&] { window.Click("SaveButton"); });
        Process();
        TestSupport::TellBoxes(*desktop, false);
        TestSupport::TellShown(QStringLiteral("second name: ") + window.Text("Name2Field"));
        TestSupport::TellShown(window.Enabled("SaveButton") ? QStringLiteral("mode: edit")
                                                            : QStringLiteral("mode: browse"));
        TestSupport::TellShown(QStringLiteral("list: ") +
                               window.Column(1).join(QStringLiteral(", ")));
        desktop->answers = {Platform::Answer::Discard};
        window.Close();
        return;
    }
    OpenMainWindow();
    ASSERT_EQ(Main::CurrentSession()->Notes, "before the backup");
    QTest::mouseClick(Find<QPushButton>("EditButton"), Qt::LeftButton);
    auto* notes = Find<QTextEdit>("NotesEditor");
    notes->setPlainText(QLatin1String(Edited));
    saveOnGo([&] { QTest::mouseClick(Find<QPushButton>("SaveButton"), Qt::LeftButton); });
    Process();
    TestSupport::TellBoxes(*desktop, false);
    TestSupport::TellShown(QStringLiteral("notes: ") + notes->toPlainText());
    TestSupport::TellShown(Main::CurrentMode() == Main::EditMode ? QStringLiteral("mode: edit")
                                                                 : QStringLiteral("mode: browse"));
    QStringList dates;
    for (size_t i = 0; i < Main::Sessions().size(); ++i)
        dates << Main::Sessions()[i].Date;
    TestSupport::TellShown(QStringLiteral("list: ") + dates.join(QStringLiteral(", ")));
}

} // namespace
} // namespace MainWindowTesting
