// The single-instance lock file.
#include "main/instance_lock.h"
#include "platform/platform.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class StartupLock : public TestSupport::ProgramTest {
protected:
    // Each case starts as a first run: no lock held and nothing where the lock file belongs.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Main::ReleaseInstanceLock();
        QFile::remove(Main::LockFilePath());
        QDir(Main::LockFilePath()).removeRecursively();
    }
    // A folder left where the lock file belongs would make every later start a second instance.
    void TearDown() override
    {
        Main::ReleaseInstanceLock();
        QDir(Main::LockFilePath()).removeRecursively();
        ProgramTest::TearDown();
    }
};

TEST_F(StartupLock, HeldWhileRunningAndNeverDeleted)
{
    const QString path = Main::LockFilePath();
    EXPECT_EQ(path, Platform::ProfileFolder() + "/Tandrevo.LCK");

    EXPECT_FALSE(Main::CheckSingleInstance());
    EXPECT_TRUE(Main::HoldsInstanceLock());
    EXPECT_TRUE(QFileInfo(path).isFile());

    // Another holder (as a second instance would be) cannot take it.
    Platform::InstanceLock second;
    EXPECT_FALSE(second.Acquire(path));

    Main::ReleaseInstanceLock();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(second.Acquire(path));
    // Now the program is the second instance.
    EXPECT_TRUE(Main::CheckSingleInstance());
    EXPECT_FALSE(Main::HoldsInstanceLock());
}

TEST_F(StartupLock, ExistingFileIsKeptAsItIs)
{
    const QString path = Main::LockFilePath();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left by an earlier run");
    }
    EXPECT_FALSE(Main::CheckSingleInstance());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("left by an earlier run"));
}

TEST_F(StartupLock, FileThatCannotBeOpenedCountsAsAnotherInstance)
{
    QDir().mkpath(Main::LockFilePath()); // a folder where the lock file belongs
    EXPECT_TRUE(Main::CheckSingleInstance());
}

} // namespace
