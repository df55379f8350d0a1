// The first start's login and the first-run notice as a window manager stacks them, on a
// laptop's screen of 1366 by 768 at the scale the test is run at: run_on_xvfb.sh starts the
// program on a display of its own under openbox. The notice opens first and stays open beside
// the login; on a screen this small it must be scrolled to read its German half. Whatever is
// clicked in it, the login stays in front of it until the login is done, and keeps what was
// typed into it. Clicks, the wheel and typing go through the X server (xdotool), as a person
// makes them; the stacking is read from the window manager over a connection of the test's own.
#include "foundation/images.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "foundation/user.h"
#include "main/form_login.h"
#include "main/form_main.h"
#include "main/ini_file.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "platform/platform.h"
#include "support/fixtures.h"
#include "support/seed.h"
#include "support/window_driver.h"
#include "window_manager_view.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using DisplayTesting::Busy;
using DisplayView::Id;
using TestSupport::WindowDriver;

class LoginOverTheFirstRunNotice : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        if (const std::string why = DisplayView::WhyNoWindowManager(view); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(view.Connected());
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it): the "
                            "clicks through the X server cannot be made";
        ProgramTest::SetUp();
        started = true;
        // The pictures, as the program's start loads them.
        Images::Load();

        // An installation whose preferences still mark the first run, of a practice that works
        // in German.
        const QString folder = Main::PreferencesFolder();
        const QString maker = Platform::AppDataFolder() + "/YarrowindSolutions";
        QFile::remove(maker);
        QDir(maker).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        Main::IniFile ini;
        ini.SetValue("Database", "Path", folder);
        ini.SetValue("Application", "FirstRun", "1");
        ASSERT_TRUE(ini.Save(folder + "Tandrevo.prefs", Main::IniFile::Style::Compact));
        ASSERT_TRUE(MakeDB::CreateDatabase(folder + "Tandrevo.DB3"));
        UseDatabaseFile(folder + "Tandrevo.DB3");
        TestSupport::Seed::Setting("Language", "DE").Add();
    }
    void TearDown() override
    {
        if (!started)
            return;
        CloseOpenedWindows();
        ProgramTest::TearDown();
        DBLib::CloseAllDatabases();
        Main::ReleaseInstanceLock();
    }

    // A point of a widget on the screen, in the X server's pixels.
    QPoint OnScreen(const QWidget* widget, const QPoint& at) const
    {
        const QWidget* window = widget->window();
        const QPointF scaled = QPointF(widget->mapTo(window, at)) * window->devicePixelRatioF();
        return view.Origin(Id(window)) + scaled.toPoint();
    }
    // What is seen of the widget on the screen: inside its window's visible body, outside the
    // login.
    QRegion Seen(const QWidget* widget) const
    {
        QRegion seen;
        for (const QRect& part : widget->visibleRegion())
            seen += QRect(OnScreen(widget, part.topLeft()),
                          OnScreen(widget, part.bottomRight() + QPoint(1, 1)))
                        .adjusted(0, 0, -1, -1);
        return seen.intersected(view.Screen()).subtracted(view.Framed(Id(login)));
    }
    static QRect Largest(const QRegion& region)
    {
        QRect largest;
        for (const QRect& part : region)
            if (part.width() * part.height() > largest.width() * largest.height())
                largest = part;
        return largest;
    }
    // The middle of the largest seen part; a null point when nothing is seen.
    static QPoint Middle(const QRegion& region)
    {
        const QRect largest = Largest(region);
        return largest.isEmpty() ? QPoint() : largest.center();
    }

    static void Xdotool(const QStringList& arguments)
    {
        EXPECT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
            << arguments.join(' ').toStdString();
    }
    static void ClickAt(const QPoint& at, int button = 1, int times = 1)
    {
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat",
                 QString::number(times), "--delay", "60", QString::number(button)});
    }

    // Once the window manager, however slow, and the program have done with what was asked:
    // the stacking and the active window at rest.
    void Settle() const
    {
        EXPECT_TRUE(DisplayView::Settle(
            view, [this] { return std::make_pair(view.Stacking(), view.Active()); }, Busy))
            << "the windows did not come to rest";
    }

    // The screen as it looks, into the folder TANDREVO_SHOTS names (nothing without it).
    static void ScreenShot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("TANDREVO_SHOTS");
        if (!folder.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    // How far the notice's texts and body are scrolled down, together.
    static int Scrolled(const QWidget* notice)
    {
        int scrolled = 0;
        for (const QScrollBar* bar : notice->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical)
                scrolled += bar->value();
        return scrolled;
    }

    // The login in front of the notice, shown, with the name typed into it.
    void ExpectLoginInFront(const std::string& after)
    {
        SCOPED_TRACE("after " + after);
        EXPECT_TRUE(view.Shows(Id(login))) << "the login no longer shows";
        EXPECT_TRUE(view.Above(Id(login), Id(notice))) << "the notice covers the login";
        EXPECT_EQ(userName->text(), typed) << "the typed user name is lost";
    }

    // What a person does once the login and the notice are open.
    void ClickAroundTheNotice()
    {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return view.Manages(Id(login)) && view.Manages(Id(notice)) &&
                       view.Active() == Id(login) && userName->hasFocus();
            },
            Busy))
            << "the login did not open with the keyboard in its user name";
        Settle();
        Xdotool({"type", "--delay", "40", typed});
        ASSERT_TRUE(QTest::qWaitFor([&] { return userName->text() == typed; }, Busy))
            << "typed: " << userName->text().toStdString();
        ScreenShot(QStringLiteral("login-typed"));
        ExpectLoginInFront("typing the user name");

        auto* german = notice->findChild<QPlainTextEdit*>(QStringLiteral("TextDE"));
        auto* english = notice->findChild<QPlainTextEdit*>(QStringLiteral("TextEN"));
        ASSERT_TRUE(german && english);
        // The German half, or while it is still out of sight the English one above it.
        const auto text = [&] {
            const QPoint seen = Middle(Seen(german->viewport()));
            return seen.isNull() ? Middle(Seen(english->viewport())) : seen;
        };
        struct Action {
            std::string what;
            std::function<void()> act;
        };
        const std::vector<Action> actions = {
            {"a click on the notice's title bar",
             [&] {
                 const QRect framed = view.Framed(Id(notice));
                 const int inside = view.Origin(Id(notice)).y();
                 ClickAt(QPoint(framed.left() + 60, (framed.top() + inside) / 2));
             }},
            {"a click into the notice's text", [&] { ClickAt(text()); }},
            {"the wheel turned over the notice's text", [&] { ClickAt(text(), 5, 8); }},
            {"a click into the German text", [&] { ClickAt(text()); }},
            {"the wheel turned back and forth",
             [&] {
                 ClickAt(text(), 4, 2);
                 ClickAt(text(), 5, 4);
             }},
            {"the notice brought forward as a task bar does", [&] { view.Activate(Id(notice)); }},
            // As its minimise box does, which the window manager gives it.
            {"the notice minimised",
             [&] {
                 Xdotool({"windowminimize", QString::number(Id(notice))});
             }},
            {"the notice brought back", [&] { view.Activate(Id(notice)); }},
        };
        int shot = 0;
        for (const Action& action : actions) {
            action.act();
            Settle();
            ScreenShot(QStringLiteral("login-%1").arg(++shot));
            ExpectLoginInFront(action.what);
        }

        // The notice can be read: it scrolled to its German half, of which lines enough to
        // read on are in sight beside the login, and its OK button closes it.
        EXPECT_GT(Scrolled(notice), 0) << "the notice did not scroll";
        const QRect seen = Largest(Seen(german->viewport()));
        const qreal lines = german->fontMetrics().lineSpacing() * german->devicePixelRatioF();
        EXPECT_GE(seen.height(), 3 * lines) << "the German text is out of sight";
        EXPECT_GE(seen.width(), german->viewport()->width() * german->devicePixelRatioF() / 2)
            << "the German text is out of sight";
        auto* ok = notice->findChild<QPushButton*>(QStringLiteral("CloseButton"));
        ASSERT_NE(ok, nullptr);
        const QPoint okAt = Middle(Seen(ok));
        ASSERT_FALSE(okAt.isNull()) << "the notice's OK button is out of reach";
        ClickAt(okAt);
        ASSERT_TRUE(QTest::qWaitFor([] { return !Windows::IsOpen(Windows::FirstRun); }, Busy))
            << "the notice did not close";
        Settle();
        ScreenShot(QStringLiteral("login-notice-closed"));
        EXPECT_TRUE(view.Shows(Id(login))) << "the login went with the notice";
        EXPECT_EQ(view.Active(), Id(login)) << "the keyboard is not back in the login";
        EXPECT_EQ(userName->text(), typed) << "the typed user name went with the notice";
    }

    DisplayView::WindowManagerView view;
    bool started = false;
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    const QString typed = account.userName;
    QWidget* login = nullptr;
    QWidget* notice = nullptr;
    QLineEdit* userName = nullptr;
};

TEST_F(LoginOverTheFirstRunNotice, StaysInFrontWhateverIsClickedAndKeepsTheTypedName)
{
    TestSupport::WindowSteps steps(desktop);
    bool ran = false;
    steps.Run(Windows::Login, {[&](WindowDriver& driver) {
                  ran = true;
                  login = driver.Window();
                  notice = Windows::Find(Windows::FirstRun);
                  userName = driver.Find<QLineEdit>(QStringLiteral("UserNameField"));
                  if (notice && userName)
                      ClickAroundTheNotice();
                  else
                      ADD_FAILURE() << "the first-run notice is not open beside the login";
                  // Logged in with the name as the field holds it, or given up.
                  driver.SetText(QStringLiteral("PasswordField"), account.password);
                  driver.Press(QStringLiteral("LoginButton"));
                  if (Main::LoginResult != 1)
                      driver.Press(QStringLiteral("CancelButton"));
              }});
    try {
        Main::OpenForm_Main();
    } catch (const Platform::ProcessEnded& ended) {
        ADD_FAILURE() << "the start ended (" << ended.exitCode << ") without a login";
    }
    EXPECT_TRUE(ran);
    EXPECT_EQ(Users::Current(), typed);
}

} // namespace
