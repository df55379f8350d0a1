// Backup and restore on real database files: the copies, the refusals and the failures part
// way, each leaving the files that were there as they were.
#include "foundation/database.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "maintenance/backup_copy.h"
#include "maintenance/restore_copy.h"
#include "platform/durable_files.h"
#include "support/database.h"
#include "support/failing_disk.h"
#include "support/file_bytes.h"
#include "support/fresh_tables.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace {

using TestSupport::FolderEntries;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

using Backup::CopyOutcome;
using Restore::Problem;

// SQL on any file, outside the program's own connections.
void ExecOn(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

namespace fs = std::filesystem;

fs::perms Permissions(const QString& path)
{
    return fs::status(QFile::encodeName(path).toStdString()).permissions() & fs::perms::mask;
}

// Writes beyond a few kilobytes fail for as long as it lives, as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved_); }

private:
    rlimit saved_{};
};

class BackupRestore : public TestSupport::DatabaseTest {
protected:
    QString folder;

    void SetUp() override
    {
        DatabaseTest::SetUp();
        static int count = 0;
        folder = TestSupport::MakeFolder(QStringLiteral("backups%1").arg(++count));
        SetMark("original");
    }
    static void SetMark(const QString& value)
    {
        TestSupport::ExecTestSQL("insert or replace into Settings (KeyStr, ValueStr) values "
                                 "('TestMark', '" +
                                 value + "')");
    }
    static QString Mark()
    {
        return TestSupport::QueryTestValue(
            "select ValueStr from Settings where KeyStr = 'TestMark'");
    }
    QString MakeBackup(const QString& name = "good.DB3")
    {
        const QString path = folder + "/" + name;
        EXPECT_EQ(Backup::CopyDatabase(databaseFile, path), CopyOutcome::Done);
        return path;
    }
};

TEST_F(BackupRestore, BackupThenRestoreBringsTheOldStateBackAndKeepsASafetyCopy)
{
    OpenDatabase(); // a connection of the program is open during both steps
    const QString backup = MakeBackup();
    EXPECT_EQ(FolderEntries(folder), QStringList{"good.DB3"});
    EXPECT_EQ(Permissions(backup), fs::perms::owner_read | fs::perms::owner_write);

    SetMark("changed");
    const QByteArray changed = ReadBytes(databaseFile);
    EXPECT_EQ(Restore::CheckBackup(backup, databaseFile), Problem::None);
    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));

    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_EQ(Mark(), "original");
    EXPECT_EQ(ReadBytes(Restore::SafetyCopyPath(databaseFile)), changed);
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()),
              QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRestore.DB3"}));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(BackupRestore, ABackupFromBeforeTheSessionIndexesGetsThemWhenRestored)
{
    const QString backup = MakeBackup();
    ExecOn(backup, "DROP INDEX SessionClientsBySession; DROP INDEX SessionTherapistsBySession");
    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from sqlite_master where type = "
                                          "'index' and name like 'Session%BySession'"),
              "2");
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()),
              QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRestore.DB3"}));
}

TEST_F(BackupRestore, ABackupFromBeforeTheStoredTaxGetsTheColumnsWhenRestored)
{
    const QString fresh = TestSupport::SchemaShape();
    const QString backup = MakeBackup();
    ExecOn(backup, "ALTER TABLE InvoiceHeaders DROP COLUMN TaxName; "
                   "ALTER TABLE InvoiceHeaders DROP COLUMN TaxRate");
    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

// A backup made by the build before, which added a twentieth table of the invoices a print left
// without their PDF, is taken and comes back with the nineteen tables, its invoices kept in their
// record; a backup made of it then has those tables alone.
TEST_F(BackupRestore, ABackupOfTheBuildBeforeGetsItsTablesBackWhenRestored)
{
    const char* const tableCount = "select count(*) from sqlite_master where type = 'table' and "
                                   "name not like 'sqlite?_%' escape '?'";
    TestSupport::ExecTestSQL("DROP TABLE IF EXISTS UnwrittenInvoices");
    const QString fresh = TestSupport::SchemaShape();
    TestSupport::MakeLastBuildsUnwrittenTable({5});
    const QString backup = MakeBackup();
    SetMark("changed");

    EXPECT_EQ(Restore::CheckBackup(backup, databaseFile), Problem::None);
    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);
    EXPECT_EQ(TestSupport::QueryTestValue(tableCount), TestSupport::FreshTableCount);
    EXPECT_EQ(TestSupport::RecordedUnwritten(), "5");
    EXPECT_EQ(Mark(), "original");

    const QString again = MakeBackup("again.DB3");
    UseDatabaseFile(again);
    EXPECT_EQ(TestSupport::QueryTestValue(tableCount), TestSupport::FreshTableCount);
    EXPECT_TRUE(desktop->boxes.empty());
}

