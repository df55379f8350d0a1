// The backup and restore windows on the offscreen platform, over real database files.
#include "foundation/languages.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "maintenance/backup_copy.h"
#include "maintenance/form_backup.h"
#include "maintenance/form_restore.h"
#include "maintenance/restore_copy.h"
#include "maintenance/write_failure.h"
#include "support/database.h"
#include "support/failing_disk.h"
#include "support/file_bytes.h"
#include "support/sync_log.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <functional>

using namespace TestSupport;

namespace {

class MaintenanceWindows : public DatabaseTest {
protected:
    QString folder;
    WindowDriver driver{desktop};

    void SetUp() override
    {
        DatabaseTest::SetUp();
        static int count = 0;
        folder = MakeFolder(QStringLiteral("window-backups%1").arg(++count));
        SetMark("original");
    }
    void TearDown() override
    {
        for (int number : {Windows::Backup, Windows::Restore})
            if (QWidget* window = Windows::Find(number))
                delete window;
        DatabaseTest::TearDown();
    }
    static void SetMark(const QString& value)
    {
        ExecTestSQL("insert or replace into Settings (KeyStr, ValueStr) values ('TestMark', '" +
                    value + "')");
    }
    static QString Mark()
    {
        return QueryTestValue("select ValueStr from Settings where KeyStr = 'TestMark'");
    }
    void Open(void (*opener)(), int number)
    {
        opener();
        ASSERT_NE(driver.AttachWindow(number), nullptr);
    }
    void ChooseFolder(const QString& chosen)
    {
        desktop->fileAnswers.push_back(chosen);
        driver.Click("FolderButton");
    }
    void ChooseFile(const QString& chosen)
    {
        desktop->fileAnswers.push_back(chosen);
        driver.Click("FileButton");
    }
    // The restore window opened, the backup chosen, Start pressed and its question answered Yes.
    void RestoreFrom(const QString& backup)
    {
        Open(Restore::OpenForm_Restore, Windows::Restore);
        ChooseFile(backup);
        driver.Answer(Platform::Answer::Yes);
        driver.Click("StartButton");
    }
    // A backup refused in a language: its status and the warning it shows.
    struct Refusal {
        const char* language;
        QString box;
        QString status;
    };
    // The backup window in the refusal's language, the name typed over an earlier backup in the
    // folder and the question about it answered Yes, then started by start: the refusal's status
    // and warning, the earlier backup still holding its bytes and alone in the folder.
    void ExpectRefused(const Refusal& refusal, const QString& name, const QByteArray& earlier,
                       const std::function<void()>& start)
    {
        settings.Language = refusal.language;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open(Backup::OpenForm_Backup, Windows::Backup);
        ChooseFolder(folder);
        driver.Type("FileField", name);
        driver.Answer(Platform::Answer::Yes);
        start();
        EXPECT_EQ(driver.Status(0), refusal.status);
        ASSERT_EQ(desktop->boxes.size(), 2u); // the question about the earlier backup, then this
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[1].text, refusal.box);
        EXPECT_EQ(ReadBytes(folder + "/" + name), earlier);
        EXPECT_EQ(FolderEntries(folder), QStringList{name});
        driver.Close();
    }
};

TEST_F(MaintenanceWindows, BackupWindowOpensOnceAndIsCounted)
{
    Open(Backup::OpenForm_Backup, Windows::Backup);
    Backup::OpenForm_Backup();
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(driver.Window()->windowTitle(), "Backup");
    EXPECT_EQ(driver.Window()->size(), QSize(600, 400));
    EXPECT_EQ(driver.Text("ExtensionLabel"), "Mandatory extension: .DB3");
    EXPECT_EQ(driver.Text("FileField"), "");
    EXPECT_EQ(driver.Status(0), " ...");
    driver.Shot("backup_en");
    driver.Close();
    EXPECT_EQ(Windows::OpenCount(), 0);
    EXPECT_FALSE(Windows::IsOpen(Windows::Backup));

    settings.SuggestFilenames = 1;
    settings.Language = "DE";
    Languages::LoadLanguage();
    desktop->clock = QDateTime(QDate(2019, 9, 6), QTime(9, 0));
    Open(Backup::OpenForm_Backup, Windows::Backup);
    EXPECT_EQ(driver.Window()->windowTitle(), "Datensicherung");
    EXPECT_EQ(driver.Text("FileField"), "Tandrevo_Datensicherung_2019-09-06.DB3");
    ChooseFolder(folder);
    driver.Shot("backup_de");
}

