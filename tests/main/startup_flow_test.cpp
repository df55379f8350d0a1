// The whole start-up road through Main::OpenForm_Main, in a temporary home, and back out.
#include "documents/report_frame.h"
#include "foundation/billed_shares.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/secret_store.h"
#include "foundation/settings_record.h"
#include "foundation/ui/master.h"
#include "foundation/ui/qt_services.h"
#include "foundation/ui/windows.h"
#include "foundation/unwritten_invoices.h"
#include "foundation/user.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/unwritten_pdfs.h"
#include "login_steps.h"
#include "main/form_main.h"
#include "main/ini_file.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "pdf/pdf.h"
#include "platform/durable_files.h"
#include "program_end.h"
#include "support/database.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"
#include "support/fresh_tables.h"
#include "support/read_only.h"
#include "support/seed.h"
#include "support/write_kill.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Platform::Answer;
using Platform::Icon;
using TestSupport::ReadBytes;
using TestSupport::WriteBytes;

// The desktop's real boxes for one test, each closed as soon as it opens (a question answered
// No); the name of the window each box opened over is kept.
class RealBoxes {
public:
    explicit RealBoxes(Platform::ScriptedServices*& desktop) : desktop_(desktop)
    {
        Platform::Install(std::make_unique<Platform::QtServices>());
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            owners << (box->parentWidget() ? box->parentWidget()->window()->objectName()
                                           : QStringLiteral("(none)"));
            box->done(QMessageBox::No);
        });
        timer_.start(5);
    }
    ~RealBoxes() { desktop_ = &Platform::InstallScripted(); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

    QStringList owners;

private:
    Platform::ScriptedServices*& desktop_;
    QTimer timer_;
};

class StartupFlow : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        folder = Main::PreferencesFolder();
        preferences = folder + "Tandrevo.prefs";
        database = folder + "Tandrevo.DB3";
        // Every start here is a first start into an empty folder, whatever ran before (a
        // file may stand where the maker's folder belongs).
        const QString maker = Platform::AppDataFolder() + "/YarrowindSolutions";
        QFile::remove(maker);
        QDir(maker).removeRecursively();
    }
    // The main window with its menus and drop-downs, and the notices a start opened.
    void TearDown() override
    {
        CloseOpenedWindows();
        ProgramTest::TearDown();
        DBLib::CloseAllDatabases();
        Main::ReleaseInstanceLock();
    }

    // Runs each step once the login window is open (inside the login's own event loop); a
    // step that leaves the window open lets the next one run.
    void WhenLoginOpens(std::vector<TestSupport::WindowSteps::Step> steps)
    {
        loginSteps.Run(Windows::Login, std::move(steps));
    }

    static TestSupport::WindowSteps::Step Type(const QString& user, const QString& password,
                                               const char* button = "LoginButton")
    {
        return LoginSteps::Enter(user, password, button);
    }

    std::vector<QString> BoxTexts() const { return driver.BoxTexts(); }

    // A prepared installation: preferences that point at a database made by the program.
    void Install(const QString& databaseFolder)
    {
        Main::IniFile ini;
        ini.SetValue("Database", "Path", databaseFolder);
        ini.SetValue("Application", "FirstRun", "0");
        QDir().mkpath(folder);
        ASSERT_TRUE(ini.Save(preferences, Main::IniFile::Style::Compact));
        QDir().mkpath(databaseFolder);
        ASSERT_TRUE(MakeDB::CreateDatabase(databaseFolder + "Tandrevo.DB3"));
        UseDatabaseFile(databaseFolder + "Tandrevo.DB3");
        desktop->boxes.clear();
    }

    // The installation's next start shows the first-run notice again.
    void MarkFirstRun()
    {
        Main::IniFile ini;
        ini.SetValue("Database", "Path", folder);
        ini.SetValue("Application", "FirstRun", "1");
        ASSERT_TRUE(ini.Save(preferences, Main::IniFile::Style::Compact));
    }

    // As if the program were started again: fresh records, no windows, no lock.
    void Restart()
    {
        EndProgram();
        settings = SettingsRecordData{};
        Languages::LoadLanguage();
        desktop->boxes.clear();
    }

    void ExpectEndsWithFatal(const QString& expectedText)
    {
        EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), -1);
        ASSERT_FALSE(desktop->boxes.empty());
        const auto& box = desktop->boxes.back();
        EXPECT_EQ(box.icon, Icon::Error);
        EXPECT_TRUE(box.text.contains(expectedText)) << box.text;
        EXPECT_TRUE(box.text.contains(Languages::Language("Shared", "FatalShutdown")));
        EXPECT_FALSE(Windows::IsOpen(Windows::Main));
    }

    QString RecordCount()
    {
        if (!Windows::Find(Windows::Main))
            return QStringLiteral("(no field)");
        driver.AttachWindow(Windows::Main);
        return driver.Has("RecordCountField") ? driver.Text("RecordCountField")
                                              : QStringLiteral("(no field)");
    }

    // Makes the database file anew as the build before the named schema step made it.
    void MakeFileBeforeStep(const char* stepName)
    {
        const auto& steps = MakeDB::SchemaSteps();
        const auto step =
            std::find_if(steps.begin(), steps.end(),
                         [stepName](const MakeDB::SchemaStep& s) { return s.name == stepName; });
        ASSERT_NE(step, steps.end()) << stepName;
        DBLib::CloseAllDatabases();
        ASSERT_TRUE(QFile::remove(database));
        {
            QFile file(database);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        constexpr int64_t connection = 9997;
        ASSERT_TRUE(DBLib::OpenDatabase(connection, database));
        ASSERT_TRUE(DBLib::ExecSilently(
            connection, MakeDB::CreationScript(MakeDB::ConfiguredInitialAccount(),
                                               static_cast<size_t>(step - steps.begin()))));
        DBLib::CloseDatabase(connection);
    }

    QString folder;
    QString preferences;
    QString database;
    TestSupport::WindowDriver driver{desktop};
    TestSupport::WindowSteps loginSteps{desktop};
};

TEST_F(StartupFlow, FirstStartCreatesEverythingAndShowsTheNoticesInOrder)
{
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();

    // Preferences with the byte-order mark (last written by the cleared first-run flag).
    const QByteArray prefs = ReadBytes(preferences);
    EXPECT_TRUE(prefs.startsWith("\xEF\xBB\xBF\r\n[Database]\r\n"));
    EXPECT_TRUE(prefs.contains("\r\nPath=" + folder.toUtf8() + "\r\n"));
    EXPECT_EQ(Main::ReadFirstRunFlag(), 0);

    EXPECT_EQ(Main::PreferencesFilePath(), preferences);
    EXPECT_EQ(DBLib::Current().Path(), database);
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::SecondConnection, database));
    EXPECT_TRUE(MakeDB::CheckIdentity(DBLib::SecondConnection));
    DBLib::CloseDatabase(DBLib::SecondConnection);

    // One box says it all: every English notice with its path, then every German one.
    const QString gap = "\r\n\r\n";
    const QString expected = Main::BootMessageEN(Main::BootPreferencesCreated) + gap + preferences +
                             gap + Main::BootMessageEN(Main::BootNoDatabase) + gap +
                             Main::BootMessageEN(Main::BootDatabaseCreated) + gap + database + gap +
                             Main::BootMessageDE(Main::BootPreferencesCreated) + gap + preferences +
                             gap + Main::BootMessageDE(Main::BootNoDatabase) + gap +
                             Main::BootMessageDE(Main::BootDatabaseCreated) + gap + database;
    EXPECT_EQ(BoxTexts(), std::vector<QString>{expected});
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Main", "Important"));
    EXPECT_EQ(desktop->boxes[0].icon, Icon::Information);

    EXPECT_TRUE(Windows::IsOpen(Windows::FirstRun));
    EXPECT_FALSE(Windows::IsOpen(Windows::Login));
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(Users::Current(), account.userName);
    EXPECT_TRUE(Main::HoldsInstanceLock());
    EXPECT_EQ(settings.Language, "EN");
    EXPECT_EQ(settings.DefaultDuration, 60);

    // A new database has no sessions: the count says 0 and the form is in browse mode.
    EXPECT_EQ(RecordCount(), "0");
    EXPECT_EQ(Main::CurrentMode(), 0);
    EXPECT_FALSE(DBLib::Current().AuditColumns().empty());
}

