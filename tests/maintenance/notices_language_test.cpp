// The notices for languages not yet offered.
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "maintenance/form_french.h"
#include "maintenance/form_spanish.h"
#include "support/fixtures.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLabel>

namespace {

// Fixture for the French and Spanish notices; TearDown closes every window the test opened.
class LanguageNotices : public TestSupport::ProgramTest {
protected:
    void TearDown() override
    {
        CloseOpenedWindows();
        ProgramTest::TearDown();
    }
    TestSupport::WindowDriver driver{desktop};
};

// A notice's name for the trace, its window number, and the calls that open and close it, so both
// notices run through one loop.
struct NoticeCase {
    const char* name;
    int number;
    void (*open)();
    void (*close)();
};

TEST_F(LanguageNotices, ShowFlagAndFutureFeatureWhileCounted)
{
    const NoticeCase cases[] = {
        {"French", Windows::French, French::OpenForm_French, French::CloseForm},
        {"Spanish", Windows::Spanish, Spanish::OpenForm_Spanish, Spanish::CloseForm},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QWidget* window = driver.AttachWindow(c.number);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->size(), QSize(250, 180));
        EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(window->windowTitle(), Languages::Language("Shared", "Information"));
        // Grey background: 0xDE in each colour channel.
        EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xDE, 0xDE, 0xDE));
        EXPECT_EQ(Windows::OpenCount(), 1);

        auto* flag = driver.Find<QLabel>("FlagImage");
        auto* text = driver.Find<QLabel>("MessageLabel");
        ASSERT_TRUE(flag && text);
        EXPECT_EQ(flag->pos(), QPoint(20, 20));
        EXPECT_EQ(text->text(), Languages::Language("Shared", "FutureFeature"));
        // bottom() is the flag's last pixel row, so + 21 leaves a 20 pixel gap above the text.
        EXPECT_EQ(text->geometry(), QRect(20, flag->geometry().bottom() + 21, 210, 50));
        EXPECT_EQ(flag->focusPolicy(), Qt::StrongFocus);

        // A second click does not count a second window.
        c.open();
        EXPECT_EQ(Windows::OpenCount(), 1);

        c.close();
        // Runs pending events, so the close has taken effect before the count is checked.
        QApplication::processEvents();
        EXPECT_FALSE(Windows::IsOpen(c.number));
        EXPECT_EQ(Windows::OpenCount(), 0);
    }
}

TEST_F(LanguageNotices, ClosingByTheWindowLowersTheCount)
{
    French::OpenForm_French();
    Spanish::OpenForm_Spanish();
    EXPECT_EQ(Windows::OpenCount(), 2);
    // Closing the window itself, not through CloseForm, must lower the count at once, without
    // running events.
    Windows::Find(Windows::Spanish)->close();
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_TRUE(Windows::IsOpen(Windows::French));
}

TEST_F(LanguageNotices, GermanInterface)
{
    settings.Language = "DE";
    Languages::LoadLanguage();
    French::OpenForm_French();
    ASSERT_NE(driver.AttachWindow(Windows::French), nullptr);
    // The message must be the German text the language files give.
    EXPECT_EQ(driver.Text("MessageLabel"), Languages::Language("Shared", "FutureFeature"));
}

} // namespace