// The keyboard starts in the file name, the one field of the window that takes typing: a
// name typed as the window opens is the backup's.
TEST_F(MaintenanceWindows, BackupWindowTakesAFileNameTypedAsItOpens)
{
    Open(Backup::OpenForm_Backup, Windows::Backup);
    QApplication::setActiveWindow(driver.Window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(driver.Window()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("copy.db3"));
    EXPECT_EQ(driver.Text("FileField"), "copy.db3");
    EXPECT_EQ(driver.Text("FolderField"), "");
    ChooseFolder(folder);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " " + Languages::Language("Backup", "BackupGood"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("copy.db3")));
}

TEST_F(MaintenanceWindows, BackupWindowCopiesAndAsksBeforeReplacing)
{
    Open(Backup::OpenForm_Backup, Windows::Backup);
    ChooseFolder(folder);
    ChooseFolder(""); // cancelled: the folder stays
    EXPECT_EQ(driver.Text("FolderField"), folder);
    // Filled only by the folder button, and looking so.
    auto* field = driver.Find<QLineEdit>("FolderField");
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_NE(field->palette().color(QPalette::Base),
              driver.Find<QLineEdit>("FileField")->palette().color(QPalette::Base));
    driver.Type("FileField", "  copy.db3 ");
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Backup completed successfully");
    EXPECT_TRUE(desktop->boxes.empty());

    SetMark("changed");
    driver.Answer(Platform::Answer::No);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Destination exists - user aborted operation");
    ASSERT_EQ(driver.Boxes("Confirmation request").size(), 1u);
    EXPECT_EQ(driver.Boxes("Confirmation request")[0].preselected, Platform::Answer::No);
    UseDatabaseFile(folder + "/copy.db3");
    EXPECT_EQ(Mark(), "original");
    UseDatabaseFile(databaseFile);

    driver.Answer(Platform::Answer::Yes);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Backup completed successfully");
    UseDatabaseFile(folder + "/copy.db3");
    EXPECT_EQ(Mark(), "changed");
}

TEST_F(MaintenanceWindows, BackupWindowRefusesBadDestinations)
{
    Open(Backup::OpenForm_Backup, Windows::Backup);
    const QByteArray live = ReadBytes(databaseFile);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Invalid/missing folder or filename");
    ChooseFolder(folder);
    driver.Type("FileField", "copy.zip");
    driver.Click("StartButton");
    const auto boxes = driver.Boxes("Invalid entry/selection");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Both folder and file name fields need to be filled in");
    EXPECT_EQ(boxes[1].text,
              "The destination file must have the same extension as the database file: .DB3");

    // The database itself, named through its own folder: refused before any question.
    ChooseFolder(QFileInfo(databaseFile).path() + "/.");
    driver.Type("FileField", "Tandrevo.DB3");
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " The active database cannot be the backup destination");
    EXPECT_TRUE(driver.Boxes("Confirmation request").empty());
    EXPECT_EQ(ReadBytes(databaseFile), live);
}

