// The windows as a window manager sees them, on a laptop's screen of 1366 by 768 at 1.5 times:
// run_on_xvfb.sh starts the program on a display of its own under openbox. A window with an
// owner carries it (WM_TRANSIENT_FOR) and stays above it when the owner is activated, as a
// click on it does; a window without one carries none; and every window opens inside the
// screen, its frame included. The window manager's view is read over a connection of the
// test's own, not from what Qt believes.
#include "app/every_window.h"

#include "forms/client_mail.h"
#include "foundation/ui/windows.h"
#include "main/update_check.h"
#include "maintenance/form_settings.h"
#include "window_manager_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Driver = TestSupport::WindowDriver;
using DisplayTesting::Busy;
using DisplayView::Id;
using DisplayView::WindowManagerView;

// The windows that stand alone; every other window of the table is the main window's.
const std::set<int> Alone = {Windows::Backup,         Windows::Restore, Windows::Archiving,
                             Windows::Database,       Windows::Lookups, Windows::PersonPicker,
                             Windows::FirstRun,       Windows::French,  Windows::Spanish,
                             Windows::PrepareInvoices};

class WindowsUnderAWindowManager : public EveryWindow::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = DisplayView::WhyNoWindowManager(view); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(view.Connected());
        EveryWindow::Test::SetUp();
        // On top of every other window when set: the owner would not be what keeps them above.
        settings.StickyWindows = 0;
        settings.DefaultEmail = QStringLiteral("Praxis <praxis@example.org>");
        settings.SMTPServer = QStringLiteral("127.0.0.1");
        settings.SMTPPort = 2525;
        settings.SMTPUser = QStringLiteral("praxis");
        settings.SMTPPassword = QStringLiteral("geheim");
        OpenMainWindowOnRecords("EN");
        TestSupport::Seed::Client("Ben", "Cole").Email(QStringLiteral("ben@example.net")).Add();
        main = Main::Ui().window;
        ASSERT_TRUE(Shown(main));
    }

    // Waits until the window manager has framed the window and made it the active one.
    bool Shown(QWidget* window)
    {
        return QTest::qWaitFor(
            [&] { return view.Manages(Id(window)) && view.Active() == Id(window); }, Busy);
    }

    // The owner of the window, as the window manager has it, is the expected one, or none; an
    // owned window stays above its owner when the main window is activated.
    void ExpectOwner(QWidget* window, QWidget* owner, const std::string& name)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Shown(window));
        const std::optional<xcb_window_t> told = view.Owner(Id(window));
        if (!owner) {
            EXPECT_FALSE(told.has_value()) << "owned by " << told.value_or(0);
            return;
        }
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(*told, Id(owner));
        view.Activate(Id(main));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.Active() == Id(main); }, Busy));
        // The stacking as the window manager left it once it had done with the activation.
        ASSERT_TRUE(view.Sync(Busy)) << "the window manager did not answer";
        EXPECT_TRUE(view.Above(Id(window), Id(owner)));
        EXPECT_TRUE(view.Above(Id(window), Id(main)));
    }

    // Opens each window of the table in turn, hands it over (none when it did not open) and
    // closes it again.
    static void
    ForEveryWindowOfTheTable(const std::function<void(QWidget*, const Windows::Row&)>& check)
    {
        for (const Windows::Row& row : WindowTable::All()) {
            if (!row.open)
                continue;
            row.open();
            QApplication::processEvents();
            QWidget* window = Windows::Find(row.number);
            check(window, row);
            if (window)
                window->close();
            QApplication::processEvents();
        }
    }

    WindowManagerView view;
    QWidget* main = nullptr;
};

TEST_F(WindowsUnderAWindowManager, AnOwnedWindowStaysAboveItsOwnerAndAFreeOneHasNone)
{
    ForEveryWindowOfTheTable([this](QWidget* window, const Windows::Row& row) {
        ExpectOwner(window, Alone.count(row.number) ? nullptr : main, EveryWindow::Name(row));
    });

    Main::ShowUpdateInfo(QStringLiteral("<p>Notes</p>"));
    ExpectOwner(Windows::Find(Windows::UpdateInformation), main, "update notes");
    Windows::Find(Windows::UpdateInformation)->close();

    // The test mail is the settings window's, the mail to a client the clients window's.
    ASSERT_TRUE(WindowTable::Open(Windows::Settings));
    QWidget* settingsWindow = Windows::Find(Windows::Settings);
    ASSERT_TRUE(Shown(settingsWindow));
    Settings::OpenTestMailWindow();
    ASSERT_EQ(Windows::FindShared(Windows::MailToClient).size(), 1u);
    ExpectOwner(Windows::FindShared(Windows::MailToClient).front(), settingsWindow, "test mail");
    settingsWindow->close();
    QApplication::processEvents();

    Driver clients(desktop);
    ASSERT_TRUE(WindowTable::Open(Windows::Clients));
    ASSERT_NE(clients.AttachWindow(Windows::Clients), nullptr);
    ASSERT_TRUE(Shown(clients.Window()));
    // Ben, who has an address, at one end of the list; the button is an edit's.
    for (const char* end : {"FirstButton", "LastButton"}) {
        clients.Find<QAbstractButton>(QLatin1String(end))->click();
        if (clients.Text("EmailField") == QLatin1String("ben@example.net"))
            break;
    }
    clients.Click("EditButton");
    clients.Click("EmailButton");
    ASSERT_NE(Clients::FindSendMail(), nullptr) << desktop->boxes.size();
    ExpectOwner(Clients::FindSendMail(), clients.Window(), "mail to a client");
    clients.Close();
    QApplication::processEvents();

    // The review of prepared invoices and its editors stand alone.
    Driver invoicing(desktop);
    ASSERT_NE(EveryWindow::PrepareInvoices(invoicing, QDate(2024, 3, 15)), nullptr);
    Driver review(desktop);
    ExpectOwner(review.AttachWindow(Windows::PrepareInvoices), nullptr, "prepared invoices");
    for (const EveryWindow::Editor& e : EveryWindow::Editors) {
        QWidget* editor = EveryWindow::OpenEditor(review, e);
        ExpectOwner(editor, nullptr, e.window);
        if (editor)
            editor->close();
        QApplication::processEvents();
    }
}

// Every window opens with its frame inside the screen: one that fits as it was built where it
// was asked to be as far as it fits, a larger one cut to the screen.
TEST_F(WindowsUnderAWindowManager, EveryWindowOpensInsideTheScreen)
{
    const QRect screen = view.Screen();
    const auto expectInside = [&](QWidget* window, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Shown(window));
        // Settled: the window manager and the program have done with it, however slow.
        EXPECT_TRUE(DisplayView::Settle(
            view, [&] { return view.Framed(Id(window)); }, Busy))
            << "the window did not come to rest";
        const QRect framed = view.Framed(Id(window));
        EXPECT_TRUE(screen.contains(framed))
            << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height()
            << " on " << screen.width() << "x" << screen.height();
    };
    expectInside(main, "main window");
    ForEveryWindowOfTheTable([&](QWidget* window, const Windows::Row& row) {
        expectInside(window, EveryWindow::Name(row));
    });
}

} // namespace