TEST_F(StartupFlow, SecondStartFindsItAllWithoutNotices)
{
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    const QByteArray prefs = ReadBytes(preferences);
    const QByteArray db = ReadBytes(database);

    Restart();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();

    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
    EXPECT_FALSE(Windows::IsOpen(Windows::FirstRun));
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(DBLib::Current().Path(), database);
    EXPECT_EQ(ReadBytes(preferences), prefs);
    EXPECT_EQ(QFileInfo(database).size(), db.size());
}

// The mark of the invoices seen, which bounds what an open share may be billed by, is written by
// the file's first open and by the first start after something lost it (a settings save of an
// older version, a backup restored from before).
TEST_F(StartupFlow, AStartWritesTheMarkOfTheInvoicesSeen)
{
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    const QString mark = QStringLiteral("select ValueStr from Settings where KeyStr = '%1'")
                             .arg(QLatin1String(BilledShares::SeenKey));
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(TestSupport::QueryTestValue(mark), "0");

    TestSupport::ExecTestSQL(
        "insert into InvoiceHeaders (InvoiceNumber, Date, ClientiD, Name1, Address1, City, "
        "Province, Postal, CurrencyID) values (12, "
        "'2024-03-15', 1, 'x', 'x', 'x', 'x', 'x', 1); delete from Settings");
    Restart();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(TestSupport::QueryTestValue(mark), "12");
}

TEST_F(StartupFlow, AStartRemovesWhatAKilledRestoreLeftUnlessAnotherInstanceRuns)
{
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    // The temporary copies of a restore killed part way, beside the database.
    const QStringList leftovers = {".Tandrevo.DB3.Ab12Cd", ".Tandrevo.DB3.Ab12Cd-journal",
                                   ".Tandrevo_BeforeRestore.DB3.x9Y8z7"};
    auto leave = [&] {
        for (const QString& name : leftovers) {
            QFile file(folder + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'p'));
        }
    };
    leave();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    // Another instance may be copying: its files stay.
    Restart();
    Platform::InstanceLock other;
    ASSERT_TRUE(other.Acquire(Main::LockFilePath()));
    desktop->answers.push_back(Answer::Yes);
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);

    other.Release();
    Restart();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    QStringList expected = before;
    for (const QString& name : leftovers)
        expected.removeOne(name);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_TRUE(expected.contains("Tandrevo.DB3"));
}

// A writer ended part way in the documents' folder (an invoice being printed, an archive being
// written) left its part file there: the next start takes it, in the folder set or, with none set,
// in the user's documents folder. Nothing else there goes.
TEST_F(StartupFlow, AStartRemovesWhatWritersLeftInTheOutputFolder)
{
    const QString chosen = TestSupport::MakeFolder("documents-chosen");
    const QString documents = Platform::DocumentsFolder();
    for (const QString& output : {chosen, documents}) {
        SCOPED_TRACE(output.toStdString());
        Install(folder);
        if (output == chosen)
            TestSupport::Seed::Setting("PDFOutputPath", output + "/").Add();
        const QStringList lookAlikes = {".Invoice_3.PDF.Ab12Cd", "Invoice_3.PDF.part-Ab12Cd",
                                        ".Invoice_3.PDF.part-Ab12C", "Invoice_2.PDF"};
        for (const QString& name : lookAlikes)
            WriteBytes(output + "/" + name, "the user's");
        for (const QString& target : QStringList{"Invoice_3.PDF", "Archive.PDF"}) {
            std::filesystem::path made;
            const int fd = Platform::CreateFileBeside(
                QFile::encodeName(output + "/" + target).toStdString(), made);
            ASSERT_GE(fd, 0);
            ::close(fd);
            WriteBytes(QFile::decodeName(made.c_str()) + "-journal", "journal");
        }
        Restart();
        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
        WhenLoginOpens({Type(account.userName, account.password)});
        Main::OpenForm_Main();
        ASSERT_TRUE(Windows::IsOpen(Windows::Main));
        QStringList expected = lookAlikes;
        expected.sort();
        EXPECT_EQ(TestSupport::FolderEntries(output), expected);
        Restart();
        QFile::remove(database);
    }
}

TEST_F(StartupFlow, DeletedPreferencesShowTheFirstRunNoticeAgainWithTheSameDatabase)
{
    Install(folder);
    QFile::remove(preferences);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(BoxTexts(), std::vector<QString>{
                              Main::BilingualNotice(Main::BootPreferencesCreated, preferences)});
    EXPECT_TRUE(Windows::IsOpen(Windows::FirstRun));
    EXPECT_EQ(DBLib::Current().Path(), database);
}

// Preferences that cannot be read end the start in a box of both languages that names the
// file and says that removing it makes a new one; a restart alone cannot help.
TEST_F(StartupFlow, DamagedPreferencesEndTheProgram)
{
    WriteBytes(preferences, QByteArray("\xEF\xBB\xBF[Database]\0\0\x01\x02", 16));
    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), -1);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    const auto& box = desktop->boxes[0];
    EXPECT_EQ(box.icon, Icon::Error);
    EXPECT_EQ(box.title, "Error / Fehler");
    EXPECT_EQ(box.text, Main::BilingualNotice(Main::BootPreferencesUnreadable, preferences));
    EXPECT_TRUE(box.text.contains("Remove this file and start the program again: it then makes "
                                  "a new preferences file"));
    EXPECT_TRUE(box.text.contains("Entfernen Sie diese Datei und starten Sie das Programm "
                                  "erneut: Es legt dann eine neue Konfigurationsdatei an"));
    EXPECT_FALSE(box.text.contains("support"));
    EXPECT_FALSE(QFileInfo::exists(database));
    EXPECT_FALSE(Windows::IsOpen(Windows::Main));
}

TEST_F(StartupFlow, PreferencesFolderThatCannotBeMadeEndsTheProgram)
{
    WriteBytes(Platform::AppDataFolder() + "/YarrowindSolutions", "a file in the way");
    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), -1);
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_TRUE(desktop->boxes[0].text.contains(
        Main::BilingualNotice(Main::BootPreferencesNotCreated, preferences)));
    EXPECT_EQ(desktop->boxes[1].text,
              Main::BilingualNotice(Main::BootPreferencesUnreadable, preferences));
}