// The window names the extension as prescribed: a name typed without any takes it, and the
// question before replacing asks about that file; another extension is refused, in plain German
// too.
TEST_F(MaintenanceWindows, ANameWithoutAnExtensionTakesThePrescribedOne)
{
    struct Case {
        const char* language;
        const char* name;
        const char* done;
        const char* refused;
    };
    const Case cases[] = {
        {"EN", "monday", " Backup completed successfully",
         "The destination file must have the same extension as the database file: .DB3"},
        {"DE", "Montag", " Datensicherung durchgeführt",
         "Die Zieldatei muss die gleiche Dateierweiterung haben wie die Datenbankdatei: .DB3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        settings.Language = c.language;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open(Backup::OpenForm_Backup, Windows::Backup);
        ChooseFolder(folder);
        driver.Type("FileField", c.name);
        driver.Click("StartButton");
        EXPECT_EQ(driver.Status(0), QString::fromUtf8(c.done));
        EXPECT_TRUE(desktop->boxes.empty());
        const QString written = QDir(folder).filePath(QString::fromUtf8(c.name) + ".DB3");
        UseDatabaseFile(written);
        EXPECT_EQ(Mark(), "original");
        UseDatabaseFile(databaseFile);

        driver.Answer(Platform::Answer::No);
        driver.Click("StartButton");
        EXPECT_EQ(desktop->boxes.size(), 1u); // the question about the copy just made
        for (const char* refused : {"monday.zip", "monday."}) {
            desktop->boxes.clear();
            driver.Type("FileField", refused);
            driver.Click("StartButton");
            ASSERT_EQ(desktop->boxes.size(), 1u) << refused;
            EXPECT_EQ(desktop->boxes[0].text, QString::fromUtf8(c.refused)) << refused;
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath("monday.zip.DB3")));
        driver.Close();
    }
}

TEST_F(MaintenanceWindows, AFileSizeLimitEndsInBackupFailedWithTheOldBackupIntact)
{
    // The signal a write beyond the limit raises would end the program, as it does by default.
    std::signal(SIGXFSZ, SIG_DFL);
    Master::Initialise({}, Master::Wiring{});
    UseDatabaseFile(databaseFile);
    const QString old = folder + "/old.DB3";
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("an older backup");
    file.close();

    Open(Backup::OpenForm_Backup, Windows::Backup);
    ChooseFolder(folder);
    driver.Type("FileField", "old.DB3");
    driver.Answer(Platform::Answer::Yes);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    driver.Click("StartButton");
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(driver.Status(0), " Backup failed");
    EXPECT_EQ(ReadBytes(old), "an older backup");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.DB3"});
}

// A backup that cannot be written says why, naming the folder; a folder that is not there (a
// stick pulled) is told as such, not as missing rights.
TEST_F(MaintenanceWindows, ABackupThatCannotBeWrittenSaysWhy)
{
    const QString old = folder + "/old.DB3";
    WriteBytes(old, "an older backup");
    const Refusal refusals[] = {
        {"EN",
         "The backup could not be written to this folder:\r\n" + folder +
             "\r\n\r\nThe disk is full.",
         " Backup failed"},
        {"DE",
         "Die Datensicherung konnte nicht in dieses Verzeichnis geschrieben werden:\r\n" + folder +
             "\r\n\r\nDer Datenträger ist voll.",
         " Datensicherung fehlgeschlagen"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.language);
        ASSERT_NO_FATAL_FAILURE(ExpectRefused(refusal, "old.DB3", "an older backup", [&] {
            const FailingFolder full(folder, 0, ENOSPC);
            driver.Click("StartButton");
        }));
    }

    settings.Language = "EN";
    Languages::LoadLanguage();
    desktop->boxes.clear();
    Open(Backup::OpenForm_Backup, Windows::Backup);
    ChooseFolder(folder + "/stick");
    driver.Type("FileField", "copy.DB3");
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Invalid/missing folder or filename");
    const auto boxes = driver.Boxes("Invalid entry/selection");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "The selected folder does not exist - please pick another:\r\n" + folder + "/stick");
    EXPECT_FALSE(QFileInfo::exists(folder + "/stick"));
}

