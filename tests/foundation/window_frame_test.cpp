// The window frame: what every sub window gets from it, and the open-window count that the
// registry keeps for the frames.
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>

namespace {

using Windows::Frame;
using Windows::FrameSpec;

class WindowFrame : public TestSupport::ProgramTest {};

FrameSpec Spec(int number, int width = 400, int height = 300)
{
    return {.number = number,
            .name = "TestWindow",
            .caption = "Test",
            .width = width,
            .height = height};
}

TEST_F(WindowFrame, IsRegisteredCentredFixedAndInTheNormalFont)
{
    auto* frame = new Frame(Spec(Windows::Backup));
    EXPECT_EQ(Windows::Find(Windows::Backup), frame);
    EXPECT_EQ(frame->objectName(), "TestWindow");
    EXPECT_EQ(frame->windowTitle(), "Test");
    EXPECT_EQ(frame->minimumSize(), QSize(400, 300));
    EXPECT_EQ(frame->maximumSize(), QSize(400, 300));
    EXPECT_EQ(frame->font(), Lib::FontNormal());
    EXPECT_TRUE(frame->testAttribute(Qt::WA_DeleteOnClose));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(std::abs(frame->geometry().center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame->geometry().center().y() - area.center().y()), 1);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowStaysOnTopHint);
    delete frame;
}

TEST_F(WindowFrame, StaysOnTopAsTheStickySettingAsks)
{
    struct Case {
        int64_t sticky;
        Windows::OnTop onTop;
        bool expected;
    };
    const Case cases[] = {
        {0, Windows::OnTop::WhenSticky, false},      {1, Windows::OnTop::WhenSticky, true},
        {2, Windows::OnTop::WhenSticky, true},       {1, Windows::OnTop::WhenStickyIsOne, true},
        {2, Windows::OnTop::WhenStickyIsOne, false}, {0, Windows::OnTop::Always, true},
    };
    for (const Case& c : cases) {
        settings.StickyWindows = c.sticky;
        FrameSpec spec = Spec(Windows::Restore);
        spec.onTop = c.onTop;
        Frame frame(spec);
        EXPECT_EQ(bool(frame.windowFlags() & Qt::WindowStaysOnTopHint), c.expected)
            << c.sticky << " " << int(c.onTop);
    }
}

TEST_F(WindowFrame, StatusBarAlongTheBottomAndTheBodyAboveIt)
{
    Frame frame(Spec(Windows::Database, 500, 400));
    frame.AddStatusBar(3, 300);
    frame.AddBody();
    QStatusBar* bar = frame.StatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->geometry(), QRect(0, 400 - frame.StatusHeight(), 500, frame.StatusHeight()));
    EXPECT_EQ(frame.Body()->geometry(), QRect(0, 0, 500, 400 - frame.StatusHeight()));
    EXPECT_EQ(frame.Status(0), " ...");
    EXPECT_EQ(frame.Status(1), "");
    frame.SetStatus(" done", 1);
    TestSupport::WindowDriver driver(desktop);
    driver.Attach(&frame);
    EXPECT_EQ(driver.Text("StatusField1"), " done");
    EXPECT_EQ(driver.Find<QLabel>("StatusField2")->width(), 300);
}

// The count follows the frames: up on opening, down on closing or destruction, once per
// window, and a later window of the same number is not unregistered by the one it replaced.
TEST_F(WindowFrame, TheRegistryCountsTheOpenFrames)
{
    EXPECT_EQ(Windows::OpenCount(), 0);
    QPointer<Frame> backup = new Frame(Spec(Windows::Backup));
    QPointer<Frame> restore = new Frame(Spec(Windows::Restore));
    QWidget main; // the main window registers without counting
    Windows::Register(Windows::Main, &main);
    EXPECT_EQ(Windows::OpenCount(), 2);

    backup->close();
    EXPECT_EQ(Windows::OpenCount(), 1);
    backup->close();
    EXPECT_EQ(Windows::OpenCount(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(backup.isNull());

    QPointer<Frame> second = new Frame(Spec(Windows::Restore));
    delete restore.data();
    EXPECT_EQ(Windows::Find(Windows::Restore), second.data());
    EXPECT_EQ(Windows::OpenCount(), 1);

    // A frame without a number is neither registered nor counted.
    Frame editor(Spec(0));
    EXPECT_EQ(Windows::OpenCount(), 1);
    delete second.data();
    EXPECT_EQ(Windows::OpenCount(), 0);
}

} // namespace
