// The real executable, started headless.
#include "foundation/makedb.h"
#include "main/ini_file.h"
#include "support/fixtures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

// Starts from the system environment and points HOME and XDG_DATA_HOME at the test folder, so the
// preferences, database and lock file land there; the offscreen platform lets the program run with
// no display, and the logging rule turns on the startup messages that the second test reads from
// the output.
QProcessEnvironment HomeEnvironment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", home);
    environment.insert("XDG_DATA_HOME", home + "/.local/share");
    environment.insert("QT_LOGGING_RULES", "tandrevo.startup.info=true");
    return environment;
}

// Checks the condition every 20 ms until the deadline passes, with 20 seconds by default, then
// checks once more so that a condition met during the last sleep still counts.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// Asks the program to end, and kills it if it has not finished within 10 seconds.
void End(QProcess& program)
{
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
}

TEST(Program, FreshHomeCreatesThePreferencesAndWaitsForTheUser)
{
    const QString home = TestSupport::MakeFolder("fresh-home");
    QProcess program;
    program.setProcessEnvironment(HomeEnvironment(home));
    program.start(TANDREVO_PROGRAM, {"-d"});
    ASSERT_TRUE(program.waitForStarted(10000));

    // The first notice (a new preferences file) waits for the user; the file is there.
    const QString preferences = home + "/.local/share/YarrowindSolutions/Tandrevo/Tandrevo.prefs";
    EXPECT_TRUE(WaitFor([&] { return QFileInfo(preferences).size() > 0; }));
    // The program is still running a second after the file appears, which shows that it is waiting
    // at the notice rather than exiting.
    EXPECT_FALSE(program.waitForFinished(1000));
    QFile file(preferences);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, then a CRLF line break and the Database
    // section.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF\r\n[Database]\r\n"));
    End(program);
}

TEST(Program, InstalledHomeReachesTheLoginWindow)
{
    // An installation as the first start leaves it, made by the program's own code, with the
    // first-run notice still to come.
    const QString home = TestSupport::MakeFolder("installed-home");
    const QString folder = home + "/.local/share/YarrowindSolutions/Tandrevo/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(MakeDB::CreateDatabase(folder + "Tandrevo.DB3"));
    Main::IniFile preferences;
    preferences.SetValue("Database", "Path", folder);
    preferences.SetValue("Application", "FirstRun", "1");
    ASSERT_TRUE(preferences.Save(folder + "Tandrevo.prefs", Main::IniFile::Style::Compact));

    QProcess program;
    program.setProcessEnvironment(HomeEnvironment(home));
    // Merged channels put the log lines, which Qt writes to stderr, into the same stream that
    // readAll returns.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(TANDREVO_PROGRAM, {"-d"});
    ASSERT_TRUE(program.waitForStarted(10000));

    QByteArray output;
    // Output can arrive in pieces, so each poll waits up to 50 ms for data and appends it; the
    // search always covers everything read so far.
    const bool reached = WaitFor([&] {
        program.waitForReadyRead(50);
        output += program.readAll();
        return output.contains("login window open");
    });
    EXPECT_TRUE(reached) << output.toStdString();
    EXPECT_TRUE(output.contains("first-run notice"));
    EXPECT_FALSE(output.contains("main window open"));
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo::exists(home + "/Tandrevo.LCK"));
    Main::IniFile after;
    ASSERT_TRUE(after.Load(folder + "Tandrevo.prefs"));
    // The default of -1 tells a missing key apart from the 0 the program writes once it has shown
    // the first-run notice.
    EXPECT_EQ(after.IntValue("Application", "FirstRun", -1), 0);
    End(program);
}

} // namespace