TEST_F(StartupFlow, DatabaseThatCannotBeCreatedEndsTheProgram)
{
    Main::IniFile ini;
    ini.SetValue("Database", "Path", TestSupport::HomeFolder() + "/missing/folder/");
    QDir().mkpath(folder);
    ASSERT_TRUE(ini.Save(preferences, Main::IniFile::Style::Compact));
    QDir().mkpath(database); // a folder where the new file belongs
    // The configured folder is not there: the default folder, this time.
    desktop->answers = {Answer::Yes};

    ExpectEndsWithFatal(Main::BilingualNotice(Main::BootDatabaseNotCreated));
    EXPECT_TRUE(desktop->boxes.back().text.contains(database));
    EXPECT_TRUE(QFileInfo(database).isDir());
}

// A configured folder that is not there (a network drive or a removable disk not connected)
// is asked about in both languages before anything is opened: the default folder's database
// this time, or the end. The preferences keep naming the configured folder either way.
class MissingDatabaseFolder : public StartupFlow {
protected:
    const QString configured = TestSupport::HomeFolder() + "/share/practice/";

    void PointAtMissingFolder()
    {
        Main::IniFile ini;
        ini.SetValue("Database", "Path", configured);
        ini.SetValue("Application", "FirstRun", "0");
        QDir().mkpath(folder);
        ASSERT_TRUE(ini.Save(preferences, Main::IniFile::Style::Compact));
    }

    void ExpectQuestion(const Platform::ScriptedServices::ShownBox& box)
    {
        ExpectQuestionAbout(box, Main::BootDatabaseFolderMissing, configured,
                            Main::BootUseDefaultFolderOnce);
        EXPECT_TRUE(box.text.contains("is not there"));
        EXPECT_TRUE(box.text.contains("ist nicht vorhanden"));
    }

    // The question about what is named, with its answers, in English and then German.
    void ExpectQuestionAbout(const Platform::ScriptedServices::ShownBox& box,
                             Main::BootMessage what, const QString& named,
                             Main::BootMessage answers)
    {
        EXPECT_EQ(box.title, "Important information / Wichtiger Hinweis");
        EXPECT_EQ(box.icon, Icon::Warning);
        EXPECT_EQ(box.buttons, Platform::Buttons::YesNo);
        EXPECT_EQ(box.preselected, Answer::No);
        const QString gap = "\r\n\r\n";
        EXPECT_EQ(box.text, Main::BootMessageEN(what) + gap + named + gap +
                                Main::BootMessageEN(answers) + gap + folder + gap +
                                Main::BootMessageDE(what) + gap + named + gap +
                                Main::BootMessageDE(answers) + gap + folder);
    }

    // Preferences that name the configured folder, which is there with an empty database file
    // in it.
    void PointAtEmptyFile()
    {
        PointAtMissingFolder();
        QDir().mkpath(configured);
        WriteBytes(EmptyFile(), "");
    }

    QString EmptyFile() const { return configured + "Tandrevo.DB3"; }

    void ExpectEmptyFileQuestion(const Platform::ScriptedServices::ShownBox& box)
    {
        ExpectQuestionAbout(box, Main::BootDatabaseFileEmpty, EmptyFile(),
                            Main::BootUseDefaultFileOnce);
        EXPECT_TRUE(box.text.contains("is empty (0 bytes)"));
        EXPECT_TRUE(box.text.contains("ist leer (0 Bytes)"));
    }

    QString ConfiguredPath()
    {
        Main::IniFile stored;
        EXPECT_TRUE(stored.Load(preferences));
        return stored.Value("Database", "Path");
    }

    // A start whose question is answered No: it ends, with the preferences and the default
    // database as they were.
    void StartAndAnswerNo()
    {
        const QByteArray prefs = ReadBytes(preferences);
        const QByteArray db = ReadBytes(database);
        desktop->answers = {Answer::No};
        // A start that went on would wait at the login.
        WhenLoginOpens({LoginSteps::Cancel()});
        EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), 0);
        EXPECT_EQ(ReadBytes(preferences), prefs);
        EXPECT_EQ(ReadBytes(database), db);
        EXPECT_FALSE(Windows::IsOpen(Windows::Main));
    }

    // A start whose question is answered Yes, then the login: the main window works on the
    // default database, and the preferences keep the configured folder.
    void StartAndAnswerYes()
    {
        desktop->answers = {Answer::Yes};
        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
        WhenLoginOpens({Type(account.userName, account.password)});
        Main::OpenForm_Main();
        EXPECT_EQ(DBLib::Current().Path(), database);
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
        EXPECT_EQ(ConfiguredPath(), configured);
    }
};

TEST_F(MissingDatabaseFolder, EndsWhenToldSoWithEverythingAsItWas)
{
    Install(folder);
    DBLib::CloseAllDatabases();
    PointAtMissingFolder();
    StartAndAnswerNo();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    ExpectQuestion(desktop->boxes[0]);
    EXPECT_FALSE(QFileInfo::exists(configured));
}

TEST_F(MissingDatabaseFolder, UsesTheDefaultDatabaseThisTimeWhenToldSo)
{
    Install(folder);
    DBLib::CloseAllDatabases();
    PointAtMissingFolder();
    StartAndAnswerYes();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    ExpectQuestion(desktop->boxes[0]);

    // The next start asks again, as long as the folder is not there.
    Restart();
    desktop->answers = {Answer::No};
    WhenLoginOpens({LoginSteps::Cancel()});
    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    ExpectQuestion(desktop->boxes[0]);
}

TEST_F(MissingDatabaseFolder, WithoutADefaultDatabaseMakesOneThisTime)
{
    PointAtMissingFolder();
    WriteBytes(database, ""); // an empty file counts as no database
    StartAndAnswerYes();
    ASSERT_EQ(desktop->boxes.size(), 2u);
    ExpectQuestion(desktop->boxes[0]);
    EXPECT_TRUE(desktop->boxes[1].text.contains(Main::BootMessageEN(Main::BootDatabaseCreated)));
    EXPECT_GT(QFileInfo(database).size(), 0);
}

// An empty database file where the preferences point (a synchronisation tool or a full disk
// left it so) is no reason to move the practice to another file: the start asks as for a folder
// not there, naming the file, and the preferences keep their folder whatever the answer.
TEST_F(MissingDatabaseFolder, AnEmptyConfiguredFileIsAskedAboutAndKeepsItsPlace)
{
    Install(folder);
    DBLib::CloseAllDatabases();
    PointAtEmptyFile();
    StartAndAnswerNo();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    ExpectEmptyFileQuestion(desktop->boxes[0]);

    Restart();
    StartAndAnswerYes();
    ASSERT_EQ(desktop->boxes.size(), 1u);
    ExpectEmptyFileQuestion(desktop->boxes[0]);
    EXPECT_TRUE(QFileInfo(EmptyFile()).isFile());
    EXPECT_EQ(QFileInfo(EmptyFile()).size(), 0);
}

TEST_F(MissingDatabaseFolder, AnEmptyConfiguredFileWithoutADefaultDatabaseMakesOneThisTime)
{
    PointAtEmptyFile();
    StartAndAnswerYes();
    ASSERT_EQ(desktop->boxes.size(), 2u);
    ExpectEmptyFileQuestion(desktop->boxes[0]);
    EXPECT_TRUE(desktop->boxes[1].text.contains(Main::BootMessageEN(Main::BootDatabaseCreated)));
    EXPECT_GT(QFileInfo(database).size(), 0);
    EXPECT_EQ(QFileInfo(EmptyFile()).size(), 0);
}

