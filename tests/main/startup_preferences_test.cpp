// The preferences file: its creation, the first-run flag and where the database is looked for.
#include "foundation/languages.h"
#include "main/ini_file.h"
#include "main/preferences.h"
#include "platform/platform.h"
#include "support/file_bytes.h"
#include "support/fixtures.h"

#include <QDir>
#include <QFile>

namespace {

// Each case starts with no maker folder, so Main finds no preferences file until a case writes
// one.
class StartupPreferences : public TestSupport::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // The folder path ends in a slash, so file names are appended to it directly.
        folder = Main::PreferencesFolder();
        // No preferences left by whatever ran before (a file may stand where the maker's
        // folder belongs).
        const QString maker = Platform::AppDataFolder() + "/YarrowindSolutions";
        // Only one of these two calls has anything to remove: QFile::remove takes away a file at
        // that path and removeRecursively takes away a folder.
        QFile::remove(maker);
        QDir(maker).removeRecursively();
    }

    // This writes the compact form directly, with the given Path and FirstRun=0, without going
    // through the program's own writer.
    void WritePreferences(const QString& path)
    {
        TestSupport::WriteBytes(Main::PreferencesFilePath(),
                                "\xEF\xBB\xBF\r\n[Database]\r\nPath=" + path.toUtf8() +
                                    "\r\n\r\n[Application]\r\nFirstRun=0\r\n");
    }

    QString folder;
};

TEST_F(StartupPreferences, LivesInTheMakerAndProductFolders)
{
    EXPECT_EQ(folder, Platform::AppDataFolder() + "/YarrowindSolutions/Tandrevo/");
    EXPECT_EQ(Main::PreferencesFilePath(), folder + "Tandrevo.prefs");
    EXPECT_EQ(Main::DatabaseFileIn(folder), folder + "Tandrevo.DB3");
}

TEST_F(StartupPreferences, CreatedOnceWithByteOrderMarkDefaultsAndNotice)
{
    Main::BootNotices notices;
    // The notice about the new file is collected in notices and not shown at once.
    Main::CreateDefaultPreferencesFileIfMissing(notices);

    const QByteArray bytes = TestSupport::ReadBytes(Main::PreferencesFilePath());
    // The file starts with the byte order mark, and a "; " comment line comes before the group's
    // first key.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF\r\n[Database]\r\n; "));
    // The default Path is the preferences folder itself, with its trailing slash.
    EXPECT_TRUE(bytes.contains("\r\nPath=" + folder.toUtf8() + "\r\n\r\n[Application]\r\n; "));
    EXPECT_TRUE(bytes.endsWith("\r\nFirstRun=1\r\n"));
    EXPECT_EQ(Main::ReadFirstRunFlag(), 1);

    // The notice waits for the start's other notices.
    EXPECT_TRUE(desktop->boxes.empty());
    // Show puts the collected notices in one box under the title it is given.
    notices.Show(Languages::Language("Shared", "Information"));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    const auto& box = desktop->boxes[0];
    EXPECT_EQ(box.title, Languages::Language("Shared", "Information"));
    EXPECT_EQ(box.icon, Platform::Icon::Information);
    const QString file = Main::PreferencesFilePath();
    // The text is the English message, an empty line, the path, an empty line, the German message,
    // an empty line and the path again.
    EXPECT_EQ(box.text, Main::BootMessageEN(Main::BootPreferencesCreated) + "\r\n\r\n" + file +
                            "\r\n\r\n" + Main::BootMessageDE(Main::BootPreferencesCreated) +
                            "\r\n\r\n" + file);
    EXPECT_TRUE(box.text.startsWith("A new preferences file has been created"));

    // A second call finds the file and adds no notice.
    Main::CreateDefaultPreferencesFileIfMissing(notices);
    EXPECT_TRUE(notices.IsEmpty());
}

TEST_F(StartupPreferences, FirstRunFlagClearedForGood)
{
    // With no file at all the flag reads as 0.
    EXPECT_EQ(Main::ReadFirstRunFlag(), 0); // no file
    Main::BootNotices notices;
    Main::CreateDefaultPreferencesFileIfMissing(notices);
    Main::ClearFirstRunFlag();
    EXPECT_EQ(Main::ReadFirstRunFlag(), 0);
    // Clearing the flag rewrites the key as 0 in compact form.
    EXPECT_TRUE(TestSupport::ReadBytes(Main::PreferencesFilePath()).contains("\r\nFirstRun=0\r\n"));

    TestSupport::WriteBytes(Main::PreferencesFilePath(),
                            "[Database]\r\nPath=/x/\r\n"); // no FirstRun key
    // A file that has no FirstRun key also reads as 0.
    EXPECT_EQ(Main::ReadFirstRunFlag(), 0);
}