// The restored file keeps the largest invoice number issued that the restore knows, when the
// backup holds none as large: the invoices of the database in use, its record of a restore
// before, the backup's own record. A record that is no number counts as none. Where the backup
// lacks no invoice the restored file is the backup byte for byte.
TEST_F(BackupRestore, TheRestoredFileKeepsTheLargestInvoiceNumberIssued)
{
    struct Case {
        const char* what;
        int64_t inUse;      // invoices 1 to this in the database in use
        const char* record; // its record of the largest issued
        int64_t inBackup;   // invoices 1 to this in the backup
        const char* backupRecord;
        std::vector<int64_t> lacking;
        const char* recorded; // in the restored file
    };
    const Case cases[] = {
        {"invoices printed since the backup", 10, "", 8, "", {9, 10}, "10"},
        {"the record of a restore before", 8, "12", 8, "", {}, "12"},
        {"the backup's own record", 10, "", 8, "14", {9, 10}, "14"},
        {"a record that is no number", 10, "ten", 8, "", {9, 10}, "10"},
        {"a record beyond any number issued", 10, "99999999999999", 8, "", {9, 10}, "10"},
        {"nothing lacking", 8, "", 8, "", {}, ""},
        {"a newer backup", 8, "", 10, "", {}, ""},
    };
    using namespace TestSupport::Seed;
    const int64_t client = Client("Anna", "Berg").Add();
    const auto hold = [client](int64_t invoices, const char* record) {
        TestSupport::ExecTestSQL(QStringLiteral("delete from InvoiceHeaders; delete from Settings "
                                                "where KeyStr = '%1'")
                                     .arg(QLatin1String(IssuedNumbers::Key)));
        for (int64_t number = 1; number <= invoices; ++number)
            Invoice(number, client).Add();
        if (*record)
            Setting(QLatin1String(IssuedNumbers::Key), QLatin1String(record)).Add();
    };
    const auto recorded = [] {
        return TestSupport::QueryTestValue(
            QStringLiteral("select ifnull((select ValueStr from Settings where KeyStr = '%1'), "
                           "'')")
                .arg(QLatin1String(IssuedNumbers::Key)));
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hold(c.inBackup, c.backupRecord);
        const QString backup = MakeBackup(QStringLiteral("backup%1.DB3").arg(++made));
        hold(c.inUse, c.record);
        Restore::LackedInvoices lacked;
        ASSERT_EQ(Restore::CheckBackup(backup, databaseFile, nullptr, &lacked), Problem::None);
        EXPECT_TRUE(lacked.known);
        EXPECT_EQ(lacked.numbers, c.lacking);
        ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile, nullptr, nullptr, &lacked));
        EXPECT_EQ(recorded(), QLatin1String(c.recorded));
        if (c.lacking.empty() && !*c.record) {
            EXPECT_EQ(ReadBytes(databaseFile), ReadBytes(backup));
        }
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

// Asked about fewer invoices than the backup lacks by the time of the Yes (a second copy of the
// program printed meanwhile), the restore replaces nothing.
TEST_F(BackupRestore, ARestoreAskedAboutFewerInvoicesThanTheBackupLacksReplacesNothing)
{
    using namespace TestSupport::Seed;
    const int64_t client = Client("Anna", "Berg").Add();
    for (int64_t number = 1; number <= 8; ++number)
        Invoice(number, client).Add();
    const QString backup = MakeBackup();
    Invoice(9, client).Add();
    Restore::LackedInvoices asked;
    ASSERT_EQ(Restore::CheckBackup(backup, databaseFile, nullptr, &asked), Problem::None);
    EXPECT_EQ(asked.numbers, std::vector<int64_t>{9});
    Invoice(10, client).Add();
    SetMark("changed");
    const QByteArray live = ReadBytes(databaseFile);

    Restore::Refusal refusal = Restore::Refusal::None;
    EXPECT_FALSE(
        Restore::ReplaceDatabase(backup, databaseFile, nullptr, nullptr, &asked, &refusal));
    EXPECT_EQ(refusal, Restore::Refusal::NotAsAsked);
    EXPECT_EQ(ReadBytes(databaseFile), live);
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()), QStringList{"Tandrevo.DB3"});
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(BackupRestore, BackupReplacesAnOlderBackupAndIsPrivate)
{
    const QString path = folder + "/old.DB3";
    WriteBytes(path, "an older backup");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, path), CopyOutcome::Done);
    EXPECT_EQ(Permissions(path), fs::perms::owner_read | fs::perms::owner_write);
    UseDatabaseFile(path);
    EXPECT_EQ(Mark(), "original");
    EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
}