// A database that may be there but cannot be read is not "no database": the start ends and
// names what cannot be read, makes no database anywhere and leaves the preferences alone.
class UnreadableDatabase : public StartupFlow {
protected:
    struct Case {
        const char* name;
        // Makes the state; gives the path the notice must name.
        std::function<QString()> make;
        Main::BootMessage notice;
    };

    void TearDown() override
    {
        // A folder the test locked must be removable again.
        ::chmod(QFile::encodeName(practice).constData(), 0700);
        StartupFlow::TearDown();
    }

    // Preferences that point at the practice's folder, with its database made there.
    void PointAtPractice()
    {
        Install(practice);
        Restart();
    }

    // Every file under the home with its size: what the start may not add to.
    static QStringList Everything()
    {
        QStringList files;
        QDirIterator it(TestSupport::HomeFolder(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            files << file.filePath() + " " + QString::number(file.size());
        }
        files.sort();
        return files;
    }

    void Expect(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ::chmod(QFile::encodeName(practice).constData(), 0700);
            QDir(TestSupport::HomeFolder() + "/practice").removeRecursively();
            QFile::remove(TestSupport::HomeFolder() + "/practice");
            QDir(folder).removeRecursively();
            PointAtPractice();
            const QString named = c.make();
            const QByteArray preferencesBefore = ReadBytes(preferences);
            const QStringList before = Everything();
            // A start that went on to a new database would wait at the login.
            WhenLoginOpens({LoginSteps::Cancel()});

            // The notice alone, in both languages: no frame of one language that advises a
            // restart, which cannot help.
            desktop->boxes.clear();
            EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), -1);
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].icon, Icon::Error);
            EXPECT_EQ(desktop->boxes[0].title, "Error / Fehler");
            EXPECT_EQ(desktop->boxes[0].text, Main::BilingualNotice(c.notice, named));
            EXPECT_TRUE(desktop->boxes[0].text.contains("will now terminate"));
            EXPECT_TRUE(desktop->boxes[0].text.contains("beendet sich nun"));
            EXPECT_FALSE(Windows::IsOpen(Windows::Main));
            EXPECT_EQ(ReadBytes(preferences), preferencesBefore);
            EXPECT_FALSE(QFileInfo::exists(database));
            EXPECT_EQ(Everything(), before);
            Restart();
        }
    }

    const QString practice = TestSupport::HomeFolder() + "/practice/";
    const QString practiceDatabase = practice + "Tandrevo.DB3";
};

TEST_F(UnreadableDatabase, EndsTheStartWithoutANewDatabase)
{
    const QString elsewhere = TestSupport::HomeFolder() + "/elsewhere/";
    Expect({
        {"a file where the database folder belongs",
         [&] {
             QDir(practice).removeRecursively();
             WriteBytes(TestSupport::HomeFolder() + "/practice", "the practice's notes");
             return practice;
         },
         Main::BootDatabaseFolderUnreadable},
        {"the database a link to itself",
         [&] {
             QFile::remove(practiceDatabase);
             QFile::link(practiceDatabase, practiceDatabase);
             return practiceDatabase;
         },
         Main::BootDatabaseFileUnreadable},
        {"nothing where the preferences point, the default database a link to itself",
         [&] {
             Main::IniFile ini;
             ini.SetValue("Database", "Path", elsewhere);
             ini.SetValue("Application", "FirstRun", "0");
             EXPECT_TRUE(ini.Save(preferences, Main::IniFile::Style::Compact));
             QFile::link(database, database);
             return database;
         },
         Main::BootDatabaseFileUnreadable},
    });
}

