// Files that replace others whole: private from the start, flushed to the disk with their
// folder before anyone relies on them, and nothing left behind when a step fails.
#include "platform/durable_files.h"
#include "support/file_bytes.h"
#include "support/home.h"
#include "support/sync_log.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path Native(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The umask most desktops start programs with, for as long as it lives.
class OpenUmask {
public:
    OpenUmask() : saved_(::umask(022)) {}
    ~OpenUmask() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Writes beyond the limit fail (EFBIG) for as long as it lives; the signal that would end the
// process is ignored, as the program's start-up does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

TEST(DurableFiles, APrivateFileIsPrivateFromTheStartAndFlushedWithItsFolder)
{
    const OpenUmask umask;
    const QString folder = TestSupport::MakeFolder("private-files");
    const QString target = folder + "/Session sheet.PDF";
    // A file written earlier with the umask's rights is replaced by a private one.
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older");
    older.close();
    ASSERT_EQ(TestSupport::FileMode(target), 0644);

    for (const QByteArray& bytes : {QByteArray("%PDF-1.4 first"), QByteArray("%PDF-1.4 second")}) {
        TestSupport::ClearSyncedPaths();
        ASSERT_TRUE(Platform::WritePrivateFile(Native(target), bytes.data(), bytes.size()));
        EXPECT_EQ(TestSupport::ReadBytes(target), bytes);
        EXPECT_EQ(TestSupport::FileMode(target), 0600);
        EXPECT_EQ(Entries(folder), QStringList{"Session sheet.PDF"});
        // The bytes under the file's temporary name, then the folder holding the rename.
        const QStringList synced = TestSupport::SyncedPaths();
        ASSERT_EQ(synced.size(), 2);
        EXPECT_TRUE(synced[0].startsWith(folder + "/.Session sheet.PDF.")) << synced[0];
        EXPECT_EQ(synced[1], folder);
    }
}

TEST(DurableFiles, AWriteBeyondTheFileSizeLimitFailsLikeAFullDiskAndLeavesTheTarget)
{
    const QString folder = TestSupport::MakeFolder("failed-files");
    const QString target = folder + "/kept.PDF";
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    const QByteArray large(256 * 1024, 'p');
    std::error_code failure;
    {
        const FileSizeLimit limit(16 * 1024);
        EXPECT_FALSE(
            Platform::WritePrivateFile(Native(target), large.data(), large.size(), &failure));
    }
    EXPECT_EQ(failure, std::errc::file_too_large);
    EXPECT_EQ(TestSupport::ReadBytes(target), "kept");
    EXPECT_EQ(Entries(folder), QStringList{"kept.PDF"});
    EXPECT_FALSE(Platform::WritePrivateFile(Native(folder + "/missing/x.PDF"), "new", 3, &failure));
    EXPECT_EQ(failure, std::errc::no_such_file_or_directory);
    EXPECT_EQ(Entries(folder), QStringList{"kept.PDF"});
}

TEST(DurableFiles, AReplacementIsFlushedBeforeAndAfterItsRename)
{
    const QString folder = TestSupport::MakeFolder("replaced-files");
    fs::path made;
    const int fd = Platform::CreateFileBeside(Native(folder + "/backup.DB3"), made);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "copy", 4), 4);
    ::close(fd);
    EXPECT_EQ(TestSupport::FileMode(QFile::decodeName(made.c_str())), 0600);

    TestSupport::ClearSyncedPaths();
    ASSERT_TRUE(Platform::ReplaceDurably(made, Native(folder + "/backup.DB3")));
    EXPECT_EQ(TestSupport::SyncedPaths(), QStringList({QFile::decodeName(made.c_str()), folder}));
    EXPECT_EQ(Entries(folder), QStringList{"backup.DB3"});
}

TEST(DurableFiles, NamesOfTemporaryFilesAreKnownByTheirTargetsEnding)
{
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".Tandrevo.DB3.part-a1B2c3", true},
        {".Tandrevo.DB3.part-a1B2c3-wal", true},
        {".Tandrevo.DB3.part-a1B2c", false},
        {".notes.PDF.part-a1B2c3", false},
        // As earlier versions named them.
        {".Tandrevo.DB3.a1B2c3", true},
        {".Tandrevo.DB3.a1B2c3-journal", true},
        {".backup.db3.Zz9900", true}, // the extension without regard to case
        {".Tandrevo.DB3", false},
        {"Tandrevo.DB3.a1B2c3", false},   // not hidden
        {".Tandrevo.DB3.a1B2c", false},   // five characters
        {".Tandrevo.DB3.a1-2c3", false},  // not letters and digits
        {".Tandrevo.DB3x.a1B2c3", false}, // another extension
        {".notes.PDF.a1B2c3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::IsFileBesideName(c.name, ".DB3"), c.temporary) << c.name;
}

