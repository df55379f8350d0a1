// Every write of the program meets, now and then, a file that a restore in a second copy of the
// program put in place of the one its connection opened: the restore renames the backup over the
// database while the write waits for its lock. Here the rename is done as the write is about to
// take the lock. The write stores nothing in the file in place, and says so in one plain box, not
// as a database error nor as a file without the right to write.

#include "mainwin_fixture.h"

#include "forms/form_providers.h"
#include "forms/form_therapists.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "invoicing/form_invoicing.h"
#include "maintenance/backup_copy.h"
#include "maintenance/form_archiving.h"
#include "maintenance/form_restore.h"
#include "maintenance/form_settings.h"
#include "support/before_statement.h"
#include "support/file_bytes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QTabWidget>
#include <QTextEdit>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace MainWindowTesting {
namespace {

using TestSupport::ReadBytes;

using WriteInLanguage = std::tuple<const char*, const char*>;

// Parameterised by a write's name and a language; SetUp seeds a practice, copies the file to a
// backup, adds an invoiced session after it, and leaves every database closed so the window under
// test opens its own connection.
class RestoredMeanwhileWrites : public MainWindowTest,
                                public ::testing::WithParamInterface<WriteInLanguage> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fixed clock keeps the dates the windows fill in the same on every run.
        desktop->clock = QDateTime(QDate(2024, 6, 15), QTime(10, 0));
        testUser = "tom";
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        Seed::Lookup("CUR", "CAD").Add();
        Seed::Lookup("CUR", "EUR").Language("DE").Add();
        Seed::SessionType("Einzeltherapie").Language("DE").Order(1).Add();
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t carl = Seed::Client("Carl", "Dahl")
                                 .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                                 .Country(canada)
                                 .Add();
        const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
        Seed::Session("2022-05-02", 600, 660, type).Client(carl, 5000).Therapist(tom).Add();
        Seed::Provider("Acme").Add();
        // What a restore of this backup would take back.
        backup = TestSupport::MakeFolder(QStringLiteral("backups")) + QStringLiteral("/old.DB3");
        // The backup holds only the 2022 session and Acme; the session of 2024-06-01 added next is
        // what restoring it would take back, and the "a restore" write picks this file.
        ASSERT_EQ(Backup::CopyDatabase(databaseFile, backup), Backup::CopyOutcome::Done);
        Seed::Session("2024-06-01", 600, 660, type)
            .Client(carl, 5000)
            .Therapist(tom)
            .Invoiced("2024-06-10")
            .Add();
        // Only the path and its folder are made here; RestoreElsewhere writes the file anew each
        // time.
        placed = TestSupport::MakeFolder(QStringLiteral("placed")) + QStringLiteral("/in.DB3");
        // Closing here makes the window's own connection the one that still holds the old file
        // once it is replaced.
        DBLib::CloseAllDatabases();
    }

    // A second copy restores: a copy of the file as it is takes its place.
    void RestoreElsewhere()
    {
        // QFile::copy does not overwrite an existing file, so a copy left from before is removed
        // first.
        QFile::remove(placed);
        // The copy matches the database byte for byte at the moment of the lock, so a later byte
        // comparison shows whether any write reached the file in place.
        ASSERT_TRUE(QFile::copy(databaseFile, placed));
        ASSERT_TRUE(TestSupport::RestoredElsewhere(databaseFile, placed));
    }

    // One entry per write: prepare runs before the statement hook is set, statement is the SQL the
    // hook waits for, write triggers it, told is the text expected in the last box.
    struct Write {
        std::function<void()> prepare; // the window, up to the write
        // Most writes open with an immediate transaction; the settings' save begins with a plain
        // "begin transaction".
        const char* statement;         // the write's first statement, which waits for the lock
        std::function<void()> write;
        QString told; // the box's text
    };
    std::map<std::string, Write> Writes();

    QString backup, placed;
    TestSupport::WindowDriver window{desktop};
};