TEST_F(BackupRestore, WrongFilesAreRefusedAndTheDatabaseStaysAsItWas)
{
    const QString good = MakeBackup();
    auto variant = [&](const QString& name, const char* sql) {
        const QString path = folder + "/" + name;
        QFile::copy(good, path);
        ExecOn(path, sql);
        return path;
    };
    const QString foreign = folder + "/foreign.DB3";
    ExecOn(foreign, "create table Notes (ID integer primary key, Text varchar)");
    const QString text = folder + "/text.DB3";
    WriteBytes(text, "This is not a database.\n");
    const QString truncated = folder + "/truncated.DB3";
    WriteBytes(truncated, ReadBytes(good).left(ReadBytes(good).size() / 2));
    const QString empty = folder + "/empty.DB3";
    WriteBytes(empty, {});

    struct Case {
        QString path;
        Problem problem;
    };
    const Case cases[] = {
        {foreign, Problem::InvalidDB},
        {text, Problem::InvalidDB},
        {truncated, Problem::InvalidDB},
        {empty, Problem::InvalidDB},
        {variant("appid.DB3", "pragma application_id = 1003"), Problem::InvalidDB},
        {variant("version.DB3", "pragma user_version = 140257"), Problem::InvalidDB},
        {variant("tables.DB3", "drop table TemplateTherapists"), Problem::InvalidDB},
        {variant("column.DB3", "alter table Sessions drop column Created_By"), Problem::InvalidDB},
        // What a later version of the program makes.
        {variant("extra-column.DB3", "alter table Clients add column Mood varchar"),
         Problem::NewerVersion},
        {variant("extra-table.DB3", "create table Rooms (ID integer primary key)"),
         Problem::NewerVersion},
        {variant("extra-but-short.DB3", "create table Rooms (ID integer primary key); "
                                        "alter table Sessions drop column Created_By"),
         Problem::InvalidDB},
        {TestSupport::MakeFolder("a-folder.DB3"), Problem::CannotOpen},
        {folder + "/missing.DB3", Problem::BackupMissing},
        {"", Problem::NoBackupFile},
    };
    const QByteArray live = ReadBytes(databaseFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = ReadBytes(c.path);
        EXPECT_EQ(Restore::CheckBackup(c.path, databaseFile), c.problem);
        // Even without the first check the replacement refuses such a file.
        if (c.problem == Problem::InvalidDB || c.problem == Problem::NewerVersion) {
            EXPECT_FALSE(Restore::ReplaceDatabase(c.path, databaseFile));
        }
        EXPECT_EQ(ReadBytes(databaseFile), live);
        EXPECT_EQ(ReadBytes(c.path), before) << "the chosen file was changed";
    }
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()), QStringList{"Tandrevo.DB3"});
    EXPECT_EQ(Mark(), "original");
    // The window tells every refusal alike: the checks show no box of their own.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(BackupRestore, ABackupCutShortAtItsEndIsRefusedAndTheDatabaseStaysByteForByte)
{
    // A session whose notes run over pages up to the file's end, as in a practice's file.
    using namespace TestSupport::Seed;
    const int64_t type = SessionType("Individual").Add();
    const int64_t client = Client("Anna", "Berg").Add();
    const int64_t therapist = Therapist("Tom", "Grau").Add();
    Session("2024-03-01", 600, 650, type)
        .Client(client, 12000)
        .Therapist(therapist)
        .Notes(QString("Notes that go on. ").repeated(400))
        .Invoiced("2024-03-31")
        .Add();
    const QByteArray good = ReadBytes(MakeBackup());
    SetMark("changed");
    const QByteArray live = ReadBytes(databaseFile);

    for (const int cut : {1, 100, 800, 4096}) {
        SCOPED_TRACE(cut);
        const QString path = folder + QString("/cut%1.DB3").arg(cut);
        WriteBytes(path, good.chopped(cut));
        EXPECT_EQ(Restore::CheckBackup(path, databaseFile), Problem::InvalidDB);
        EXPECT_FALSE(Restore::ReplaceDatabase(path, databaseFile));
        EXPECT_EQ(ReadBytes(databaseFile), live);
        EXPECT_EQ(ReadBytes(path), good.chopped(cut)) << "the chosen file was changed";
    }
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()), QStringList{"Tandrevo.DB3"});
    EXPECT_EQ(Mark(), "changed");
}