// A writer ended part way (a kill, a power cut) leaves its part file, and the engine's journal of
// it, without the lock it held while it wrote: the next write into that folder removes them,
// whatever they were for. A part file whose writer still works stays, and so does every file of
// the user's, however alike its name.
TEST(DurableFiles, AWriteRemovesThePartFilesThatWritersLeftInItsFolderAndNothingElse)
{
    const QString folder = TestSupport::MakeFolder("abandoned-parts");
    auto partFile = [&](const QString& target, fs::path& made) {
        const int fd = Platform::CreateFileBeside(Native(folder + "/" + target), made);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "part", 4), 4);
        return fd;
    };
    fs::path made;
    for (const QString& target : QStringList{"Invoice_7.PDF", "copy.DB3"}) {
        ::close(partFile(target, made));
        TestSupport::WriteBytes(QFile::decodeName(made.c_str()) + "-journal", "journal");
    }
    // A journal whose part file went before it.
    TestSupport::WriteBytes(folder + "/.gone.DB3.part-Ab12Cd-wal", "log");
    fs::path held;
    const int writing = partFile("Session sheet.PDF", held);
    const QString heldName = QFile::decodeName(held.filename().c_str());
    TestSupport::WriteBytes(folder + "/" + heldName + "-journal", "journal");

    const QStringList lookAlikes = {".Invoice_7.PDF.Ab12Cd",
                                    ".bashrc.backup",
                                    ".notes.txt.part-Ab12C",
                                    ".notes.txt.part-Ab-2Cd",
                                    "notes.txt.part-Ab12Cd",
                                    ".notes.txt.part-Ab12Cd.bak",
                                    ".notes.txt.part-Ab12Cd-journal.1",
                                    ".notes.txt.part_Ab12Cd",
                                    "notes.txt"};
    for (const QString& name : lookAlikes)
        TestSupport::WriteBytes(folder + "/" + name, "the user's");
    ASSERT_TRUE(QDir(folder).mkdir(".folder.PDF.part-Ab12Cd"));
    ASSERT_TRUE(QFile::link(folder + "/notes.txt", folder + "/.link.PDF.part-Ab12Cd"));

    ASSERT_TRUE(Platform::WritePrivateFile(Native(folder + "/report.PDF"), "%PDF", 4));
    QStringList expected = lookAlikes;
    expected << heldName << heldName + "-journal"
             << ".folder.PDF.part-Ab12Cd"
             << ".link.PDF.part-Ab12Cd"
             << "report.PDF";
    expected.sort();
    EXPECT_EQ(TestSupport::FolderEntries(folder), expected);

    // Once its writer has let go, the next write takes it too.
    ::close(writing);
    fs::path next;
    const int fd = Platform::CreateFileBeside(Native(folder + "/report.PDF"), next);
    ASSERT_GE(fd, 0);
    ::close(fd);
    expected.removeOne(heldName);
    expected.removeOne(heldName + "-journal");
    expected << QFile::decodeName(next.filename().c_str());
    expected.sort();
    EXPECT_EQ(TestSupport::FolderEntries(folder), expected);
}

// A run that writes many files into one folder sweeps it at its first write alone: what is
// abandoned there during the run waits for the next write after it. Every folder the run writes
// into is swept once, and a run inside another sweeps nothing again.
TEST(DurableFiles, ARunOfManyWritesSweepsEachFolderAtItsFirstWrite)
{
    const QString folder = TestSupport::MakeFolder("one-sweep");
    const QString other = TestSupport::MakeFolder("one-sweep-other");
    const QString left = "/.Invoice_1.PDF.part-Ab12Cd";
    for (const QString& where : {folder, other})
        TestSupport::WriteBytes(where + left, "part");
    {
        const Platform::OneSweepPerFolder run;
        ASSERT_TRUE(Platform::WritePrivateFile(Native(folder + "/Invoice_2.PDF"), "%PDF", 4));
        EXPECT_EQ(Entries(folder), QStringList{"Invoice_2.PDF"});
        TestSupport::WriteBytes(folder + left, "part");
        {
            const Platform::OneSweepPerFolder inner;
            ASSERT_TRUE(Platform::WritePrivateFile(Native(folder + "/Invoice_3.PDF"), "%PDF", 4));
        }
        ASSERT_TRUE(Platform::WritePrivateFile(Native(folder + "/Invoice_4.PDF"), "%PDF", 4));
        EXPECT_EQ(Entries(folder), QStringList({".Invoice_1.PDF.part-Ab12Cd", "Invoice_2.PDF",
                                                "Invoice_3.PDF", "Invoice_4.PDF"}));
        ASSERT_TRUE(Platform::WritePrivateFile(Native(other + "/Invoice_5.PDF"), "%PDF", 4));
        EXPECT_EQ(Entries(other), QStringList{"Invoice_5.PDF"});
    }
    ASSERT_TRUE(Platform::WritePrivateFile(Native(folder + "/Invoice_6.PDF"), "%PDF", 4));
    EXPECT_EQ(Entries(folder),
              QStringList({"Invoice_2.PDF", "Invoice_3.PDF", "Invoice_4.PDF", "Invoice_6.PDF"}));
}

} // namespace