TEST_F(StartupPreferences, NotCreatableIsReportedAndStartUpGoesOn)
{
    // A file where the maker's folder belongs makes the folder and the file impossible.
    TestSupport::WriteBytes(Platform::AppDataFolder() + "/YarrowindSolutions", "in the way");
    Main::BootNotices notices;
    Main::CreateDefaultPreferencesFileIfMissing(notices);
    // This notice is shown at once and not collected, with the error icon. It does not carry the
    // fatal-shutdown text, because start-up goes on.
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
    EXPECT_TRUE(desktop->boxes[0].text.contains(
        Main::BilingualNotice(Main::BootPreferencesNotCreated, Main::PreferencesFilePath())));
    EXPECT_FALSE(desktop->boxes[0].text.contains(Languages::Language("Shared", "FatalShutdown")));
}

TEST_F(StartupPreferences, UnreadableFileEndsTheProgram)
{
    QDir().mkpath(Main::PreferencesFilePath()); // a folder in the file's place
    // A preferences file that cannot be read ends the program with code -1.
    EXPECT_PROGRAM_ENDS(Main::DetermineDatabaseFilename(), -1);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // The file is named in each language, with what removing it does.
    const QString file = Main::PreferencesFilePath();
    EXPECT_EQ(desktop->boxes[0].text,
              "The preferences file could not be read - this program will now terminate. Remove "
              "this file and start the program again: it then makes a new preferences file, "
              "which looks for the database in the default folder:\r\n\r\n" +
                  file +
                  "\r\n\r\nDie Konfigurationsdatei konnte nicht gelesen werden - diese "
                  "Anwendung beendet sich nun. Entfernen Sie diese Datei und starten Sie das "
                  "Programm erneut: Es legt dann eine neue Konfigurationsdatei an, die die "
                  "Datenbank im Standard-Verzeichnis sucht:\r\n\r\n" +
                  file);
    // The title is fixed and given in both languages.
    EXPECT_EQ(desktop->boxes[0].title, "Error / Fehler");
    EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Error);
}

TEST_F(StartupPreferences, DamagedFileEndsTheProgramAndIsKept)
{
    // The explicit length keeps the bytes that follow the embedded zero.
    const QByteArray damaged("\xEF\xBB\xBF[Database]\r\nPath=\0\xFF\xFE", 24);
    TestSupport::WriteBytes(Main::PreferencesFilePath(), damaged);
    EXPECT_PROGRAM_ENDS(Main::DetermineDatabaseFilename(), -1);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("\r\n\r\n" + Main::PreferencesFilePath()));
    // The damaged file is left exactly as it was: it is neither rewritten nor replaced with
    // defaults.
    EXPECT_EQ(TestSupport::ReadBytes(Main::PreferencesFilePath()), damaged);
}

// One row of the location table: what is set up on disk and what DetermineDatabaseFilename must
// return and show.
struct LocationCase {
    const char* name;
    QString configured;      // Path in the preferences ("<default>" for the default folder)
    bool configuredFolder;   // the configured folder is there
    bool configuredDatabase; // a database in the configured folder
    bool emptyConfigured;    // ... of 0 bytes
    bool defaultDatabase;    // a database in the default folder
    const char* expected;    // "configured", "default" or ""
    bool notice;             // the "UseDefaultDB" notice and a corrected Path
    bool asked;              // the question about a folder not there, answered Yes
};