// Keys must match the names given to INSTANTIATE_TEST_SUITE_P, since the test looks them up with
// at(), which throws on a missing name. Texts are read in the current language, so this runs after
// UseLanguage.
std::map<std::string, RestoredMeanwhileWrites::Write> RestoredMeanwhileWrites::Writes()
{
    // A save keeps its entries on the form; after a delete, a reset or a step there are none.
    const QString plainly = Languages::Language("Shared", "RestoredMeanwhile");
    const QString nothingKept = Languages::Language("Shared", "RestoredMeanwhileNothingKept");
    const char* immediate = "begin immediate transaction";
    // Builds the write action for a button, so the click happens only when the test calls it
    // inside the hook's scope.
    const auto click = [this](const char* name) {
        return [this, name] { window.Click(QLatin1String(name)); };
    };
    // Attaching the driver to the main window lets Answer and Click act on it as on the record
    // windows.
    const auto mainWindow = [this] {
        OpenMainWindow();
        window.Attach(Main::Ui().window);
    };
    return {
        {"a new session",
         {[this, mainWindow] {
              mainWindow();
              window.Click("NewButton");
              Process();
              // Date, time 11:05, client, therapist and notes are all filled in, so the save gets
              // as far as its transaction and the hook can fire.
              Find<QDateEdit>("SessionDatePicker")->setDate(QDate(2024, 6, 14));
              Find<QComboBox>("HourCombo")->setCurrentText("11");
              Find<QComboBox>("MinuteCombo")->setCurrentText("05");
              Pick(true, "Carl");
              Pick(false, "Tom");
              Find<QTextEdit>("NotesEditor")->setPlainText("new");
          },
          immediate, click("SaveButton"), plainly}},
        {"a session's delete",
         {[this, mainWindow] {
              mainWindow();
              // Yes is queued for the question the delete asks before it writes.
              window.Answer(Platform::Answer::Yes);
          },
          immediate, click("DeleteButton"), nothingKept}},
        {"a reset of an invoice date",
         {[this, mainWindow] {
              mainWindow();
              Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
              Process();
              SelectListRow(1);
              window.Answer(Platform::Answer::Yes);
          },
          immediate,
          [] {
              // A right double-click at the centre of row 1 of the session list; visualRect gives
              // that point, so the row must be shown.
              QTreeView* list = Main::Ui().SessionList;
              QTest::mouseDClick(list->viewport(), Qt::RightButton, {},
                                 list->visualRect(Main::Ui().SessionModel->index(1, 0)).center());
          },
          nothingKept}},
        {"a record window's delete",
         {[this] {
              Providers::OpenForm_Providers();
              window.AttachWindow(Windows::Providers);
              window.Answer(Platform::Answer::Yes);
          },
          immediate, click("DeleteButton"), nothingKept}},
        {"a therapist's account",
         {[this] {
              // With changes logged, the save that is raced is the audited one.
              settings.LogChanges = 1;
              Therapists::OpenForm_Therapists();
              window.AttachWindow(Windows::Therapists);
              window.Click("EditButton");
              window.SetText("UserNameField", "tomgrau");
          },
          immediate, click("SaveButton"), plainly}},
        {"the settings",
         {[this] {
              Settings::OpenForm_Settings();
              window.AttachWindow(Windows::Settings);
          },
          "begin transaction", click("SaveButton"), plainly}},
        {"a preparation",
         {[this] {
              Invoicing::OpenForm_Invoicing();
              window.AttachWindow(Windows::Invoicing);
              // The date takes in the session of 2022-05-02 and not the one of 2024-06-01.
              window.SetDate("PrepareDate", QDate(2022, 5, 31));
          },
          immediate, click("PrepareButton"), nothingKept}},
        {"archiving's delete",
         {[this] {
              Archiving::OpenForm_Archiving();
              window.AttachWindow(Windows::Archiving);
              // The folder queued here answers the dialog FolderButton opens.
              desktop->fileAnswers.push_back(TestSupport::MakeFolder(QStringLiteral("archive")));
              window.Click("FolderButton");
              window.Type("FileField", "Old.PDF");
              window.Answer(Platform::Answer::Yes);
          },
          immediate, click("StartButton"), nothingKept}},
        {"a restore",
         {[this] {
              Restore::OpenForm_Restore();
              window.AttachWindow(Windows::Restore);
              // The restore picks the backup made in SetUp; its message comes from the Restore
              // group rather than Shared.
              desktop->fileAnswers.push_back(backup);
              window.Click("FileButton");
              window.Answer(Platform::Answer::Yes);
          },
          immediate, click("StartButton"), Languages::Language("Restore", "RestoredMeanwhile")}},
    };
}

