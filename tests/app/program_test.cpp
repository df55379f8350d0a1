// The real executable, started headless.
#include "support/fixtures.h"

#include <QProcess>

namespace {

TEST(Program, StartsHeadlessAndEndsCleanly)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", TestSupport::MakeFolder("program-home"));
    environment.insert("XDG_DATA_HOME", TestSupport::MakeFolder("program-home/.local/share"));
    program.setProcessEnvironment(environment);
    program.start(TANDREVO_PROGRAM, {"-d"});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Still running after start-up: it waits in its event loop.
    EXPECT_FALSE(program.waitForFinished(1500));
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
}

} // namespace
