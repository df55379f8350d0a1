// Keys typed on a real X server while a step works, made with xdotool as a person types them,
// under openbox (run_on_xvfb.sh --window-manager): they reach nothing. The step's button, pressed
// with the keyboard, is drawn greyed out while it works; the question or box the step shows
// stands on the screen until a key typed once it is there answers it, and what the keys typed
// meanwhile would have done is not done: the archived sessions stay, the database is not
// replaced, the print is not run again.
#include "main/mainwin_fixture.h"

#include "display/on_screen.h"
#include "display/window_manager_view.h"

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "main/window_table.h"
#include "maintenance/backup_copy.h"
#include "support/boxes_on_sight.h"
#include "support/home.h"
#include "support/inside_the_step.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

using namespace TestSupport;

class TypedDuringAStepOnX : public MainWindowTesting::MainWindowTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Qt's X platform: run through its ctest test, which starts Xvfb";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it): no "
                            "key can be typed through the X server";
        MainWindowTest::SetUp();
        folder = MakeFolder(QStringLiteral("typed-during-a-step"));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        settings.Language = QStringLiteral("EN");
        Languages::LoadLanguage();
        const int64_t type = Seed::SessionType("Individual").Order(1).Language("EN").Add();
        Seed::Lookup("CUR", "EUR").Language("EN").Add();
        const int64_t canada = Seed::Lookup("COU", "Canada").Language("EN").Add();
        const int64_t anna = Seed::Client("Anna", "Zeller").Fee1(12345).Country(canada).Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        // Long enough ago to be archived, and not yet invoiced.
        Seed::Session("2015-03-01", 9 * 60, 10 * 60, type).Client(anna, 12345).Therapist(tom).Add();
        OpenMainWindow();
        Main::Ui().window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main::Ui().window));
    }

    // The window of the number, opened as its menu item opens it.
    QWidget* Open(int number)
    {
        for (const Windows::Row& row : WindowTable::All())
            if (row.number == number && row.open)
                row.open();
        return window.AttachWindow(number);
    }
    // Brings the window forward so the keys typed go to it.
    static bool Active(QWidget* shown)
    {
        shown->activateWindow();
        return QTest::qWaitForWindowActive(shown);
    }
    // Keys typed through the X server into the window that has the keyboard.
    static void Type(const QStringList& keys)
    {
        QProcess::execute(
            QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} +
                keys);
    }

    // The step's button reached by Tab and pressed with Space, the keys typed while the step
    // works; each box the step shows is answered, once it stands active on the screen, by
    // Return typed then (its default button: No to a question). What the boxes said, whether
    // the button was pressed again and whether it was drawn greyed out are kept.
    void Run(const char* name, const QStringList& keys)
    {
        auto* button = window.Find<QAbstractButton>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        const QRect area(button->mapToGlobal(QPoint(0, 0)), button->size());
        const QImage enabled = DisplayTesting::Settled(area);
        QImage during;
        InsideTheStep inside([&] {
            during = DisplayTesting::OnScreen(area);
            QObject::connect(button, &QAbstractButton::clicked, [this] { ++clickedAgain; });
            Type(keys);
        });
        BoxesOnSight boxes(desktop, [](QDialog* box) {
            // Typed once the window manager has given the box the keyboard, as a person sees
            // it take the keyboard (Qt may call a box active a moment before).
            const DisplayView::WindowManagerView view;
            const auto holdsTheKeyboard = [&] { return view.Active() == box->winId(); };
            if (QTest::qWaitFor(holdsTheKeyboard))
                Type({QStringLiteral("Return")});
            // A box the key did not reach is closed all the same, and the test told.
            if (!QTest::qWaitFor([box] { return !box->isVisible(); })) {
                ADD_FAILURE() << "a box took no key typed once it was on the screen";
                BoxesOnSight::AnswerNo(box);
            }
        });
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(inside.Looked()) << "the step did no work";
        greyed = during != enabled;
        // What the X server still holds is handled before the boxes are counted.
        QGuiApplication::sync();
        QApplication::processEvents();
        seen = boxes.seen;
        shown = boxes.shown;
    }

    TestSupport::WindowDriver window{desktop};
    QString folder;
    QStringList seen;
    int shown = 0;
    int clickedAgain = 0;
    bool greyed = false;
};

TEST_F(TypedDuringAStepOnX, AYesTypedWhileTheArchiveIsWrittenDeletesNothing)
{
    QWidget* archiving = Open(Windows::Archiving);
    ASSERT_NE(archiving, nullptr);
    desktop->fileAnswers.push_back(folder + QLatin1Char('/'));
    window.Click(QStringLiteral("FolderButton"));
    window.Type(QStringLiteral("FileField"), QStringLiteral("Old.PDF"));
    ASSERT_TRUE(Active(archiving));

    Run("StartButton", {QStringLiteral("y"), QStringLiteral("Return")});
    EXPECT_TRUE(greyed) << "Start was drawn as enabled while the step worked";
    ASSERT_EQ(seen.size(), 1) << "boxes seen: " << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seen.front().startsWith(Languages::Language("Archiving", "DeleteWarning")))
        << seen.front().toStdString();
    EXPECT_EQ(shown, 1) << "a box was answered before it stood on the screen";
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Sessions")), QStringLiteral("1"))
        << "the sessions were deleted";
    EXPECT_EQ(clickedAgain, 0);
}

TEST_F(TypedDuringAStepOnX, AYesTypedWhileTheBackupIsCheckedReplacesNothing)
{
    const QString backup = folder + QStringLiteral("/good.DB3");
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    // Written after the backup: a restore would take it away.
    Seed::Client("Bertha", "Later").Add();
    QWidget* restore = Open(Windows::Restore);
    ASSERT_NE(restore, nullptr);
    desktop->fileAnswers.push_back(backup);
    window.Click(QStringLiteral("FileButton"));
    ASSERT_TRUE(Active(restore));

    Run("StartButton", {QStringLiteral("y"), QStringLiteral("Return")});
    EXPECT_TRUE(greyed) << "Start was drawn as enabled while the step worked";
    ASSERT_EQ(seen.size(), 1) << "boxes seen: " << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(seen.front(), Languages::Language("Restore", "ConfirmRestore"));
    EXPECT_EQ(shown, 1) << "a box was answered before it stood on the screen";
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from Clients")), QStringLiteral("2"))
        << "the database was replaced";
    EXPECT_EQ(clickedAgain, 0);
}

TEST_F(TypedDuringAStepOnX, KeysTypedDuringAPrintLeaveItsClosingBoxAndPrintNothingAgain)
{
    QWidget* invoicing = Open(Windows::Invoicing);
    ASSERT_NE(invoicing, nullptr);
    window.Click(QStringLiteral("PrepareButton"));
    window.AttachWindow(Windows::Invoicing);
    ASSERT_TRUE(Active(invoicing));

    Run("PrintButton", {QStringLiteral("Return"), QStringLiteral("space"), QStringLiteral("Return"),
                        QStringLiteral("space")});
    EXPECT_TRUE(greyed) << "Print was drawn as enabled while the print worked";
    ASSERT_EQ(seen.size(), 1) << "boxes seen: " << seen.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(seen.front().startsWith(Languages::Language("Invoicing", "InvoicingFinished")))
        << seen.front().toStdString();
    EXPECT_EQ(shown, 1) << "a box was answered before it stood on the screen, or Print ran again";
    EXPECT_EQ(clickedAgain, 0) << "Print ran again";
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from InvoiceHeaders")),
              QStringLiteral("1"));
}

} // namespace