TEST_F(BackupRestore, WhatAKilledCopyLeftIsRemovedByTheNextBackupAndRestore)
{
    namespace fs = std::filesystem;
    // What a copy killed part way leaves: its temporary file and the engine's journal of it.
    auto leftover = [](const QString& target) {
        fs::path made;
        const int fd = Platform::CreateFileBeside(QFile::encodeName(target).toStdString(), made);
        EXPECT_GE(fd, 0);
        ::write(fd, "partial", 7);
        ::close(fd);
        WriteBytes(QFile::decodeName(made.c_str()) + "-journal", "journal");
        return QFile::decodeName(made.filename().c_str());
    };
    // Files of the user's that only look alike are kept.
    const QStringList kept = {".notes.txt",   "old.DB3",       ".old.DB3",
                              ".old.DB3.txt", ".x.PDF.a1B2c3", ".old.DB3.ab-c12"};
    const QString dataFolder = QFileInfo(databaseFile).path();
    for (const QString& folderOf : {folder, dataFolder})
        for (const QString& name : kept)
            WriteBytes(folderOf + "/" + name, "the user's");

    const QString killedBackup = leftover(folder + "/Tandrevo_Backup_2024-03-01.db3");
    EXPECT_TRUE(FolderEntries(folder).contains(killedBackup + "-journal"));
    const QString good = MakeBackup();
    QStringList expected = kept;
    expected << "good.DB3";
    expected.sort();
    EXPECT_EQ(FolderEntries(folder), expected);

    for (const QString& target : {databaseFile, Restore::SafetyCopyPath(databaseFile)})
        leftover(target);
    ASSERT_TRUE(Restore::ReplaceDatabase(good, databaseFile));
    expected = kept;
    expected << "Tandrevo.DB3"
             << "Tandrevo_BeforeRestore.DB3";
    expected.sort();
    EXPECT_EQ(FolderEntries(dataFolder), expected);
}

TEST_F(BackupRestore, TheDatabaseItselfIsNeitherSourceNorDestination)
{
    const QString dbFolder = QFileInfo(databaseFile).path();
    const QString link = folder + "/link.DB3";
    ASSERT_TRUE(QFile::link(databaseFile, link));
    const QString otherSpelling =
        dbFolder + "/../" + QFileInfo(dbFolder).fileName() + "/./Tandrevo.DB3";
    const QByteArray live = ReadBytes(databaseFile);

    for (const QString& path : {databaseFile, link, otherSpelling}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Backup::CopyDatabase(databaseFile, path), CopyOutcome::SelfDestination);
        EXPECT_EQ(Restore::CheckBackup(path, databaseFile), Problem::SelfRestore);
    }
    // Letter case, and a name that merely begins with the database's path.
    QFile::copy(databaseFile, databaseFile + ".old");
    EXPECT_EQ(Restore::CheckBackup(databaseFile.toUpper(), databaseFile), Problem::BackupMissing);
    EXPECT_EQ(Restore::CheckBackup(databaseFile + ".old", databaseFile), Problem::SelfRestore);
    EXPECT_EQ(ReadBytes(databaseFile), live);
}

TEST_F(BackupRestore, ACopyFailingPartWayLeavesEveryFileAsItWas)
{
    const QString old = folder + "/old.DB3";
    WriteBytes(old, "an older backup");
    const QString good = MakeBackup();
    SetMark("changed");
    const QByteArray live = ReadBytes(databaseFile);
    {
        FullDisk full;
        EXPECT_EQ(Backup::CopyDatabase(databaseFile, old), CopyOutcome::Failed);
        EXPECT_FALSE(Restore::ReplaceDatabase(good, databaseFile));
    }
    EXPECT_EQ(ReadBytes(old), "an older backup");
    EXPECT_EQ(FolderEntries(folder), QStringList({"good.DB3", "old.DB3"}));
    EXPECT_EQ(ReadBytes(databaseFile), live);
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()), QStringList{"Tandrevo.DB3"});
    EXPECT_EQ(Mark(), "changed");
}

