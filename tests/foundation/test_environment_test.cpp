// The test kit's own promise: whatever a developer's session has set, a test program writes only
// into its temporary home and measures the screen it chose itself.
#include "support/file_bytes.h"
#include "support/home.h"
#include "support/write_kill.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>
#include <vector>

namespace {

// True when the path is the folder or lies below it; the added '/' keeps a sibling such as
// /t/home2 from counting as inside /t/home, and an empty path is never inside a non-empty folder.
bool Inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Every file and folder under the folder, with each file's bytes.
QStringList Everything(const QString& folder)
{
    // Hidden and system entries are included so that no write anywhere under the folder escapes
    // the comparison.
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo entry(path);
        entries << path + QLatin1Char(' ') +
                       (entry.isDir() ? QStringLiteral("folder")
                                      : QString::fromLatin1(TestSupport::ReadBytes(path).toHex()));
    }
    // Sorting makes two snapshots comparable whatever order the iterator walked the tree in.
    entries.sort();
    return entries;
}

// Each writable standard location Qt reports, and each variable a child process would inherit,
// must lie inside the kit's temporary home.
TEST(TestEnvironment, EveryFolderAProgramWritesToLiesInTheHome)
{
    const QString home = TestSupport::HomeFolder();
    const QStandardPaths::StandardLocation locations[] = {
        QStandardPaths::DesktopLocation,       QStandardPaths::DocumentsLocation,
        QStandardPaths::FontsLocation,         QStandardPaths::ApplicationsLocation,
        QStandardPaths::MusicLocation,         QStandardPaths::MoviesLocation,
        QStandardPaths::PicturesLocation,      QStandardPaths::TempLocation,
        QStandardPaths::HomeLocation,          QStandardPaths::AppLocalDataLocation,
        QStandardPaths::CacheLocation,         QStandardPaths::GenericDataLocation,
        QStandardPaths::RuntimeLocation,       QStandardPaths::ConfigLocation,
        QStandardPaths::DownloadLocation,      QStandardPaths::GenericCacheLocation,
        QStandardPaths::GenericConfigLocation, QStandardPaths::AppDataLocation,
        QStandardPaths::AppConfigLocation,     QStandardPaths::PublicShareLocation,
        QStandardPaths::TemplatesLocation,
    };
    for (const QStandardPaths::StandardLocation location : locations) {
        const QString path = QStandardPaths::writableLocation(location);
        EXPECT_TRUE(Inside(path, home)) << location << ": " << path;
    }
    // An unset variable reads as empty and fails the check, so each of these must be set, not just
    // left for Qt to default.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"})
        EXPECT_TRUE(Inside(qEnvironmentVariable(variable), home)) << variable;
    // Qt passes over a runtime folder that others may enter.
    EXPECT_EQ(TestSupport::FileMode(qEnvironmentVariable("XDG_RUNTIME_DIR")), 0700);
    // Equality with the variable shows Qt took the given runtime folder instead of choosing
    // another.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
              qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

// Reads the first entry of the file's screens array, from TANDREVO_TEST_SCREEN when set, else the
// kit's default file, and compares the primary screen's name, origin-based size, pixel ratio and
// logical DPI against it.
TEST(TestEnvironment, TheScreenIsTheOneTheTestsChose)
{
    const QString file =
        qEnvironmentVariableIsSet("TANDREVO_TEST_SCREEN")
            ? qEnvironmentVariable("TANDREVO_TEST_SCREEN")
            : QStringLiteral(TANDREVO_SOURCE_DIR "/tests/support/offscreen_screen.json");
    const QJsonObject chosen = QJsonDocument::fromJson(TestSupport::ReadBytes(file))
                                   .object()[QStringLiteral("screens")]
                                   .toArray()
                                   .first()
                                   .toObject();
    // A missing file, bad JSON or empty array all give an empty object, and the test stops here
    // rather than compare against zeros.
    ASSERT_FALSE(chosen.isEmpty()) << file;
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name(), chosen[QStringLiteral("name")].toString());
    EXPECT_EQ(screen->geometry(), QRect(0, 0, chosen[QStringLiteral("width")].toInt(),
                                        chosen[QStringLiteral("height")].toInt()));
    // The ratio must be 1 whatever the session set, which is why the scaled session below still
    // passes.
    EXPECT_EQ(screen->devicePixelRatio(), 1.0);
    EXPECT_EQ(screen->logicalDotsPerInch(), chosen[QStringLiteral("logicalDpi")].toDouble());
}

// The two tests above, in a test program started from sessions that name the user's own folders
// (a documents folder among them), scale the screen and its fonts, or keep the screen's file under
// the path of a checkout in a folder with an umlaut, a quote, an ampersand, a space and brackets.
TEST(TestEnvironment, ASessionsSettingsReachNeitherTheUsersFoldersNorTheScreen)
{
    // The folder name carries an umlaut, quote, ampersand, space and brackets; the user-dirs file
    // in its config folder names a documents folder, as a desktop session would.
    const QString user =
        TestSupport::MakeFolder(QStringLiteral("Praxis O'Brien & Müller (2)/user"));
    TestSupport::WriteBytes(user + "/config/user-dirs.dirs",
                            "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(user) + "/Documents\"\n");
    // The folders the first session points to must exist, and the runtime one is made private so
    // Qt would accept it.
    for (const char* folder : {"Documents", "data", "cache", "state", "runtime"})
        QDir().mkpath(user + QLatin1Char('/') + QLatin1String(folder));
    ::chmod(QFile::encodeName(user + "/runtime").constData(), 0700);
    // A different screen file, copied under a name with spaces and an umlaut, must be the one the
    // child measures.
    const QString screen = user + "/Bildschirm für Tests.json";
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(TANDREVO_SOURCE_DIR "/tests/support/offscreen_laptop_screen.json"), screen));
    // Snapshot before any child runs; the final comparison shows the children wrote, changed or
    // removed nothing under the user folder.
    const QStringList before = Everything(user);

    struct Session {
        const char* name;
        std::vector<std::pair<QString, QString>> variables;
    };
    const Session sessions[] = {
        {"the user's own folders",
         {{"XDG_CONFIG_HOME", user + "/config"},
          {"XDG_DATA_HOME", user + "/data"},
          {"XDG_CACHE_HOME", user + "/cache"},
          {"XDG_STATE_HOME", user + "/state"},
          {"XDG_RUNTIME_DIR", user + "/runtime"}}},
        {"a scaled screen with larger fonts",
         {{"QT_SCALE_FACTOR", "2"},
          {"QT_SCREEN_SCALE_FACTORS", "TestScreen=1.5"},
          {"QT_FONT_DPI", "120"}}},
        {"the screen's file under a path with an umlaut", {{"TANDREVO_TEST_SCREEN", screen}}},
    };
    for (const Session& session : sessions) {
        SCOPED_TRACE(session.name);
        // The child runs only the two tests above, joined with ':' as a test filter, with the
        // session's variables added.
        const auto child = TestSupport::StartChildTest(
            QStringLiteral("TestEnvironment.EveryFolderAProgramWritesToLiesInTheHome:"
                           "TestEnvironment.TheScreenIsTheOneTheTestsChose"),
            session.variables);
        // A child still running after 60 seconds fails this session and stops the loop.
        ASSERT_TRUE(child->waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child->readAll());
        EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(child->exitCode(), 0) << output;
        // The summary line proves both filtered tests ran and passed, not merely that the run
        // exited with 0.
        EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests.")) << output;
    }
    EXPECT_EQ(Everything(user), before);
}

} // namespace
