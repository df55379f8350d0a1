// Every test program runs with a QApplication on the offscreen platform and the scripted
// desktop, in a home folder of its own.
#include "support/home.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// What a desktop session sets to scale its screens, size its fonts or dress its windows. The
// window tests measure against the screen they choose themselves, whatever the session has.
constexpr const char* sessionLooks[] = {
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_AUTO_SCREEN_SCALE_FACTOR",
    "QT_ENABLE_HIGHDPI_SCALING",
    "QT_SCALE_FACTOR_ROUNDING_POLICY",
    "QT_USE_PHYSICAL_DPI",
    "QT_FONT_DPI",
    "QT_DEVICE_PIXEL_RATIO",
    "QT_QPA_PLATFORMTHEME",
    "QT_STYLE_OVERRIDE",
};

// Qt reads the platform's arguments as Latin-1, so a screen file named by a path with other
// letters (a checkout in "Praxis Müller") would not be found, and the offscreen platform ends the
// process. A copy in the temporary home goes by a plain name, relative to the home, which is the
// current folder while the application starts.
constexpr char screenCopy[] = "offscreen_screen.json";

} // namespace

int main(int argc, char** argv)
{
    for (const char* variable : sessionLooks)
        qunsetenv(variable);
    // A scale the test chooses (the display tests' laptop at 1.5 times), as a session at that
    // scale sets it.
    if (!qEnvironmentVariableIsEmpty("TANDREVO_TEST_SCALE"))
        qputenv("QT_SCALE_FACTOR", qgetenv("TANDREVO_TEST_SCALE"));
    const QString home = TestSupport::UseTemporaryHome();

    // A desktop screen of 1600 by 1000 pixels, where every window fits as it was built; the
    // offscreen platform's own is 800 by 800. TANDREVO_TEST_SCREEN names another screen's file
    // (the small screens the windows are fitted to). TANDREVO_TEST_ON_DISPLAY=1 keeps the
    // platform of the environment instead, to run the window tests by hand on a real display
    // under a window manager (Xvfb and openbox, say).
    const bool offscreen = qgetenv("TANDREVO_TEST_ON_DISPLAY") != "1";
    const QString before = QDir::currentPath();
    if (offscreen) {
        const QString screen =
            qEnvironmentVariableIsSet("TANDREVO_TEST_SCREEN")
                ? qEnvironmentVariable("TANDREVO_TEST_SCREEN")
                : QStringLiteral(TANDREVO_SOURCE_DIR "/tests/support/offscreen_screen.json");
        if (!QFile::copy(screen, home + QLatin1Char('/') + QLatin1String(screenCopy))) {
            std::fprintf(stderr, "The test screen's file %s cannot be read.\n", qPrintable(screen));
            return 1;
        }
        QDir::setCurrent(home);
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screenCopy);
    }
    QApplication application(argc, argv);
    if (offscreen) {
        QDir::setCurrent(before);
        // What a program started by a test inherits: the copy's name means nothing there.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
