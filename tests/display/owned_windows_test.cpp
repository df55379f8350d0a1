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

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Driver = TestSupport::WindowDriver;

// The display's root window and what the window manager keeps on it and on each window.
class WindowManagerView {
public:
    WindowManagerView() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(connection_))
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~WindowManagerView() { xcb_disconnect(connection_); }
    WindowManagerView(const WindowManagerView&) = delete;
    WindowManagerView& operator=(const WindowManagerView&) = delete;

    bool Connected() const { return root_ != 0; }
    bool HasWindowManager() const { return !Words(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    // The window it keeps above; none for a window that has no owner.
    std::optional<xcb_window_t> Owner(xcb_window_t window) const
    {
        const std::vector<uint32_t> owner = Words(window, "WM_TRANSIENT_FOR");
        if (owner.empty())
            return std::nullopt;
        return owner.front();
    }
    bool Manages(xcb_window_t window) const
    {
        const std::vector<uint32_t> managed = Words(root_, "_NET_CLIENT_LIST");
        return std::find(managed.begin(), managed.end(), window) != managed.end() &&
               Words(window, "_NET_FRAME_EXTENTS").size() == 4;
    }
    xcb_window_t Active() const
    {
        const std::vector<uint32_t> active = Words(root_, "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0 : active.front();
    }
    // True when the first window lies above the second.
    bool Above(xcb_window_t upper, xcb_window_t lower) const
    {
        const std::vector<uint32_t> order = Words(root_, "_NET_CLIENT_LIST_STACKING");
        const auto up = std::find(order.begin(), order.end(), upper);
        const auto low = std::find(order.begin(), order.end(), lower);
        return up != order.end() && low != order.end() && up > low;
    }
    // Brings the window forward as a person does by a click on it: the request a task bar or
    // pager sends (source 2) for the user.
    void Activate(xcb_window_t window) const
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom("_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2;
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
    }
    // The window with the frame the window manager drew around it, on the screen, in pixels.
    QRect Framed(xcb_window_t window) const
    {
        using Geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>;
        using Place = std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)>;
        const Geometry size(
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
            &std::free);
        const Place at(
            xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr),
            &std::free);
        const std::vector<uint32_t> frame = Words(window, "_NET_FRAME_EXTENTS");
        if (!size || !at || frame.size() != 4)
            return {};
        // Left, right, top, bottom.
        return QRect(at->dst_x, at->dst_y, size->width, size->height)
            .adjusted(-int(frame[0]), -int(frame[2]), int(frame[1]), int(frame[3]));
    }
    QRect Screen() const
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    }

private:
    xcb_atom_t Atom(const char* name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, uint16_t(std::strlen(name)), name),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // A property of 32-bit values (windows, atoms, numbers); empty when the window has none.
    std::vector<uint32_t> Words(xcb_window_t window, const char* name) const
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, Atom(name),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(words, words + xcb_get_property_value_length(reply.get()) / 4);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

xcb_window_t Id(const QWidget* window)
{
    return static_cast<xcb_window_t>(window->winId());
}

// The windows that stand alone; every other window of the table is the main window's.
const std::set<int> Alone = {Windows::Backup,         Windows::Restore, Windows::Archiving,
                             Windows::Database,       Windows::Lookups, Windows::PersonPicker,
                             Windows::FirstRun,       Windows::French,  Windows::Spanish,
                             Windows::PrepareInvoices};

class WindowsUnderAWindowManager : public EveryWindow::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs Qt's X platform: run through its ctest test, which starts Xvfb";
        ASSERT_TRUE(view.Connected());
        if (!QTest::qWaitFor([this] { return view.HasWindowManager(); }, 10000))
            GTEST_SKIP() << "no window manager runs on the display (run_on_xvfb.sh starts one)";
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
            [&] { return view.Manages(Id(window)) && view.Active() == Id(window); }, 10000);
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
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.Active() == Id(main); }, 10000));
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
        // Settled: the window manager has done with it while the program takes its events.
        QRect framed = view.Framed(Id(window));
        for (int still = 0; still < 5;) {
            QTest::qWait(50);
            const QRect now = view.Framed(Id(window));
            still = now == framed ? still + 1 : 0;
            framed = now;
        }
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
