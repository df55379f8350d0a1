// Every test program runs with a QApplication on the offscreen platform and the scripted
// desktop, in a home folder of its own.
#include "support/home.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Windows a test leaves open would be found again by the next test of the same program (the
// registry and each window's own state hand out the open window instead of a new one), so
// each test ends with none: closed as the user closes them, so their state is let go, then
// destroyed.
class CloseWindowsAfterEachTest final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows.emplace_back(window);
        for (const QPointer<QWidget>& window : windows) {
            try {
                if (window && window->isVisible())
                    window->close();
            } catch (...) {
                // Closing the last window may end the program; here it only ends the test.
            }
        }
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // A desktop screen of 1600 by 1000 pixels, where every window fits as it was built; the
    // offscreen platform's own is 800 by 800.
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" TANDREVO_SOURCE_DIR "/tests/support/offscreen_screen.json");
    TestSupport::UseTemporaryHome();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CloseWindowsAfterEachTest);
    return RUN_ALL_TESTS();
}