// A journal beside the database is what a program killed in the middle of a write left: the
// restore's lock has the engine roll it back before the safety copy is made, so the safety copy
// is the database as it stood before that write, and no journal stays beside it or beside the
// restored file.
TEST_F(BackupRestore, AJournalBesideTheDatabaseIsRolledBackBeforeTheSafetyCopy)
{
    const QString backup = MakeBackup();
    SetMark("changed");
    // A write cut short: the file and its journal as they stood in the middle of it.
    const QString torn = folder + "/torn.DB3";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(databaseFile).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "pragma cache_size = 10; begin; update Settings set ValueStr = "
                               "'torn' where KeyStr = 'TestMark'; with recursive n(i) as (select "
                               "1 union all select i + 1 from n where i < 4000) insert into "
                               "Settings (KeyStr, ValueStr) select 'Torn' || i, printf('%.300d', "
                               "i) from n",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(QFileInfo::exists(databaseFile + "-journal"));
        ASSERT_TRUE(QFile::copy(databaseFile, torn));
        ASSERT_TRUE(QFile::copy(databaseFile + "-journal", torn + "-journal"));
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    ASSERT_TRUE(QFile::remove(databaseFile));
    ASSERT_TRUE(QFile::rename(torn, databaseFile));
    ASSERT_TRUE(QFile::rename(torn + "-journal", databaseFile + "-journal"));

    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));
    EXPECT_FALSE(QFileInfo::exists(databaseFile + "-journal"));
    EXPECT_EQ(Mark(), "original");
    const QString safety = Restore::SafetyCopyPath(databaseFile);
    EXPECT_FALSE(QFileInfo::exists(safety + "-journal"));
    UseDatabaseFile(safety);
    EXPECT_EQ(Mark(), "changed");
    EXPECT_EQ(
        TestSupport::QueryTestValue("select count(*) from Settings where KeyStr like 'Torn%'"),
        "0");
    EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
    UseDatabaseFile(databaseFile);

    // A journal left beside an earlier safety copy does not meet the new one.
    WriteBytes(safety + "-journal", QByteArray(512, '\x5a'));
    ASSERT_TRUE(Restore::ReplaceDatabase(backup, databaseFile));
    EXPECT_FALSE(QFileInfo::exists(safety + "-journal"));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(BackupRestore, DestinationChecksInTheirOrder)
{
    const QString file = folder + "/plain-file";
    WriteBytes(file, "x");
    struct Case {
        QString folder;
        QString name;
        Backup::InputProblem problem;
    };
    using P = Backup::InputProblem;
    const Case cases[] = {
        {"", "backup.DB3", P::MissingData},
        {folder, "", P::MissingData},
        {folder, "a:b.DB3", P::InvalidChars},
        {folder, "a\\b.DB3", P::InvalidChars},
        {folder, "tab\there.DB3", P::InvalidChars},
        {folder, "backup.zip", P::WrongExtension},
        {folder, "backup", P::WrongExtension},
        // A drive or stick that is not there is told as such.
        {file + "/below-a-file", "backup.DB3", P::FolderMissing},
        {folder + "/stick", "backup.DB3", P::FolderMissing},
        {folder, "backup.db3", P::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Backup::CheckInput(c.folder, c.name, databaseFile), c.problem)
            << c.folder.toStdString() << " " << c.name.toStdString();
    // A folder that is there, without the right to write to it.
    const TestSupport::FailingFolder locked(folder, EACCES, 0);
    EXPECT_EQ(Backup::CheckInput(folder, "backup.DB3", databaseFile), P::UnusablePath);
}

TEST_F(BackupRestore, SuggestedNameFollowsTheLanguage)
{
    desktop->clock = QDateTime(QDate(2019, 9, 6), QTime(10, 0));
    EXPECT_EQ(Backup::SuggestFilename(), "Tandrevo_Backup_2019-09-06.DB3");
    settings.Language = "DE";
    Languages::LoadLanguage();
    EXPECT_EQ(Backup::SuggestFilename(), "Tandrevo_Datensicherung_2019-09-06.DB3");
}

} // namespace