TEST_F(UnreadableDatabase, WithoutTheRightsToFolderOrFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: mode bits do not keep root from reading (the states "
                        "root meets too are in EndsTheStartWithoutANewDatabase)";
    auto lock = [](const QString& path, mode_t mode) {
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
    Expect({
        {"a folder without any rights",
         [&] {
             lock(practice, 0);
             return practice;
         },
         Main::BootDatabaseFolderUnreadable},
        {"a folder that can be listed but not entered",
         [&] {
             lock(practice, 0600);
             return practice;
         },
         Main::BootDatabaseFolderUnreadable},
        {"a database file that cannot be read",
         [&] {
             lock(practiceDatabase, 0200);
             return practiceDatabase;
         },
         Main::BootDatabaseFileUnreadable},
    });
}

// A database that can be read but not changed is told at the start, in the stored language,
// before the login: not at the first save, whose work would be lost. The start goes on.
TEST_F(StartupFlow, AReadOnlyDatabaseIsToldBeforeTheLogin)
{
    const QString practice = TestSupport::HomeFolder() + "/practice/";
    const QString practiceDatabase = practice + "Tandrevo.DB3";
    struct Case {
        const char* name;
        QString locked;
        const char* language;
    };
    const Case cases[] = {{"the file", practiceDatabase, "EN"}, {"its folder", practice, "DE"}};
    Install(practice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ExecTestSQL("DELETE FROM Settings");
        TestSupport::Seed::Setting("Language", c.language).Add();
        Restart();
        const QByteArray before = ReadBytes(practiceDatabase);
        size_t boxesAtLogin = 0;
        {
            TestSupport::ReadOnlyPath locked(c.locked);
            if (!locked.Holds())
                GTEST_SKIP() << "the file system lets this user write whatever the rights";
            const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
            WhenLoginOpens(
                {[&](TestSupport::WindowDriver&) { boxesAtLogin = desktop->boxes.size(); },
                 Type(account.userName, account.password)});
            Main::OpenForm_Main();
        }
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(boxesAtLogin, 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
        EXPECT_EQ(desktop->boxes[0].icon, Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text,
                  Languages::Language("Main", "DatabaseReadOnly") + "\r\n\r\n" + practiceDatabase);
        EXPECT_TRUE(desktop->boxes[0].text.contains(QString(c.language) == "DE" ? "schreibgeschützt"
                                                                                : "read-only"));
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
        EXPECT_EQ(ReadBytes(practiceDatabase), before);
        Restart();
    }
    // Writable again: nothing to tell.
    WhenLoginOpens({Type(MakeDB::ConfiguredInitialAccount().userName,
                         MakeDB::ConfiguredInitialAccount().password)});
    Main::OpenForm_Main();
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
}

// The build before added a twentieth table to every file at its first start, for the invoices a
// print left without their PDF. Such a file that cannot be written opens with the read-only
// warning, as a file of the nineteen tables does, and stays as it is; its first start that can
// write brings it back to the nineteen tables, its invoices kept in their record and named.
TEST_F(StartupFlow, AFileOfTheBuildBeforeGetsItsTablesBackAtItsFirstWritableStart)
{
    const QString practice = TestSupport::HomeFolder() + "/build-before/";
    const QString practiceDatabase = practice + "Tandrevo.DB3";
    Install(practice);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    const auto start = [&] {
        WhenLoginOpens({Type(account.userName, account.password)});
        Main::OpenForm_Main();
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
        QStringList texts;
        for (const auto& box : desktop->boxes)
            texts << box.text;
        return texts;
    };
    const auto tables = [] {
        return TestSupport::QueryTestValue(
                   "select group_concat(name, ',') from (select name from sqlite_master where "
                   "type = 'table' and name not like 'sqlite?_%' escape '?' order by lower(name))")
            .split(',');
    };
    const QString readOnly =
        Languages::Language("Main", "DatabaseReadOnly") + "\r\n\r\n" + practiceDatabase;
    const QString named = Languages::Language("Invoicing", "UnwrittenInvoices")
                              .arg(QStringLiteral("2–3: 2 invoices"),
                                   Reports::OutputFolderPath(Reports::CurrentContext()));

    TestSupport::ExecTestSQL("DROP TABLE IF EXISTS UnwrittenInvoices");
    ASSERT_EQ(tables(), TestSupport::FreshTables);
    for (const bool lastBuilds : {false, true}) {
        SCOPED_TRACE(lastBuilds ? "a file of the build before" : "a file of nineteen tables");
        Restart();
        if (lastBuilds)
            TestSupport::MakeLastBuildsUnwrittenTable({3, 2});
        const QByteArray before = ReadBytes(practiceDatabase);
        TestSupport::ReadOnlyPath locked(practiceDatabase);
        if (!locked.Holds())
            GTEST_SKIP() << "the file system lets this user write whatever the rights";
        QStringList expected = {readOnly};
        if (lastBuilds)
            expected << named;
        EXPECT_EQ(start(), expected);
        EXPECT_EQ(ReadBytes(practiceDatabase), before);
    }

    Restart();
    EXPECT_EQ(start(), QStringList(named));
    EXPECT_EQ(tables(), TestSupport::FreshTables);
    EXPECT_EQ(TestSupport::RecordedUnwritten(), "2,3");
}

TEST_F(StartupFlow, ForeignDatabaseFileEndsTheProgramUnchanged)
{
    Install(folder);
    TestSupport::ExecTestSQL("PRAGMA application_id = 4711");
    const QByteArray before = ReadBytes(database);
    ExpectEndsWithFatal(database + "\r\n\r\n" + Languages::Language("Shared", "DBInvalid"));
    EXPECT_EQ(ReadBytes(database), before);
}

// A file the engine cannot read is told in one box, which names the file and gives the
// engine's words; the file stays as it was.
TEST_F(StartupFlow, ADamagedOrForeignFileIsToldInOneBoxThatNamesIt)
{
    struct Case {
        const char* name;
        std::function<QByteArray(QByteArray)> damage;
        const char* engine;
    };
    const Case cases[] = {
        {"a text file in its place",
         [](const QByteArray&) {
             return QByteArray("these are not the records you are looking for\n");
         },
         "file is not a database"},
        // The header's page count beyond the end of the file.
        {"a damaged header",
         [](QByteArray bytes) { return bytes.replace(28, 4, "\x7f\x7f\x7f\x7f"); },
         "database disk image is malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBLib::CloseAllDatabases();
        QFile::remove(database);
        Install(folder);
        DBLib::CloseAllDatabases();
        WriteBytes(database, c.damage(ReadBytes(database)));
        const QByteArray before = ReadBytes(database);
        ExpectEndsWithFatal(database + "\r\n\r\n" + Languages::Language("Shared", "DBInvalid"));
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_TRUE(desktop->boxes[0].text.contains(c.engine)) << desktop->boxes[0].text;
        EXPECT_EQ(ReadBytes(database), before);
        Restart();
    }
}

TEST_F(StartupFlow, TherapistListThatCannotBeLoadedEndsTheProgram)
{
    Install(folder);
    // A damaged page of its rows: the identity check reads only the schema.
    ASSERT_TRUE(TestSupport::DamageRowsPage("Therapists", 0));
    ExpectEndsWithFatal(Languages::Language("Main", "LoadErrorTherapists"));
    EXPECT_FALSE(Windows::IsOpen(Windows::Login));
}

TEST_F(StartupFlow, DatabaseWithoutTherapistsOpensWithoutLogin)
{
    Install(folder);
    TestSupport::ExecTestSQL("DELETE FROM Therapists");
    Main::OpenForm_Main();
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_TRUE(Users::Current().isEmpty());
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(StartupFlow, SessionsAreShownAndTheAuditSwitchFollowsTheAuditedColumns)
{
    Install(folder);
    namespace Seed = TestSupport::Seed;
    Seed::Setting("LogChanges", "1").Add();
    const int64_t type = Seed::SessionType("Individual").Add();
    const int64_t client = Seed::Client("Anna", "Berg").Add();
    const int64_t seededTherapist = 1;
    Seed::Session("2024-03-01", 600, 650, type).Client(client).Therapist(seededTherapist).Add();
    Seed::Session("2024-03-02", 600, 660, type).Client(client).Therapist(seededTherapist).Add();
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(RecordCount(), "2");
    EXPECT_EQ(Main::CurrentMode(), 0);
    EXPECT_EQ(settings.LogChanges, 1);

    Restart();
    UseDatabaseFile(database);
    TestSupport::ExecTestSQL("DELETE FROM AuditColumns");
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_EQ(settings.LogChanges, 0);
    EXPECT_EQ(TestSupport::QueryTestValue("SELECT ValueStr FROM Settings WHERE KeyStr = "
                                          "'LogChanges'"),
              "1");
}

TEST_F(StartupFlow, AFileFromBeforeTheSessionIndexesGetsThemAndStaysOurs)
{
    Install(folder);
    TestSupport::ExecTestSQL("DROP INDEX SessionClientsBySession; "
                             "DROP INDEX SessionTherapistsBySession");
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from sqlite_master where type = "
                                          "'index' and name like 'Session%BySession'"),
              "2");
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from sqlite_master where type = "
                                          "'table' and name not like 'sqlite?_%' escape '?'"),
              TestSupport::FreshTableCount);
}

// A file of the build before the invoice lines were indexed, and one whose index was taken out,
// get the index at their start: an invoice's lines are then found by its number, not by reading
// every line of every invoice.
TEST_F(StartupFlow, AFileWithoutTheInvoiceLineIndexGetsItAtItsStart)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"made by the build before", [this] { MakeFileBeforeStep("InvoiceLineIndex"); }},
        {"index taken out", [] { TestSupport::ExecTestSQL("DROP INDEX InvoiceDetailsByInvoice"); }},
    };
    const QString byNumber =
        QStringLiteral("select count(*) from sqlite_master where type = 'index' and tbl_name = "
                       "'InvoiceDetails' and sql like '%(InvoiceNumber)'");
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        Restart();
        QFile::remove(database);
        Install(folder);
        make();
        UseDatabaseFile(database);
        ASSERT_EQ(TestSupport::QueryTestValue(byNumber), "0");
        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
        WhenLoginOpens({Type(account.userName, account.password)});
        Main::OpenForm_Main();
        EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
        EXPECT_EQ(TestSupport::QueryTestValue(byNumber), "1");
        EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from sqlite_master where type = "
                                              "'table' and name not like 'sqlite?_%' escape '?'"),
                  TestSupport::FreshTableCount);
    }
}