// A database damaged in pages that nothing has read yet opens and works, and the engine copies
// its pages as they are: the copy is damaged too, and a restore would refuse it. The backup says
// so, points to the database window, and the sound earlier backup of the name stays as it was.
TEST_F(MaintenanceWindows, ADamagedDatabaseNeverReplacesASoundBackup)
{
    ExecTestSQL("with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
                "insert into Settings (KeyStr, ValueStr) select 'Filler' || i, "
                "hex(randomblob(60)) from n");
    settings.SuggestFilenames = 1;
    desktop->clock = QDateTime(QDate(2019, 9, 6), QTime(9, 0));
    const QString name = "Tandrevo_Backup_2019-09-06.DB3";
    Open(Backup::OpenForm_Backup, Windows::Backup);
    ChooseFolder(folder);
    driver.Click("StartButton");
    ASSERT_EQ(driver.Status(0), " Backup completed successfully");
    const QString earlier = folder + "/" + name;
    const QByteArray sound = ReadBytes(earlier);
    ASSERT_EQ(Restore::CheckBackup(earlier, databaseFile), Restore::Problem::None);
    driver.Close();

    ASSERT_TRUE(DamageRowsPage("Settings", 12, 2));
    ASSERT_NE(QueryTestValue("pragma integrity_check"), "ok");
    const Refusal refusals[] = {
        {"EN",
         "The database is damaged: its copy did not pass the check that a restore makes. The "
         "copy was not saved, and no earlier backup was replaced.\r\n\r\nPlease open Maintain > "
         "Database, press \"Check DB\", then \"Repair DB\", and make the backup again afterwards.",
         " Backup failed"},
        {"DE",
         "Die Datenbank ist beschädigt: Eine Kopie von ihr hat die Prüfung nicht bestanden, die "
         "eine Datenwiederherstellung vornimmt. Die Kopie wurde nicht gespeichert, und keine "
         "frühere "
         "Datensicherung wurde ersetzt.\r\n\r\nBitte öffnen Sie Stammdaten > Datenbank, klicken "
         "Sie „Prüfen“, dann „Reparieren“, und führen Sie die Datensicherung danach erneut durch.",
         " Datensicherung fehlgeschlagen"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.language);
        // The name of the day, in either language.
        ASSERT_NO_FATAL_FAILURE(
            ExpectRefused(refusal, name, sound, [&] { driver.Click("StartButton"); }));
    }

    // Without an earlier backup nothing is written either.
    settings.Language = "EN";
    Languages::LoadLanguage();
    Open(Backup::OpenForm_Backup, Windows::Backup);
    ChooseFolder(folder);
    driver.Type("FileField", "first.DB3");
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Backup failed");
    EXPECT_EQ(FolderEntries(folder), QStringList{name});
}

TEST_F(MaintenanceWindows, RestoreWindowAsksThenReplacesAndReloadsTheSessions)
{
    const QString backup = folder + "/good.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    SetMark("changed");
    const QByteArray live = ReadBytes(databaseFile);

    Open(Restore::OpenForm_Restore, Windows::Restore);
    EXPECT_EQ(Windows::OpenCount(), 1);
    EXPECT_EQ(driver.Window()->windowTitle(), "Restore");
    ChooseFile(backup);
    EXPECT_EQ(driver.Text("FileField"), backup);
    driver.Shot("restore_en");

    driver.Answer(Platform::Answer::No);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Restore cancelled by user");
    EXPECT_EQ(ReadBytes(databaseFile), live);

    driver.Answer(Platform::Answer::Yes);
    driver.Click("StartButton");
    EXPECT_EQ(driver.Status(0), " Restore completed successfully");
    EXPECT_EQ(Mark(), "original");
    const auto questions = driver.Boxes("Confirmation request");
    ASSERT_EQ(questions.size(), 2u);
    // Replacing the database is not what Enter does.
    for (const auto& question : questions)
        EXPECT_EQ(question.preselected, Platform::Answer::No);
    QCoreApplication::processEvents();
    EXPECT_EQ(EventLoop::CurrentEvent(), EventLoop::EventSessionsChanged);
}