TEST_F(StartupPreferences, DatabaseLocation)
{
    const QString other = TestSupport::HomeFolder() + "/elsewhere/";
    // This is the default folder with only its case changed. folder ends in
    // "/YarrowindSolutions/Tandrevo/"; left(size - 9) drops "Tandrevo/" and "TANDREVO/" is
    // appended, so the path differs only in case and the table expects it to count as another
    // folder.
    const QString defaultUpper = folder.left(folder.size() - 9) + "TANDREVO/";
    const std::vector<LocationCase> cases = {
        {"configured found", other, true, true, false, true, "configured", false, false},
        {"without trailing slash", other.chopped(1), true, true, false, false, "configured", false,
         false},
        {"configured missing, default used", other, true, false, false, true, "default", true,
         false},
        // An empty file where the preferences point is asked about as a folder not there is,
        // and stays named; one in the default folder is no database, as on a first start.
        {"configured empty file, default used this time", other, true, true, true, true, "default",
         false, true},
        {"configured empty file, none anywhere", other, true, true, true, false, "", false, true},
        {"none anywhere", other, true, false, false, false, "", false, false},
        {"default configured, missing", "<default>", true, false, false, false, "", false, false},
        {"default configured, empty file", "<default>", true, true, true, false, "", false, false},
        {"empty path means default", "", true, false, false, true, "configured", false, false},
        {"case differs: another folder", defaultUpper, true, false, false, true, "default", true,
         false},
        // A folder that is not there is no folder without a database: it is asked about, and
        // stays named.
        {"configured folder not there, default used this time", other, false, false, false, true,
         "default", false, true},
        {"configured folder not there, none anywhere", other, false, false, false, false, "", false,
         true},
        {"without trailing slash, not there", other.chopped(1), false, false, false, true,
         "default", false, true},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The home folder is cleared for each row, so no folder or database from the row before
        // remains there.
        QDir(TestSupport::HomeFolder()).removeRecursively();
        QDir().mkpath(TestSupport::HomeFolder());
        desktop->boxes.clear();
        // One Yes is queued for the question about a missing folder or an empty file, in the rows
        // where it is asked.
        desktop->answers = {Platform::Answer::Yes};

        // The "<default>" placeholder is replaced by the real default folder before the
        // preferences are written.
        const QString configured = c.configured == "<default>" ? folder : c.configured;
        WritePreferences(configured);
        // An empty Path stands for the default folder. The slash lets rows written without one
        // build the same expected file name.
        QString configuredFolder = configured.isEmpty() ? folder : configured;
        if (!configuredFolder.endsWith('/'))
            configuredFolder += '/';
        if (c.configuredFolder)
            QDir().mkpath(configuredFolder);
        if (c.configuredDatabase)
            TestSupport::WriteBytes(configuredFolder + "Tandrevo.DB3",
                                    c.emptyConfigured ? "" : "SQLite");
        if (c.defaultDatabase)
            TestSupport::WriteBytes(folder + "Tandrevo.DB3", "SQLite");

        const QString found = Main::DetermineDatabaseFilename();
        // "configured" means the configured folder plus the file name, "default" means the default
        // folder plus the file name, and an empty value means nothing was found.
        const QString expected = QString(c.expected) == "configured"
                                     ? configuredFolder + "Tandrevo.DB3"
                                 : QString(c.expected) == "default" ? folder + "Tandrevo.DB3"
                                                                    : QString();
        EXPECT_EQ(found, expected);

        Main::IniFile preferences;
        // The preferences are read again to see what DetermineDatabaseFilename wrote back.
        ASSERT_TRUE(preferences.Load(Main::PreferencesFilePath()));
        // In the notice rows there is one Important box naming the default database, and Path is
        // corrected to the default folder.
        if (c.notice) {
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Main", "Important"));
            EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "UseDefaultDB") + "\r\n" +
                                                  Languages::Language("Main", "DefaultDatabase") +
                                                  folder + "Tandrevo.DB3");
            EXPECT_EQ(preferences.Value("Database", "Path"), folder);
        } else if (c.asked) {
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].buttons, Platform::Buttons::YesNo);
            EXPECT_TRUE(desktop->boxes[0].text.startsWith(
                c.emptyConfigured ? Main::BootMessageEN(Main::BootDatabaseFileEmpty) + "\r\n\r\n" +
                                        configuredFolder + "Tandrevo.DB3\r\n\r\n"
                                  : Main::BootMessageEN(Main::BootDatabaseFolderMissing) +
                                        "\r\n\r\n" + configuredFolder + "\r\n\r\n"));
            EXPECT_EQ(preferences.Value("Database", "Path"), configured);
        } else {
            EXPECT_TRUE(desktop->boxes.empty());
            EXPECT_EQ(preferences.Value("Database", "Path"), configured);
        }
    }
}

// After a new database was made because none was found, its folder is the configured one;
// not while the configured folder is not there, which the person chose to pass over this time.
TEST_F(StartupPreferences, ANewDatabaseFolderIsNotStoredOverAFolderThatIsNotThere)
{
    // This folder is not created, so it counts as a folder that is not there.
    const QString away = TestSupport::HomeFolder() + "/share/practice/";
    WritePreferences(away);
    // StoreDatabaseFolder is given a full file name and stores only its folder, as the last step
    // here and the next case show.
    Main::StoreDatabaseFolder(folder + "Tandrevo.DB3");
    Main::IniFile preferences;
    ASSERT_TRUE(preferences.Load(Main::PreferencesFilePath()));
    EXPECT_EQ(preferences.Value("Database", "Path"), away);

    // Nor while it holds an empty database file.
    QDir().mkpath(away);
    TestSupport::WriteBytes(away + "Tandrevo.DB3", "");
    Main::StoreDatabaseFolder(folder + "Tandrevo.DB3");
    ASSERT_TRUE(preferences.Load(Main::PreferencesFilePath()));
    EXPECT_EQ(preferences.Value("Database", "Path"), away);

    // Once the empty file is gone, the folder exists without a database, and the new folder is
    // stored over it.
    QFile::remove(away + "Tandrevo.DB3");
    Main::StoreDatabaseFolder(folder + "Tandrevo.DB3");
    ASSERT_TRUE(preferences.Load(Main::PreferencesFilePath()));
    EXPECT_EQ(preferences.Value("Database", "Path"), folder);
}

TEST_F(StartupPreferences, NewDatabaseFolderStoredInSpacedForm)
{
    Main::BootNotices notices;
    Main::CreateDefaultPreferencesFileIfMissing(notices);
    // The stored folder is written in spaced form, with no empty line before [Application], and
    // FirstRun keeps its value of 1.
    Main::StoreDatabaseFolder("/data/practice/Tandrevo.DB3");
    const QByteArray bytes = TestSupport::ReadBytes(Main::PreferencesFilePath());
    EXPECT_TRUE(bytes.contains("\r\nPath = /data/practice/\r\n[Application]\r\n"));
    EXPECT_TRUE(bytes.contains("\r\nFirstRun = 1\r\n"));
    EXPECT_EQ(Main::ReadFirstRunFlag(), 1);
}

} // namespace