// A file of the build before shares recorded their invoices: at its next start each share its
// stored invoices bill gets that invoice, once, so that the preparation bills a share an older
// print left out and no other; a session reset since then stays billable, and a reset after
// the start is not undone by the next one.
TEST_F(StartupFlow, AnOlderBuildsPrintedSharesGetTheirInvoicesAtItsStart)
{
    Install(folder);
    MakeFileBeforeStep("BilledShares");
    UseDatabaseFile(database);

    const int64_t country = TestSupport::Seed::Lookup("COU", "Canada").Add();
    const int64_t type = TestSupport::Seed::SessionType("Individual").Add();
    const auto client = [country](const char* first, const char* last) {
        return TestSupport::Seed::Client(first, last)
            .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
            .Country(country)
            .Add();
    };
    const int64_t anna = client("Anna", "Berg"), ben = client("Ben", "Cole");
    const auto session = [type](const char* date, int64_t first, int64_t second,
                                const char* invoiced) {
        TestSupport::Seed::Session row(QString::fromLatin1(date), 600, 650, type);
        row.Client(first, 9000).Invoiced(QString::fromLatin1(invoiced));
        if (second)
            row.Client(second, 16000);
        return row.Add();
    };
    const auto invoice = [type](int64_t number, int64_t client, int64_t session) {
        TestSupport::Seed::Invoice(number, client)
            .Detail(session, QStringLiteral("2024-03-01"), type, QStringLiteral("Individual"), 50,
                    9000)
            .Add();
    };
    const int64_t halfBilled = session("2024-03-01", anna, ben, "2024-03-10");
    invoice(1, anna, halfBilled);
    const int64_t billed = session("2024-03-02", anna, ben, "2024-03-10");
    invoice(2, anna, billed);
    invoice(3, ben, billed);
    const int64_t alone = session("2024-03-03", ben, 0, "2024-03-10");
    invoice(4, ben, alone);
    const int64_t reset = session("2024-03-04", anna, 0, "");
    invoice(5, anna, reset);

    const auto shares = [] {
        return TestSupport::QueryTestValue(
            "select group_concat(SessionID || ':' || ClientID || '=' || ifnull(InvoiceNumber, "
            "''), ' ') from (select * from SessionClients order by SessionID, ClientID)");
    };
    const auto start = [this] {
        Restart();
        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
        WhenLoginOpens({Type(account.userName, account.password)});
        Main::OpenForm_Main();
        EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    };
    const auto share = [](int64_t session, int64_t client, const char* number) {
        return QStringLiteral("%1:%2=%3").arg(session).arg(client).arg(QLatin1String(number));
    };
    start();
    const QStringList afterStart{share(halfBilled, anna, "1"), share(halfBilled, ben, ""),
                                 share(billed, anna, "2"),     share(billed, ben, "3"),
                                 share(alone, ben, "4"),       share(reset, anna, "")};
    EXPECT_EQ(shares(), afterStart.join(QLatin1Char(' ')));
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from sqlite_master where type = "
                                          "'table' and name not like 'sqlite?_%' escape '?'"),
              TestSupport::FreshTableCount);

    EXPECT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-31"), 0),
              Invoicing::PrepareResult::Prepared);
    EXPECT_EQ(TestSupport::QueryTestValue(
                  "select group_concat(d.SessionID || ':' || h.ClientID, ' ') from "
                  "TempInvoiceDetails d join TempInvoiceHeaders h on (h.ID = d.InvoiceID)"),
              QStringLiteral("%1:%2 %3:%4").arg(halfBilled).arg(ben).arg(reset).arg(anna));

    // Reset after the start: the next start leaves it billable.
    TestSupport::ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '' where ID = %1; "
                                            "update SessionClients set InvoiceNumber = NULL "
                                            "where SessionID = %1")
                                 .arg(billed));
    start();
    EXPECT_TRUE(shares().contains(share(billed, anna, ""))) << shares().toStdString();
    EXPECT_TRUE(shares().contains(share(billed, ben, ""))) << shares().toStdString();
}

// A file made before invoices kept their tax opens as one of ours and gets the columns once,
// in the shape a new file has.
TEST_F(StartupFlow, AFileFromBeforeTheStoredTaxIsUpgradedOnceWhenOpened)
{
    Install(folder);
    const QString fresh = TestSupport::SchemaShape();
    TestSupport::MakeOldInvoiceShape();
    ASSERT_NE(TestSupport::SchemaShape(), fresh);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);

    Restart();
    UseDatabaseFile(database);
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);
}

// A file this version cannot use: its sessions could not be read, or a later step is half there
// and could not be run again to add what is missing. The program ends, the file as it was.
TEST_F(StartupFlow, AFileWhoseColumnsDifferFromTheStepsEndsTheProgramUnchanged)
{
    for (const char* change : {"ALTER TABLE Sessions DROP COLUMN Created_By",
                               "ALTER TABLE InvoiceHeaders DROP COLUMN TaxRate"}) {
        SCOPED_TRACE(change);
        DBLib::CloseAllDatabases();
        QFile::remove(database);
        Install(folder);
        TestSupport::ExecTestSQL(change);
        const QByteArray before = ReadBytes(database);
        ExpectEndsWithFatal(database + "\r\n\r\n" + Languages::Language("Shared", "DBInvalid"));
        EXPECT_EQ(ReadBytes(database), before);
    }
}

TEST_F(StartupFlow, StoredLanguageSwitchesTheTexts)
{
    Install(folder);
    TestSupport::ExecTestSQL("DELETE FROM Therapists");
    TestSupport::Seed::Setting("language", " DE ").Add();
    Main::OpenForm_Main();
    EXPECT_EQ(settings.Language, "DE");
    EXPECT_EQ(Languages::Language("Shared", "Cancel"), QString("Abbruch"));
}

TEST_F(StartupFlow, SecondInstanceIsAskedNoEndsWithZero)
{
    Install(folder);
    Platform::InstanceLock other;
    ASSERT_TRUE(other.Acquire(Main::LockFilePath()));
    desktop->answers.push_back(Answer::No);

    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    const auto& box = desktop->boxes[0];
    EXPECT_EQ(box.title, Languages::Language("Shared", "Warning"));
    EXPECT_EQ(box.text, Languages::Language("Main", "InstanceMessage"));
    EXPECT_EQ(box.icon, Icon::None);
    EXPECT_EQ(box.buttons, Platform::Buttons::YesNo);
    EXPECT_FALSE(Windows::IsOpen(Windows::Login));
}

TEST_F(StartupFlow, SecondInstanceYesGoesOnWithoutTheLock)
{
    Install(folder);
    Platform::InstanceLock other;
    ASSERT_TRUE(other.Acquire(Main::LockFilePath()));
    desktop->answers.push_back(Answer::Yes);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});

    Main::OpenForm_Main();
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_FALSE(Main::HoldsInstanceLock());
    EXPECT_TRUE(QFileInfo::exists(Main::LockFilePath()));
}

TEST_F(StartupFlow, CancelledLoginEndsWithZero)
{
    Install(folder);
    WhenLoginOpens({Type("tulip", "", "CancelButton")});
    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "LoginCanceled"));
    EXPECT_FALSE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(Windows::OpenCount(), 0);
}

TEST_F(StartupFlow, ClosingTheLoginWindowCancels)
{
    Install(folder);
    WhenLoginOpens({[](TestSupport::WindowDriver& login) { login.Window()->close(); }});
    EXPECT_PROGRAM_ENDS(Main::OpenForm_Main(), 0);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "LoginCanceled"));
}

TEST_F(StartupFlow, WrongLoginStaysOpenUntilARightOne)
{
    Install(folder);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    bool stillOpen = false;
    WhenLoginOpens({Type(account.userName, "wrong"), [&](TestSupport::WindowDriver& login) {
                        stillOpen = login.Window()->isVisible();
                        // Blanks around both entries do not matter.
                        Type("  " + account.userName + " ", " " + account.password + "  ")(login);
                    }});
    Main::OpenForm_Main();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(BoxTexts(), std::vector<QString>{Languages::Language("Main", "NotAuthorized")});
    EXPECT_EQ(Users::Current(), account.userName);
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
}