// A backup taken as plain copies of a live file in write-ahead-log mode: the file and its log,
// which holds a committed change the file does not have yet.
void CopyWithItsLog(const QString& live, const QString& backup)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(live).constData(), &db), SQLITE_OK);
    const char* sql = "pragma journal_mode = wal; pragma wal_autocheckpoint = 0; "
                      "update Settings set ValueStr = 'in the log' where KeyStr = 'TestMark'";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    QFile::remove(backup);
    EXPECT_TRUE(QFile::copy(live, backup));
    EXPECT_TRUE(QFile::copy(live + "-wal", backup + "-wal"));
    sqlite3_close(db);
}

// The restored file is in the program's journal mode with the log's committed change, and no
// log or index is left beside the database or the backup.
TEST_F(MaintenanceWindows, ABackupInWriteAheadLogModeIsRestoredWholeAndLeavesNoLog)
{
    const QString source = folder + "/source.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, source), Backup::CopyOutcome::Done);
    const QString backup = folder + "/wal.DB3";
    CopyWithItsLog(source, backup);
    QFile::remove(source);
    const QByteArray backupBytes = ReadBytes(backup);
    ASSERT_EQ(backupBytes.at(18), 2); // the file's header says write-ahead log
    SetMark("changed");

    RestoreFrom(backup);
    EXPECT_EQ(driver.Status(0), " Restore completed successfully");

    EXPECT_EQ(Mark(), "in the log");
    DBLib::CloseAllDatabases();
    EXPECT_EQ(ReadBytes(databaseFile).at(18), 1); // a rollback journal
    EXPECT_EQ(QueryTestValue("pragma journal_mode"), "delete");
    DBLib::CloseAllDatabases();
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()),
              QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRestore.DB3"}));
    EXPECT_EQ(FolderEntries(folder), QStringList({"wal.DB3", "wal.DB3-wal"}));
    EXPECT_EQ(ReadBytes(backup), backupBytes);
}

// A log found beside a backup that is not in write-ahead-log mode belongs to another file (a
// copy made some other day, another practice's): the engine would fold its pages in all the
// same, so it stays out, and the backup is restored as it is.
TEST_F(MaintenanceWindows, AForeignLogBesideABackupStaysOutOfTheRestore)
{
    const QString backup = folder + "/plain.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    const QString other = folder + "/other.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, other), Backup::CopyOutcome::Done);
    CopyWithItsLog(other, folder + "/other-copy.DB3");
    ASSERT_TRUE(QFile::rename(folder + "/other-copy.DB3-wal", backup + "-wal"));
    const QByteArray backupBytes = ReadBytes(backup);
    ASSERT_EQ(backupBytes.at(18), 1); // the backup's header says rollback journal
    const QByteArray log = ReadBytes(backup + "-wal");
    SetMark("changed");

    RestoreFrom(backup);
    EXPECT_EQ(driver.Status(0), " Restore completed successfully");
    EXPECT_EQ(Mark(), "original");
    EXPECT_EQ(QueryTestValue("pragma integrity_check"), "ok");
    DBLib::CloseAllDatabases();
    EXPECT_EQ(FolderEntries(QFileInfo(databaseFile).path()),
              QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRestore.DB3"}));
    EXPECT_EQ(ReadBytes(backup), backupBytes);
    EXPECT_EQ(ReadBytes(backup + "-wal"), log);
}

// A copy beside the database that the disk refuses is told as that, with the folder and the
// reason, never as a file that is not a database; the database stays as it was.
TEST_F(MaintenanceWindows, ARestoreWhoseCopyFailsSaysWhy)
{
    const QString backup = folder + "/good.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    SetMark("changed");
    const QString data = QFileInfo(databaseFile).path();
    const QByteArray live = ReadBytes(databaseFile);
    struct Case {
        const char* name;
        int createError;
        int writeError;
        QString reason;
    };
    const Case cases[] = {
        {"a full disk", 0, ENOSPC, "The disk is full."},
        {"no right to write", EACCES, 0, "No permission to write to this folder."},
        {"a read-only disk", EROFS, 0, "The disk is read-only."},
    };
    Open(Restore::OpenForm_Restore, Windows::Restore);
    ChooseFile(backup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop->boxes.clear();
        {
            const FailingFolder disk(data, c.createError, c.writeError);
            driver.Click("StartButton");
        }
        EXPECT_EQ(driver.Status(0), " Restore failed");
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text, "The backup could not be copied into the database's "
                                          "folder - the database in use is unchanged:\r\n" +
                                              data + "\r\n\r\n" + c.reason);
        EXPECT_EQ(ReadBytes(databaseFile), live);
        EXPECT_EQ(FolderEntries(data), QStringList{"Tandrevo.DB3"});
    }
    EXPECT_EQ(Mark(), "changed");
}

