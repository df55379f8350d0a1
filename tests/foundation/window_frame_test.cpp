// The window frame: what every sub window gets from it, and the open-window count that the
// registry keeps for the frames.
#include "foundation/ui/lib_widgets.h"
#include "foundation/ui/window_frame.h"
#include "foundation/ui/windows.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QToolTip>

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

// A message that fits its field, in the window's font or a smaller one, is shown whole; one that
// fits in none, a deep folder's path, shows its start and its end (the file's name), and pointed
// at, the whole message.
TEST_F(WindowFrame, AStatusTooLongForItsFieldShowsItsEndsAndOnPointingTheWhole)
{
    Frame frame(Spec(Windows::Database, 500, 400));
    frame.AddStatusBar(2, 100);
    frame.show();
    auto* field = frame.StatusBar()->findChild<QLabel*>("StatusField0");
    ASSERT_NE(field, nullptr);
    const QFont design = field->font();
    struct Case {
        int folders;
        bool whole;
        bool smallerFont;
    };
    for (const Case c : {Case{0, true, false}, Case{2, true, true}, Case{12, false, true}}) {
        QString text = QStringLiteral(" PDF created: /home/praxis");
        for (int i = 0; i < c.folders; ++i)
            text += QStringLiteral("/Praxis Müller (2)");
        text += QStringLiteral("/SettingsSheet.PDF");
        SCOPED_TRACE(text.toStdString());
        frame.SetStatus(text);
        field->grab();
        EXPECT_EQ(field->text(), text);
        EXPECT_EQ(field->font() != design, c.smallerFont);
        const QString shown = Lib::StatusFieldShows(field);
        EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(shown),
                  field->contentsRect().width());
        QHelpEvent point(QEvent::ToolTip, field->rect().center(),
                         field->mapToGlobal(field->rect().center()));
        QApplication::sendEvent(field, &point);
        if (c.whole) {
            EXPECT_EQ(shown, text);
            EXPECT_FALSE(QToolTip::isVisible());
            continue;
        }
        EXPECT_TRUE(shown.startsWith(QStringLiteral(" PDF created: /home/praxis/"))) << shown;
        EXPECT_TRUE(shown.endsWith(QStringLiteral("/SettingsSheet.PDF"))) << shown;
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown;
        // The field draws what it shows, as a label of that text would.
        QLabel drawn(shown);
        drawn.setFont(field->font());
        drawn.setPalette(field->palette());
        drawn.setContentsMargins(field->contentsMargins());
        drawn.setAlignment(field->alignment());
        drawn.resize(field->size());
        EXPECT_EQ(field->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  drawn.grab().toImage().convertToFormat(QImage::Format_RGB32));
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), text);
    }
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
