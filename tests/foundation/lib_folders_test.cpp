/*
 * Tests Lib's folder and file helpers inside a fresh temporary folder under the test home folder,
 * made in SetUp and removed with its contents when the fixture goes away. CreatePath and
 * CreatePrivatePath make nested folders, MakePrivate strips group and other rights, and
 * CanWriteToFolder probes without leaving files. OpenURL and OpenDocument hand accepted targets to
 * the fixture's desktop, which records them in opened and fails every open once openFails is set.
 */
#include "foundation/lib.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class Folders : public TestSupport::ProgramTest {
protected:
    std::unique_ptr<QTemporaryDir> folder;
    QString base;
    void SetUp() override
    {
        TestSupport::ProgramTest::SetUp();
        // Qt replaces the XXXXXX with random characters, so each test gets its own folder.
        folder = std::make_unique<QTemporaryDir>(TestSupport::HomeFolder() + "/folders-XXXXXX");
        base = folder->path();
    }
};

TEST_F(Folders, CreatePath)
{
    const QString nested = base + "/a/b c/d";
    EXPECT_TRUE(Lib::CreatePath(nested));
    EXPECT_TRUE(QDir(nested).exists());
    // A trailing slash and a folder that already exists both count as success.
    EXPECT_TRUE(Lib::CreatePath(nested + "/")); // already there
    EXPECT_TRUE(Lib::CreatePath(base + "/e/f/"));
    EXPECT_TRUE(QDir(base + "/e/f").exists());

    TestSupport::WriteBytes(base + "/plain.txt", "x");
    // A path naming a file, a path below a file, a place the system refuses and an empty path all
    // fail.
    EXPECT_FALSE(Lib::CreatePath(base + "/plain.txt"));
    EXPECT_FALSE(Lib::CreatePath(base + "/plain.txt/below"));
    EXPECT_FALSE(Lib::CreatePath("/proc/no-such-place/x"));
    EXPECT_FALSE(Lib::CreatePath(""));
}

TEST_F(Folders, PrivateFoldersAndFiles)
{
    // A known umask of 022 makes plain mkpath give 0755, as asserted below, so the 0700 results
    // come from CreatePrivatePath itself; the old mask is put back at the end.
    const mode_t before = ::umask(022);
    const QString nested = base + "/p/q r/s";
    EXPECT_TRUE(Lib::CreatePrivatePath(nested + "/"));
    for (const QString& made : {base + "/p", base + "/p/q r", nested})
        EXPECT_EQ(TestSupport::FileMode(made), 0700) << made;
    EXPECT_EQ(TestSupport::FileMode(base), 0700); // QTemporaryDir's own, untouched
    const QString open = base + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(TestSupport::FileMode(open), 0755);
    EXPECT_TRUE(Lib::CreatePrivatePath(open + "/inner"));
    EXPECT_EQ(TestSupport::FileMode(open), 0755); // an existing folder stays as it is
    EXPECT_EQ(TestSupport::FileMode(open + "/inner"), 0700);
    TestSupport::WriteBytes(base + "/plain.txt", "x");
    EXPECT_FALSE(Lib::CreatePrivatePath(base + "/plain.txt/below"));
    EXPECT_FALSE(Lib::CreatePrivatePath(""));

    // Only the group's and others' rights are taken; the owner's stay as they were.
    struct Case {
        const char* name;
        bool folder;
        int mode;
        int expected;
    };
    // Each expected mode keeps the owner's three bits and clears the rest: 0644 becomes 0600, and
    // 0444, readable only, becomes 0400.
    const Case cases[] = {
        {"file 644", false, 0644, 0600},  {"file 666", false, 0666, 0600},
        {"file 600", false, 0600, 0600},  {"file 444", false, 0444, 0400},
        {"folder 755", true, 0755, 0700}, {"folder 777", true, 0777, 0700},
        {"folder 700", true, 0700, 0700},
    };
    for (const Case& c : cases) {
        const QString path = base + "/" + c.name;
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(path));
        else
            TestSupport::WriteBytes(path, "data");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        EXPECT_TRUE(Lib::MakePrivate(path)) << c.name;
        EXPECT_EQ(TestSupport::FileMode(path), c.expected) << c.name;
    }
    EXPECT_FALSE(Lib::MakePrivate(base + "/missing"));
    EXPECT_FALSE(Lib::MakePrivate(""));
    // Rights that cannot be changed are reported, even for root.
    EXPECT_FALSE(Lib::MakePrivate("/proc/self/status"));
    ::umask(before);
}