// The file system's number of the file at the path (0 when there is none).
ino_t FileNumber(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// A restore whose last step fails, the flush of the database's folder once the backup was renamed
// into place, has put the backup in place all the same: it says so, and where the database as it
// was before is kept, and the main window reloads the sessions of the backup.
TEST_F(MaintenanceWindows, ARestoreWhoseLastFlushFailsSaysTheBackupIsInPlace)
{
    const QString backup = folder + "/good.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
    const QString data = QFileInfo(databaseFile).path();
    const QString kept = data + "/Tandrevo_BeforeRestore.DB3";
    struct Case {
        const char* language;
        QString status;
        QString inPlace;
        QString keptHere;
    };
    const Case cases[] = {
        {"EN", " Restore done - the disk did not confirm it",
         "The backup is now the database in use, but the disk did not confirm the change to the "
         "database's folder:",
         "The database as it was before the restore was kept here: "},
        {"DE", " Datenwiederherstellung durchgeführt - vom Datenträger nicht bestätigt",
         "Die Datensicherung ist jetzt die aktive Datenbank, aber der Datenträger hat die "
         "Änderung im Verzeichnis der Datenbank nicht bestätigt:",
         "Die Datenbank, wie sie vor der Wiederherstellung war, wurde hier aufbewahrt: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        settings.Language = c.language;
        Languages::LoadLanguage();
        SetMark("changed");
        const QByteArray before = ReadBytes(databaseFile);
        desktop->boxes.clear();
        Open(Restore::OpenForm_Restore, Windows::Restore);
        ChooseFile(backup);
        driver.Answer(Platform::Answer::Yes);
        {
            const ino_t replaced = FileNumber(databaseFile);
            const FailingFlush disk(data, EIO,
                                    [&] { return FileNumber(databaseFile) != replaced; });
            driver.Click("StartButton");
        }
        EXPECT_EQ(driver.Status(0), c.status);
        ASSERT_EQ(desktop->boxes.size(), 2u); // the question, then this
        EXPECT_EQ(desktop->boxes[1].icon, Platform::Icon::Warning);
        // The system's words for the failure, in the language's frame.
        const QString reason =
            Maintenance::WriteFailureReason(std::error_code(EIO, std::generic_category()));
        EXPECT_EQ(desktop->boxes[1].text,
                  c.inPlace + "\r\n" + data + "\r\n\r\n" + reason + "\r\n\r\n" + c.keptHere + kept);
        EXPECT_EQ(Mark(), "original");
        EXPECT_EQ(ReadBytes(kept), before);
        DBLib::CloseAllDatabases();
        EXPECT_EQ(FolderEntries(data), QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRestore.DB3"}));
        QCoreApplication::processEvents();
        EXPECT_EQ(EventLoop::CurrentEvent(), EventLoop::EventSessionsChanged);
        driver.Close();
    }
}

// A backup of a later version of the program (a table or a column this one does not know) is
// told as such: this version cannot take it, a newer one can.
TEST_F(MaintenanceWindows, ABackupOfANewerVersionIsToldAsSuch)
{
    const QString good = folder + "/good.DB3";
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, good), Backup::CopyOutcome::Done);
    struct Case {
        QString name;
        const char* sql;
        const char* language;
        QString status;
        QString box;
    };
    const QString en = "The selected backup was made by a newer version of the program.";
    const QString de = "Die ausgewählte Datensicherung stammt von einer neueren Programmversion.";
    const Case cases[] = {
        {"table.DB3", "create table Rooms (ID integer primary key, Name varchar)", "EN", en,
         en + " Please install the newer version of the program first, then restore the "
              "backup."},
        {"column.DB3", "alter table Clients add column Mood varchar", "DE", de,
         de + " Bitte zuerst die neuere Programmversion installieren, dann die Datensicherung "
              "wiederherstellen."},
    };
    const QByteArray live = ReadBytes(databaseFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString newer = folder + "/" + c.name;
        ASSERT_TRUE(QFile::copy(good, newer));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(newer).constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        settings.Language = c.language;
        Languages::LoadLanguage();
        desktop->boxes.clear();
        Open(Restore::OpenForm_Restore, Windows::Restore);
        ChooseFile(newer);
        driver.Click("StartButton");
        EXPECT_EQ(driver.Status(0), " " + c.status);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text, c.box);
        EXPECT_EQ(ReadBytes(databaseFile), live);
        driver.Close();
    }
}

