// Every test program runs with a QApplication on the offscreen platform and the scripted
// desktop, in a home folder of its own.
#include "support/home.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // A desktop screen of 1600 by 1000 pixels, where every window fits as it was built; the
    // offscreen platform's own is 800 by 800. TANDREVO_TEST_SCREEN names another screen's file
    // (the small screens the windows are fitted to). TANDREVO_TEST_ON_DISPLAY=1 keeps the
    // platform of the environment instead, to run the window tests by hand on a real display
    // under a window manager (Xvfb and openbox, say).
    const QByteArray screen =
        qEnvironmentVariableIsSet("TANDREVO_TEST_SCREEN")
            ? qgetenv("TANDREVO_TEST_SCREEN")
            : QByteArray(TANDREVO_SOURCE_DIR "/tests/support/offscreen_screen.json");
    if (qgetenv("TANDREVO_TEST_ON_DISPLAY") != "1")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen);
    TestSupport::UseTemporaryHome();
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