TEST_F(Folders, CanWriteToFolderLeavesNothingBehind)
{
    // A file of the old test name is someone's file: it must keep its content.
    TestSupport::WriteBytes(base + "/test_for_write_access.tmp", "keep me");
    EXPECT_TRUE(Lib::CanWriteToFolder(base));
    EXPECT_TRUE(Lib::CanWriteToFolder(base + "/"));
    // Hidden is included so a leftover probe file would show even if its name starts with a dot;
    // only the file written beforehand may remain.
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden),
              QStringList{"test_for_write_access.tmp"});
    QFile kept(base + "/test_for_write_access.tmp");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");

    EXPECT_FALSE(Lib::CanWriteToFolder(base + "/missing"));
    EXPECT_FALSE(Lib::CanWriteToFolder(""));
    // /proc accepts no new files, so it reads as not writable.
    EXPECT_FALSE(Lib::CanWriteToFolder("/proc"));
}

TEST_F(Folders, CanWriteToFolderSeesAReadOnlyFolder)
{
    // Root ignores permission bits, so the read-only folder would look writable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    const QString locked = base + "/locked";
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(Lib::CanWriteToFolder(locked));
    // Write access is given back so the temporary folder can be removed with its contents.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Folders, AppPath)
{
    EXPECT_EQ(Lib::AppPath(), Platform::ProgramFolder() + "/");

    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(Platform::ProgramFolder()));
    // With TMPDIR pointing at the program folder, AppPath is expected to answer the current
    // directory instead, still with a trailing slash.
    EXPECT_EQ(Lib::AppPath(), QDir::currentPath() + "/");
    qputenv("TMPDIR", tmp);
}

TEST_F(Folders, OpenURLOnlyWebAndMail)
{
    // Only http and https with a host, in any case, and mailto with an address are handed on;
    // other schemes, bare paths, a missing scheme and a host containing a space are refused
    // without reaching the desktop.
    const std::vector<std::pair<QString, bool>> cases = {
        {"http://example.org/help", true},
        {"https://example.org/a?b=c#d", true},
        {"HTTPS://Example.org", true},
        {"mailto:ann@example.org", true},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"http://", false},
        {"/usr/bin/xterm", false},
        {"example.org", false},
        {"", false},
        {"https://exa mple.org", false},
    };
    for (const auto& [url, opens] : cases) {
        desktop->opened.clear();
        EXPECT_EQ(Lib::OpenURL(url), opens) << url;
        EXPECT_EQ(desktop->opened.size(), opens ? 1u : 0u) << url;
    }
    // A desktop that fails to open makes OpenURL report false for an otherwise accepted URL.
    desktop->openFails = true;
    EXPECT_FALSE(Lib::OpenURL("https://example.org"));
}

TEST_F(Folders, OpenDocumentOnlyExistingFiles)
{
    const QString pdf = base + "/Report 1.PDF";
    TestSupport::WriteBytes(pdf, "%PDF-1.3\n");
    EXPECT_TRUE(Lib::OpenDocument(pdf));
    ASSERT_EQ(desktop->opened.size(), 1u);
    // The path is handed on as given, with its space and upper-case extension.
    EXPECT_EQ(desktop->opened[0], pdf);

    desktop->opened.clear();
    // A missing file, a folder, a URL and an empty path are all refused.
    for (const QString& path :
         {base + "/missing.PDF", base, QString("https://example.org/x.pdf"), QString()})
        EXPECT_FALSE(Lib::OpenDocument(path)) << path;
    EXPECT_TRUE(desktop->opened.empty());

    desktop->openFails = true;
    EXPECT_FALSE(Lib::OpenDocument(pdf));
}

} // namespace
