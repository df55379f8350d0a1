/*
 * Checks the event routing: a route table set by SetRoutes pairs an event with a window number and
 * a callback, and Dispatch calls, in table order, only the callbacks whose window is registered as
 * open. The fixture owns the widgets it registers, so clearing windows destroys them, and the
 * tests expect the registry then to stop counting them as open. Post holds an event back until
 * QCoreApplication::processEvents runs, so it lands after the code that posted it. Windows added
 * with RegisterShared are listed by FindShared but count as not open and receive no events.
 */
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

using namespace EventLoop;

namespace {

class EventLoopTest : public TestSupport::ProgramTest {
protected:
    // Names appended by the Record callbacks in the order they ran; each test compares the whole
    // list.
    std::vector<QString> calls;
    // Owns every widget Open registers; clearing it destroys them, which the registry notices.
    std::vector<std::unique_ptr<QWidget>> windows;

    // Destroys the test's widgets before the base fixture's own teardown, so none outlives the
    // test.
    void TearDown() override
    {
        windows.clear();
        ProgramTest::TearDown();
    }

    void Open(int number)
    {
        windows.push_back(std::make_unique<QWidget>());
        Windows::Register(number, windows.back().get());
    }
    // The lambda keeps only the pointer; callers pass string literals, which live for the whole
    // program.
    std::function<void()> Record(const char* name)
    {
        return [this, name] { calls.push_back(QString::fromLatin1(name)); };
    }
    // Settings takes both events under different names, so a test can tell which of its two routes
    // fired.
    void UseTable()
    {
        SetRoutes({
            {EventCountriesChanged, Windows::Clients, Record("clients")},
            {EventCountriesChanged, Windows::Providers, Record("providers")},
            {EventCountriesChanged, Windows::Settings, Record("settings")},
            {EventSessionTypesChanged, Windows::Main, Record("main")},
            {EventSessionTypesChanged, Windows::Settings, Record("settings-types")},
        });
    }
};

TEST_F(EventLoopTest, RoutesOnlyToOpenWindowsInTableOrder)
{
    UseTable();
    struct Case {
        std::vector<int> open;
        int event;
        std::vector<QString> expected;
    };
    // Trace of the first case: Settings is opened before Clients, yet the calls follow the table,
    // clients then settings; Providers is routed but closed, so it is skipped. The last three
    // events have no route and call nothing.
    const std::vector<Case> cases = {
        {{Windows::Settings, Windows::Clients}, EventCountriesChanged, {"clients", "settings"}},
        {{Windows::Settings}, EventSessionTypesChanged, {"settings-types"}},
        {{}, EventCountriesChanged, {}},
        {{Windows::Main, Windows::Clients}, EventCurrenciesChanged, {}},
        {{Windows::Main, Windows::Clients}, EventPersonFormClosed, {}},
        {{Windows::Main}, 12345, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // Destroys the previous case's windows so only this case's list is open.
        windows.clear();
        for (int number : c.open)
            Open(number);
        Dispatch(c.event);
        EXPECT_EQ(calls, c.expected) << "event " << c.event;
    }
}

TEST_F(EventLoopTest, ClosedWindowIsNotCalled)
{
    UseTable();
    Open(Windows::Clients);
    windows.clear(); // destroyed: the registry forgets it
    Dispatch(EventCountriesChanged);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(Windows::IsOpen(Windows::Clients));
}

TEST_F(EventLoopTest, PostedEventRunsAfterThePostingHandler)
{
    Open(Windows::Main);
    SetRoutes({{EventNewSession, Windows::Main, Record("prepare")}});
    auto handler = [this] {
        Post(EventNewSession, Windows::Main);
        calls.push_back(QStringLiteral("handler done"));
    };
    handler();
    EXPECT_EQ(calls, std::vector<QString>{"handler done"});
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<QString>{"handler done", "prepare"}));
    EXPECT_EQ(CurrentEvent(), EventNewSession);
}

TEST_F(EventLoopTest, EventPostedInsideAReceiverRunsAfterIt)
{
    Open(Windows::Main);
    SetRoutes({
        {EventSessionsChanged, Windows::Main,
         [this] {
             Post(EventNewSession);
             calls.push_back(QStringLiteral("refresh"));
         }},
        {EventNewSession, Windows::Main, Record("prepare")},
    });
    Post(EventSessionsChanged);
    // Called twice so the event posted while the first pass delivers EventSessionsChanged is
    // delivered too, whichever pass takes it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, (std::vector<QString>{"refresh", "prepare"}));
}

TEST_F(EventLoopTest, WindowsSharingANumberStandSideBySideAndGetNoEvents)
{
    SetRoutes({{EventSettingsChanged, Windows::MailToClient, Record("mail")}});
    auto first = std::make_unique<QWidget>();
    auto second = std::make_unique<QWidget>();
    Windows::RegisterShared(Windows::MailToClient, first.get());
    Windows::RegisterShared(Windows::MailToClient, second.get());
    // Registering the same widget again adds no second entry, as the expected list shows.
    Windows::RegisterShared(Windows::MailToClient, second.get());
    EXPECT_EQ(Windows::FindShared(Windows::MailToClient),
              (std::vector<QWidget*>{first.get(), second.get()}));
    EXPECT_FALSE(Windows::IsOpen(Windows::MailToClient));
    Dispatch(EventSettingsChanged);
    EXPECT_TRUE(calls.empty());

    // A window registered under the number does not replace the shared ones, nor they it.
    Open(Windows::MailToClient);
    EXPECT_EQ(Windows::Find(Windows::MailToClient), windows.back().get());
    EXPECT_EQ(Windows::FindShared(Windows::MailToClient).size(), 2u);

    first.reset();
    EXPECT_EQ(Windows::FindShared(Windows::MailToClient), std::vector<QWidget*>{second.get()});
    Windows::UnregisterShared(second.get());
    EXPECT_TRUE(Windows::FindShared(Windows::MailToClient).empty());
    EXPECT_EQ(Windows::Find(Windows::MailToClient), windows.back().get());
}

} // namespace
