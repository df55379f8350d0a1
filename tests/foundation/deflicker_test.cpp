/*
 * Tests that Deflicker pauses and resumes painting only for a window registered with Windows,
 * collects that window's child widgets with their class names and window-relative rectangles, and
 * repaints without draining events already posted to EventLoop. Each test registers a local widget
 * after the fixture has run Deflicker::Init.
 */
#include "foundation/ui/deflicker.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "support/fixtures.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

class DeflickerTest : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Deflicker::Init();
    }
};

TEST_F(DeflickerTest, SuspendsAndResumesTheRegisteredWindowOnly)
{
    QWidget window;
    Windows::Register(Windows::Main, &window);
    // Clients has no widget registered, so this call must leave the main window's painting
    // untouched.
    Deflicker::BeginUpdate(Windows::Clients); // not open: nothing happens
    EXPECT_TRUE(window.updatesEnabled());
    Deflicker::BeginUpdate(Windows::Main);
    EXPECT_FALSE(window.updatesEnabled());
    // EndUpdate names no window: it resumes the one paused by the last BeginUpdate.
    Deflicker::EndUpdate(true);
    EXPECT_TRUE(window.updatesEnabled());
}

TEST_F(DeflickerTest, CollectsControlsAtEveryDepthWithTheirKindsAndRectangles)
{
    QWidget window;
    window.resize(300, 200);
    auto* frame = new QGroupBox("Caption", &window);
    frame->setGeometry(10, 20, 200, 100);
    auto* button = new QPushButton("OK", frame);
    button->setGeometry(5, 30, 80, 24);
    Windows::Register(Windows::Main, &window);

    std::vector<Deflicker::Gadget> gadgets;
    EXPECT_EQ(Deflicker::CollectGadgets(Windows::Main, gadgets), 2);
    ASSERT_EQ(gadgets.size(), 2u);
    EXPECT_EQ(gadgets[0].kind, "QGroupBox");
    EXPECT_EQ(gadgets[0].rect, QRect(10, 20, 200, 100));
    EXPECT_EQ(gadgets[1].kind, "QPushButton");
    // Rectangles are relative to the window, not the parent: the button's (5, 30) inside the frame
    // plus the frame's (10, 20) gives (15, 50).
    EXPECT_EQ(gadgets[1].rect, QRect(15, 50, 80, 24));
    EXPECT_EQ(Deflicker::ModeOf("QGroupBox"), 16);
    EXPECT_EQ(Deflicker::ModeOf("QSplitter"), 1);
    EXPECT_EQ(Deflicker::ModeOf("QPushButton"), 1000);

    // For an unregistered window the vector keeps its three default entries, and the count
    // returned is its size.
    std::vector<Deflicker::Gadget> untouched(3);
    EXPECT_EQ(Deflicker::CollectGadgets(Windows::Clients, untouched), 3);
}

TEST_F(DeflickerTest, RepaintKeepsPostedNotifications)
{
    QWidget window;
    window.show();
    Windows::Register(Windows::Main, &window);
    int received = 0;
    EventLoop::SetRoutes({{EventLoop::EventSessionsChanged, Windows::Main, [&] { ++received; }}});
    EventLoop::Post(EventLoop::EventSessionsChanged);
    Deflicker::BeginUpdate(Windows::Main);
    Deflicker::EndUpdate(true);
    Deflicker::Repaint(Windows::Main);
    // Repaint must not process pending events; the notification arrives only once the event loop
    // runs.
    EXPECT_EQ(received, 0); // still queued, for the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 1);
}

} // namespace