TEST_F(MaintenanceWindows, RestoreWindowStatesWhyItRefuses)
{
    const QString text = folder + "/text.DB3";
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database\n");
    file.close();
    // Backups missing their last byte, their last 100 bytes and their second half.
    ASSERT_EQ(Backup::CopyDatabase(databaseFile, folder + "/good.DB3"), Backup::CopyOutcome::Done);
    const QByteArray good = ReadBytes(folder + "/good.DB3");
    QStringList cuts;
    for (const qsizetype kept : {good.size() - 1, good.size() - 100, good.size() / 2}) {
        cuts << folder + QString("/cut%1.DB3").arg(kept);
        WriteBytes(cuts.back(), good.left(kept));
    }
    struct Case {
        QString chosen;
        QString status;
        bool box; // the refusal's box
    };
    const QString invalid = " Selected file is not a valid database";
    const Case cases[] = {
        {"", " Please specify a backup file", false},
        {folder + "/missing.DB3", " Backup file does not exist", false},
        {databaseFile, " The active database cannot be the source for restore", false},
        {MakeFolder("chosen-folder"), invalid + "[O]", true},
        {text, invalid, true},
        {cuts[0], invalid, true},
        {cuts[1], invalid, true},
        {cuts[2], invalid, true},
    };
    const QByteArray live = ReadBytes(databaseFile);
    settings.Language = "EN";
    Open(Restore::OpenForm_Restore, Windows::Restore);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        if (!c.chosen.isEmpty()) {
            ChooseFile(c.chosen);
        }
        desktop->boxes.clear();
        driver.Click("StartButton");
        EXPECT_EQ(driver.Status(0), c.status);
        // One box, the same for every file it cannot use: never the engine's words for it.
        ASSERT_EQ(desktop->boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(desktop->boxes[0].title, "Warning");
            EXPECT_EQ(desktop->boxes[0].text, "Selected file is not a valid database");
        }
        EXPECT_EQ(ReadBytes(databaseFile), live);
    }

    driver.Close();
    settings.Language = "DE";
    Languages::LoadLanguage();
    Open(Restore::OpenForm_Restore, Windows::Restore);
    ChooseFile(text);
    driver.Shot("restore_de");
    EXPECT_EQ(driver.Window()->windowTitle(), "Datenwiederherstellung");
}

TEST_F(MaintenanceWindows, RestoreDialogFilterNamesTheDatabaseExtension)
{
    EXPECT_EQ(Restore::DialogFilter("Database files (*.DB3)|*.DB3|All files (*.*)|*.*"),
              "Database files (*.DB3);;All files (*)");
    EXPECT_EQ(Restore::DialogFilter("Datenbankdateien (*.DB3)|*.DB3|Alle Dateien (*.*)|*.*"),
              "Datenbankdateien (*.DB3);;Alle Dateien (*)");
}

} // namespace