TEST_F(StartupFlow, ARefusedLoginKeepsTheFocusInTheLoginWindowOverTheFirstRunNotice)
{
    Install(folder);
    MarkFirstRun();
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    QString focusWindow;
    QString focusField;
    {
        RealBoxes boxes(desktop);
        WhenLoginOpens({Type(account.userName, "wrong"), [&](TestSupport::WindowDriver& login) {
                            // Activation reaches the window through the event queue.
                            (void)QTest::qWaitFor(
                                [] { return QApplication::focusWidget() != nullptr; });
                            const QWidget* focus = QApplication::focusWidget();
                            focusWindow = focus ? focus->window()->objectName() : QString();
                            focusField = focus ? focus->objectName() : QString();
                            Type(account.userName, account.password)(login);
                        }});
        Main::OpenForm_Main();
        EXPECT_EQ(boxes.owners, QStringList{"LoginWindow"});
    }
    EXPECT_TRUE(Windows::IsOpen(Windows::FirstRun));
    EXPECT_EQ(focusWindow, "LoginWindow");
    EXPECT_EQ(focusField, "PasswordField");
    EXPECT_EQ(Users::Current(), account.userName);
}

TEST_F(StartupFlow, ABoxOpensOverTheFirstRunNoticeNotBehindIt)
{
    Install(folder);
    MarkFirstRun();
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    ASSERT_TRUE(Windows::IsOpen(Windows::FirstRun));
    // Behind the login while it was open, the notice stays on top again, for the window system
    // too.
    const QWidget* notice = Windows::Find(Windows::FirstRun);
    EXPECT_TRUE(notice->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_NE(notice->windowHandle(), nullptr);
    EXPECT_TRUE(notice->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    Windows::Find(Windows::Main)->activateWindow();
    QApplication::processEvents();

    RealBoxes boxes(desktop);
    Main::MenuGerman();
    EXPECT_EQ(boxes.owners, QStringList{"FirstRunNotice"});
    EXPECT_EQ(settings.Language, "EN");
}

TEST_F(StartupFlow, MainWindowCloseEndsWithZeroAndKeepsTheLockFile)
{
    Install(folder);
    TestSupport::ExecTestSQL("DELETE FROM Therapists");
    Main::OpenForm_Main();
    ASSERT_TRUE(Main::HoldsInstanceLock());
    EXPECT_PROGRAM_ENDS(Main::CloseForm_Main(), 0);
    EXPECT_FALSE(Main::HoldsInstanceLock());
    EXPECT_TRUE(QFileInfo::exists(Main::LockFilePath()));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(StartupFlow, FirstStartKeepsTheDataPrivateToItsUser)
{
    const mode_t before = ::umask(022);
    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    WhenLoginOpens({Type(account.userName, account.password)});
    Main::OpenForm_Main();
    ASSERT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_EQ(TestSupport::FileMode(folder), 0700);
    EXPECT_EQ(TestSupport::FileMode(preferences), 0600);
    EXPECT_EQ(TestSupport::FileMode(database), 0600);

    // The engine's journal of a write under way.
    const int64_t other = DBLib::SecondConnection;
    ASSERT_TRUE(DBLib::OpenDatabase(other, database));
    ASSERT_TRUE(DBLib::ExecSilently(
        other, "begin; insert into Settings (KeyStr, ValueStr) values ('Probe', '1')"));
    EXPECT_EQ(TestSupport::FileMode(database + "-journal"), 0600);
    DBLib::ExecSilently(other, "rollback");
    DBLib::CloseDatabase(other);

    // The key of the stored passwords, made with the first one.
    ASSERT_TRUE(SecretStore::Protect("mail password").has_value());
    EXPECT_EQ(TestSupport::FileMode(SecretStore::KeyFilePath()), 0600);
    EXPECT_EQ(TestSupport::FileMode(QFileInfo(SecretStore::KeyFilePath()).path()), 0700);
    ::umask(before);
}

TEST_F(StartupFlow, AnOpenInstallationIsMadePrivateWithoutAWord)
{
    Install(folder);
    TestSupport::ExecTestSQL("DELETE FROM Therapists");
    for (const auto& [path, mode] :
         {std::pair{folder, 0755}, std::pair{preferences, 0644}, std::pair{database, 0664}})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);

    Main::OpenForm_Main();
    EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text;
    EXPECT_EQ(TestSupport::FileMode(folder), 0700);
    EXPECT_EQ(TestSupport::FileMode(preferences), 0600);
    EXPECT_EQ(TestSupport::FileMode(database), 0600);
}

TEST_F(StartupFlow, DatabaseHeldByAnotherProgramIsInUseNotInvalid)
{
    Install(folder);
    const QByteArray before = ReadBytes(database);
    DBLib::SetBusyTimeout(100);
    {
        TestSupport::ExclusiveHolder other(database);
        ASSERT_TRUE(other.IsHeld());
        ExpectEndsWithFatal(Languages::Language("Shared", "DBInUse") + "\r\n\r\n" + database);
    }
    ASSERT_EQ(desktop->boxes.size(), 1u);
    const QString& text = desktop->boxes[0].text;
    EXPECT_TRUE(text.startsWith(Languages::Language("Shared", "ErrorMessage")));
    EXPECT_FALSE(text.contains(Languages::Language("Shared", "DBInvalid")));
    EXPECT_FALSE(text.contains(Languages::Language("DBLib", "CheckErrorVendorID")));
    EXPECT_EQ(ReadBytes(database), before);
}

// Another program in the middle of a transaction on the file, in a process of its own: this test
// program started again on its part below, which holds the file until it is let go, or for the
// hold at most.
const char* HeldFileVariable = "TANDREVO_HELD_FILE";
const char* HeldByVariable = "TANDREVO_HELD_BY";
const char* LetGoVariable = "TANDREVO_LET_GO";
const char* HeldMark = "other program: holds the file";
// Longer than a start takes, shorter than a statement waits for a lock (20 s): a start that
// waits for the other's lock sees the hold end first.
constexpr int HoldMs = 15000;

// Whether a connection of its own could take the file for itself now, without waiting: no
// other connection holds it in any way.
bool FreeNow(const QString& path)
{
    const TestSupport::HeldTransaction probe(path, "begin exclusive");
    return probe.IsHeld();
}

class OtherProgram {
public:
    OtherProgram(const QString& database, const char* statements)
        : database_(database), letGo_(database + QStringLiteral(".let-go"))
    {
        QFile::remove(letGo_);
        process_ = TestSupport::StartChildTest(
            QStringLiteral("OtherProgramOnTheFile.DISABLED_HoldsItUntilLetGo"),
            {{QLatin1String(HeldFileVariable), database},
             {QLatin1String(HeldByVariable), QLatin1String(statements)},
             {QLatin1String(LetGoVariable), letGo_}});
        const QDeadlineTimer deadline(60000);
        while (!output_.contains(HeldMark) && process_->state() != QProcess::NotRunning &&
               !deadline.hasExpired()) {
            process_->waitForReadyRead(50);
            output_ += process_->readAll();
        }
    }
    ~OtherProgram() { LetGo(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // It began its transaction, and it is not over.
    bool Holds() const { return output_.contains(HeldMark) && !FreeNow(database_); }
    // Ends its transaction and its process.
    void LetGo()
    {
        if (!process_)
            return;
        QFile letGo(letGo_);
        EXPECT_TRUE(letGo.open(QIODevice::WriteOnly));
        if (!process_->waitForFinished(60000)) {
            process_->kill();
            process_->waitForFinished(10000);
        }
        output_ += process_->readAll();
        process_.reset();
        QFile::remove(letGo_);
    }
    std::string Output() const { return output_.toStdString(); }

private:
    QString database_;
    QString letGo_;
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
};

// A start while another program holds the file, as another copy may at any moment: the start
// does not wait for it. Its first window (the login), and the main window once it is done, show
// while the other still holds the file, which the start leaves as it was, no look half-done;
// what the start would have written, the next look writes once the file is free.
class HeldAtTheStart : public StartupFlow {
protected:
    // What a start would write: `make` brings it about, `state` tells it, `done` is the state
    // after `next`, which comes once the file is free; `told` the boxes of the start.
    struct Need {
        std::function<void()> make;
        std::function<QString()> state;
        std::function<void()> next;
        QString done;
        QStringList told;
    };

    void StartWhileHeld(const Need& need)
    {
        // The write lock, under which no other connection begins writing, and a long read,
        // which no other connection's commit can end (the file keeps a rollback journal).
        const struct {
            const char* name;
            const char* statements;
        } holds[] = {{"the write lock", "begin immediate"},
                     {"a long read", "begin; select count(*) from Settings"}};
        for (const auto& hold : holds) {
            SCOPED_TRACE(hold.name);
            FreshInstallation();
            need.make();
            const QString wanted = need.state();
            ASSERT_NE(wanted, need.done);
            const QByteArray before = ReadBytes(database);
            {
                OtherProgram other(database, hold.statements);
                ASSERT_TRUE(other.Holds()) << other.Output();
                bool heldAtTheLogin = false;
                const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
                WhenLoginOpens({[&](TestSupport::WindowDriver&) { heldAtTheLogin = other.Holds(); },
                                Type(account.userName, account.password)});
                Main::OpenForm_Main();
                EXPECT_TRUE(heldAtTheLogin);
                EXPECT_TRUE(Windows::IsOpen(Windows::Main));
                EXPECT_TRUE(other.Holds()) << other.Output();
            }
            EXPECT_EQ(Told(), need.told);
            EXPECT_TRUE(ReadBytes(database) == before) << "the file changed";
            EXPECT_FALSE(QFileInfo::exists(database + "-journal"));
            EXPECT_EQ(need.state(), wanted);

            need.next();
            EXPECT_EQ(need.state(), need.done);
        }
    }

    // An installation whose file has the mark of the invoices seen: a start writes nothing.
    void FreshInstallation()
    {
        Restart();
        QFile::remove(database);
        Install(folder);
        TestSupport::ExecTestSQL(QStringLiteral("insert into Settings (KeyStr, ValueStr) values "
                                                "('%1', '0')")
                                     .arg(QLatin1String(BilledShares::SeenKey)));
    }

    QStringList Told() const
    {
        QStringList texts;
        for (const auto& box : desktop->boxes)
            texts << box.text;
        return texts;
    }
};

// The mark of the invoices seen stays missing while the other holds the file; the next
// preparation's look writes it.
TEST_F(HeldAtTheStart, TheMarkOfTheInvoicesSeenIsWrittenByTheNextLook)
{
    const QString mark = QStringLiteral("select ifnull((select ValueStr from Settings where KeyStr "
                                        "= '%1'), '(none)')")
                             .arg(QLatin1String(BilledShares::SeenKey));
    StartWhileHeld({[&] {
                        TestSupport::ExecTestSQL(
                            QStringLiteral("delete from Settings where KeyStr = '%1'")
                                .arg(QLatin1String(BilledShares::SeenKey)));
                    },
                    [&] { return TestSupport::QueryTestValue(mark); },
                    [] {
                        EXPECT_NE(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-31"), 0),
                                  Invoicing::PrepareResult::Stopped);
                    },
                    QStringLiteral("0"),
                    {}});
}

// The table of the build before stays while the other holds the file, its invoices told from
// it; the next start retires it.
TEST_F(HeldAtTheStart, TheTableOfTheBuildBeforeIsRetiredByTheNextStart)
{
    // Each start tells the two invoices, which are not written now.
    const QString named = Languages::Language("Invoicing", "UnwrittenInvoices")
                              .arg(QStringLiteral("2–3: 2 invoices"),
                                   Reports::OutputFolderPath(Reports::CurrentContext()));
    StartWhileHeld({[&] {
                        TestSupport::MakeLastBuildsUnwrittenTable({3, 2});
                        desktop->answers.push_back(Answer::No);
                    },
                    [] {
                        return TestSupport::QueryTestValue(
                                   "select count(*) from sqlite_master where name = "
                                   "'UnwrittenInvoices'") +
                               QLatin1Char(' ') + TestSupport::RecordedUnwritten();
                    },
                    [&] {
                        Restart();
                        desktop->answers.push_back(Answer::No);
                        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
                        WhenLoginOpens({Type(account.userName, account.password)});
                        Main::OpenForm_Main();
                        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
                    },
                    QStringLiteral("0 2,3"),
                    {named}});
}

// The record of an invoice whose PDF its run wrote keeps it while the other holds the file, and
// the start tells nothing; the next telling takes it out.
TEST_F(HeldAtTheStart, AnInvoiceWrittenIsTakenOutOfItsRecordByTheNextTelling)
{
    const QString row = QStringLiteral("select ifnull((select ValueStr from Settings where KeyStr "
                                       "= '%1'), '(none)')")
                            .arg(QLatin1String(UnwrittenInvoices::Key));
    StartWhileHeld(
        {[&] {
             const QString output = Reports::OutputFolderPath(Reports::CurrentContext());
             ASSERT_TRUE(QDir().mkpath(output));
             Pdf::Document pdf;
             ASSERT_TRUE(pdf.Create("P", "mm", ""));
             pdf.AddPage("", "");
             pdf.Save(QFile::encodeName(output + QStringLiteral("Invoice_5.PDF")).toStdString());
             const int64_t anHourAgo = QDateTime::currentMSecsSinceEpoch() - 3600 * 1000;
             TestSupport::ExecTestSQL(
                 QStringLiteral("insert into Settings (KeyStr, ValueStr) values ('%1', '@%2,5')")
                     .arg(QLatin1String(UnwrittenInvoices::Key))
                     .arg(anHourAgo));
         },
         [&] { return TestSupport::QueryTestValue(row); },
         [] { EXPECT_TRUE(Invoicing::TellUnwrittenInvoices().empty()); },
         QStringLiteral("(none)"),
         {}});
}

// The other program's part, in a process of its own: begins its transaction, says so, and
// holds the file until it is let go, or for the hold at most.
TEST(OtherProgramOnTheFile, DISABLED_HoldsItUntilLetGo)
{
    const QByteArray statements = qgetenv(HeldByVariable);
    const QString letGo = qEnvironmentVariable(LetGoVariable);
    const TestSupport::HeldTransaction held(qEnvironmentVariable(HeldFileVariable),
                                            statements.constData());
    ASSERT_TRUE(held.IsHeld());
    std::printf("%s\n", HeldMark);
    std::fflush(stdout);
    const QDeadlineTimer deadline(HoldMs);
    while (!QFileInfo::exists(letGo) && !deadline.hasExpired())
        QThread::msleep(10);
}

} // namespace
