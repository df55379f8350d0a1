// The first-run notice.
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "maintenance/form_firstrun.h"
#include "support/database.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixture for the first-run window; TearDown closes every window the test opened before the base
// fixture runs.
class FirstRunNotice : public TestSupport::ProgramTest {
protected:
    void TearDown() override
    {
        CloseOpenedWindows();
        ProgramTest::TearDown();
    }
    // Finds the first-run window again on each call and returns the text of the child with the
    // given object name.
    QString Text(const char* name)
    {
        driver.AttachWindow(Windows::FirstRun);
        return driver.Text(QLatin1String(name));
    }
    TestSupport::WindowDriver driver{desktop};
};

TEST_F(FirstRunNotice, ShowsTheAccountTheNewDatabaseWasSeededWith)
{
    // These variables choose the account the new test database is seeded with; they are cleared
    // right after, so later databases use the configured account.
    qputenv("TANDREVO_INITIAL_USER", "maple");
    qputenv("TANDREVO_INITIAL_PASSWORD", "birch");
    ASSERT_FALSE(TestSupport::CreateTestDatabase().isEmpty());
    qunsetenv("TANDREVO_INITIAL_USER");
    qunsetenv("TANDREVO_INITIAL_PASSWORD");

    // The window must exist before Text can find it.
    FirstRun::OpenForm_FirstRun();
    const QString english = Text("TextEN");
    EXPECT_TRUE(english.startsWith("You can now log in with these credentials:\n\n"
                                   "Username: maple\nPassword: birch\n\n"));
    EXPECT_TRUE(english.endsWith("\n\nPlease call up help and follow the instructions from the "
                                 "'Configuration' topic for an initial software setup."));
    const QString german = Text("TextDE");
    EXPECT_TRUE(german.startsWith(
        QString::fromUtf8("Sie können sich nun mit den folgenden Daten anmelden:\n\n"
                          "Benutzername: maple\nPasswort: birch\n\n")));
    EXPECT_TRUE(german.endsWith("Konfigurationskapitels."));
    // The advice names the account.
    EXPECT_EQ(english.split('\n').at(5).count("maple"), 2);
    EXPECT_EQ(german.split('\n').at(5).count("maple"), 2);
}

TEST_F(FirstRunNotice, LayoutInBothLanguagesWhateverTheSetting)
{
    // The notice names the account this run's database was seeded with.
    ASSERT_FALSE(TestSupport::CreateTestDatabase().isEmpty());
    // The setting is German, yet the window shows both language blocks.
    settings.Language = "DE";
    Languages::LoadLanguage();
    FirstRun::OpenForm_FirstRun();
    QWidget* window = driver.AttachWindow(Windows::FirstRun);
    ASSERT_NE(window, nullptr);
    // The blocks keep their 600 x 660; the OK button's row lies below them.
    EXPECT_EQ(window->size(), QSize(600, 695));
    EXPECT_EQ(window->pos(), QPoint(30, 30));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(window->windowTitle(), Languages::Language("Shared", "Information"));
    EXPECT_EQ(Windows::OpenCount(), 1);

    EXPECT_EQ(driver.Find<QLabel>("HeadingEN")->text(), "Important note");
    EXPECT_EQ(driver.Find<QLabel>("HeadingDE")->text(), "Wichtiger Hinweis");
    EXPECT_EQ(driver.Find<QLabel>("FlagEN")->pos(), QPoint(30, 20));
    EXPECT_EQ(driver.Find<QLabel>("FlagDE")->pos(), QPoint(30, 350));
    const QRect english = driver.Find<QPlainTextEdit>("TextEN")->geometry();
    const QRect german = driver.Find<QPlainTextEdit>("TextDE")->geometry();
    // The English text ends at 121 + 209 = 330, 20 pixels above the German flag at 350; the German
    // text ends at 451 + 189 = 640, 10 pixels above the button.
    EXPECT_EQ(english, QRect(30, 121, 540, 209));
    EXPECT_EQ(german, QRect(30, 451, 540, 189));
    auto* close = driver.Find<QPushButton>("CloseButton");
    // mapTo gives the button's position in window coordinates, whichever widget holds it.
    EXPECT_EQ(QRect(close->mapTo(window, QPoint(0, 0)), close->size()), QRect(470, 650, 100, 25));
    EXPECT_TRUE(driver.Find<QPlainTextEdit>("TextEN")->isReadOnly());
    // No account variables are set in this test, so the notice must show the configured account.
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    EXPECT_TRUE(Text("TextEN").contains("Username: " + account.userName));

    FirstRun::CloseForm();
    EXPECT_FALSE(Windows::IsOpen(Windows::FirstRun));
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(FirstRunNotice, ClosesWithItsButtonOrEnter)
{
    ASSERT_FALSE(TestSupport::CreateTestDatabase().isEmpty());
    // One pass clicks the button and the other presses Return; the window must be opened again for
    // each pass.
    for (bool byKey : {false, true}) {
        FirstRun::OpenForm_FirstRun();
        ASSERT_NE(driver.AttachWindow(Windows::FirstRun), nullptr);
        auto* close = driver.Find<QPushButton>("CloseButton");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), "OK");
        // Being the default button is what lets Return close the window.
        EXPECT_TRUE(close->isDefault());
        ASSERT_EQ(Windows::OpenCount(), 1);
        if (byKey)
            QTest::keyClick(close, Qt::Key_Return);
        else
            QTest::mouseClick(close, Qt::LeftButton);
        // Runs the deletions the close queued, so the window is gone before the checks.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(Windows::IsOpen(Windows::FirstRun)) << byKey;
        EXPECT_EQ(Windows::OpenCount(), 0) << byKey;
    }
}

} // namespace