TEST_P(RestoredMeanwhileWrites, StoreNothingInTheFileInPlaceAndSaySoPlainly)
{
    UseLanguage(std::get<1>(GetParam()), 0);
    const Write write = Writes().at(std::get<0>(GetParam()));
    write.prepare();
    Process();
    // Boxes shown while preparing are dropped, so the checks below see only what the write showed.
    desktop->boxes.clear();
    {
        // The hook runs RestoreElsewhere just before the write's first statement; leaving the
        // block removes it before the checks.
        const TestSupport::BeforeStatement restoring(QLatin1String(write.statement),
                                                     [this] { RestoreElsewhere(); });
        write.write();
        Process();
        // Fails a write that never reached its statement, which would otherwise pass the byte
        // comparison without having been raced.
        ASSERT_TRUE(restoring.Looked());
    }
    // Nothing written into the file in place; the one box about it is the plain one.
    EXPECT_EQ(ReadBytes(databaseFile), ReadBytes(placed));
    ASSERT_FALSE(desktop->boxes.empty());
    // Every box is checked, so no database-error or read-only box may appear before the plain one.
    for (const auto& box : desktop->boxes) {
        EXPECT_NE(box.title, Languages::Language("Shared", "DatabaseError"))
            << box.text.toStdString();
        EXPECT_FALSE(box.text.contains(Languages::Language("DBLib", "ReasonReadOnly")))
            << box.text.toStdString();
    }
    EXPECT_EQ(desktop->boxes.back().title, Languages::Language("Shared", "Warning"));
    EXPECT_EQ(desktop->boxes.back().text, write.told);
    // Discard answers are queued for any questions about unsaved entries the windows ask as the
    // test ends.
    desktop->answers.assign(4, Platform::Answer::Discard);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWrite, RestoredMeanwhileWrites,
    ::testing::Combine(::testing::Values("a new session", "a session's delete",
                                         "a reset of an invoice date", "a record window's delete",
                                         "a therapist's account", "the settings", "a preparation",
                                         "archiving's delete", "a restore"),
                       ::testing::Values("EN", "DE")),
    [](const ::testing::TestParamInfo<WriteInLanguage>& info) {
        // Test names may hold only letters, digits and underscores: "a session's delete" with "DE"
        // becomes "asessionsdeleteDE".
        std::string name;
        for (const char* c = std::get<0>(info.param); *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name + std::get<1>(info.param);
    });

// The record edited is not in the file a restore put in place: the window shows the restored
// records, and a save again stores the entries into no other record; Cancel shows what is stored.
class RestoredWithoutTheRecord : public MainWindowTest {};

// Acme is removed from a copy of the file, which replaces the database as the first save is about
// to lock, so the record being edited is gone.
TEST_F(RestoredWithoutTheRecord, AnEditIsNotSavedIntoAnotherRecord)
{
    Seed::Provider("Acme").Add();
    Seed::Provider("Zeta").Add();
    DBLib::CloseAllDatabases();
    const QString restored =
        TestSupport::MakeFolder(QStringLiteral("restored")) + QStringLiteral("/old.DB3");
    ASSERT_TRUE(QFile::copy(databaseFile, restored));
    // A connection of its own on the copy, leaving the database's connections untouched.
    constexpr int64_t copy = 9998;
    ASSERT_TRUE(DBLib::OpenDatabase(copy, restored));
    // Exactly one row must go, so the restored file lacks Acme and keeps Zeta.
    ASSERT_EQ(DBLib::DBExec(copy, QStringLiteral("delete from Providers where Name1 = 'Acme'")), 1);
    DBLib::CloseDatabase(copy);

    Providers::OpenForm_Providers();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Providers), nullptr);
    window.Click("EditButton");
    window.SetText("Name2Field", "edited");
    {
        const TestSupport::BeforeStatement restoring(
            QStringLiteral("begin immediate transaction"),
            [&] { EXPECT_TRUE(TestSupport::RestoredElsewhere(databaseFile, restored)); });
        window.Click("SaveButton");
        EXPECT_TRUE(restoring.Looked());
    }
    // The first save meets the replaced file: the plain box, the list reread from it, the entry
    // kept, still editing.
    EXPECT_EQ(window.BoxTexts(),
              std::vector<QString>{Languages::Language("Shared", "RestoredMeanwhile")});
    EXPECT_EQ(window.Column(1), QStringList({"Zeta"}));
    EXPECT_EQ(window.Text("Name2Field"), "edited");
    EXPECT_TRUE(window.Enabled("SaveButton"));

    // Boxes are forgotten so the next check sees only what the second save shows.
    window.ForgetBoxes();
    // Saved again, the edit finds its record missing and is refused; Zeta's empty second name
    // shows the entry went into no other record.
    window.Click("SaveButton");
    EXPECT_EQ(window.BoxTexts(),
              std::vector<QString>{Languages::Language("Shared", "ChangedElsewhereNotSaved")});
    EXPECT_EQ(TestSupport::QueryTestValue("select group_concat(Name1 || '/' || ifnull(Name2, '')) "
                                          "from Providers"),
              "Zeta/");
    // Cancel drops the entry and leaves editing, so the form shows the stored, empty second name.
    window.Click("CancelButton");
    EXPECT_FALSE(window.Enabled("SaveButton"));
    EXPECT_EQ(window.Text("Name2Field"), "");
}

} // namespace
} // namespace MainWindowTesting
