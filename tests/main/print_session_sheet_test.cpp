// Printing the session sheet from the main window's Print button: the file named after the
// session shown, the status bar, the warning, the viewer and the failures.
#include "mainwin_fixture.h"

#include "documents/reports.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/pdf_check.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace MainWindowTesting;
using TestSupport::CheckedPdfText;

namespace {

// Seeds two sessions: the first with Anna alone, the second with Carl and then Anna and with notes
// on two lines. The tests check which sheet is written and where.
class PrintSessionSheetTest : public MainWindowTest {
protected:
    int64_t first = 0, second = 0;
    QString output;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        output = PrintIntoAFreshFolder(QStringLiteral("reports"));
        settings.DataFontSize = 10;
        const int64_t type = Seed::SessionType("Individual").Order(1).Add();
        const int64_t anna = Seed::Client("Anna", "Berg").Fee1(12000).Add();
        const int64_t carl = Seed::Client("Carl", "Dahl").Fee1(9000).Add();
        const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
        // 9:00 to 10:00 for the first session. The second runs from 14:05 to 14:55, which is the
        // "14:05" and "50" the sheet is expected to show.
        first = Seed::Session("2024-05-01", 9 * 60, 10 * 60, type)
                    .Client(anna, 12000)
                    .Therapist(tom)
                    .Notes("First notes")
                    .Add();
        second = Seed::Session("2024-05-02", 14 * 60 + 5, 14 * 60 + 55, type)
                     .Client(carl, 9000)
                     .Client(anna, 12000)
                     .Therapist(tom)
                     .Notes("Second notes, worded\nover two lines")
                     .Add();
    }
    // Moves the form to the session, from the first one on.
    void Show(int64_t id)
    {
        // Steps forward from the first record at most size minus one times, stopping once the
        // current ID matches. The assert catches an id that is never reached.
        Main::FirstRecord();
        for (size_t i = 1; i < Main::Sessions().size() && Main::CurrentSession()->ID != id; ++i)
            Main::NextRecord();
        ASSERT_EQ(Main::CurrentSession()->ID, id);
    }
    QString Status() { return Find<QLabel>("StatusField0")->text(); }
    void ClickPrint() { QTest::mouseClick(Find<QPushButton>("PrintButton"), Qt::LeftButton); }
    QString SheetOf(int64_t id)
    {
        // The file name comes from the session ID, so ID 2 gives output + "/SessionSheet_ID2.PDF".
        return output + QStringLiteral("/SessionSheet_ID%1.PDF").arg(id);
    }
};

TEST_F(PrintSessionSheetTest, PrintWritesTheSheetOfTheSessionShown)
{
    OpenMainWindow();
    ASSERT_EQ(Main::Sessions().size(), 2u);
    Show(second);
    ASSERT_TRUE(Enabled("PrintButton"));
    ClickPrint();

    const QString file = SheetOf(second);
    EXPECT_EQ(Status(), " PDF created: " + file);
    // Only the sheet of the session shown is written.
    EXPECT_FALSE(QFile::exists(SheetOf(first)));
    const QString text = CheckedPdfText(file);
    // The clients appear in the order they were added to the session, Carl before Anna.
    for (const char* expected : {"Session Sheet", "2024-05-02", "14:05", "50", "Individual",
                                 "Clients", "Carl Dahl, Anna Berg", "Therapist", "Tom Grau",
                                 "Second notes, worded", "over two lines", "Records: 1"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text;
    // With the warning and auto-open settings left as the base fixture sets them, no box is shown
    // and no viewer is opened.
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(desktop->opened.empty());

    // Printing again overwrites the same file.
    ASSERT_TRUE(QFile::resize(file, 0));
    ClickPrint();
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_EQ(QDir(output).entryList(QDir::Files).size(), 1);
}

TEST_F(PrintSessionSheetTest, TheWarningAndTheViewerFollowTheSettings)
{
    settings.PDFWarnings = 1;
    settings.AutoOpenReports = 1;
    OpenMainWindow();
    Show(first);
    ClickPrint();
    const QString file = SheetOf(first);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_EQ(desktop->boxes[0].text, "The generated PDF may contain unencrypted sensitive data "
                                      "- please handle it responsibly.");
    EXPECT_EQ(desktop->opened, std::vector<QString>{file});
    EXPECT_EQ(Status(), " PDF created: " + file);
}

TEST_F(PrintSessionSheetTest, AFolderThatCannotTakeTheFileIsReported)
{
    // The "missing" subfolder is never made here, so the write must fail.
    settings.PDFOutputPath = output + QStringLiteral("/missing/");
    settings.AutoOpenReports = 1;
    OpenMainWindow();
    ClickPrint();
    // After opening, the current session is the one whose ID names the file the print tried to
    // write.
    const QString file =
        output + QStringLiteral("/missing/SessionSheet_ID%1.PDF").arg(Main::CurrentSession()->ID);
    EXPECT_EQ(Status(), " Could not create PDF: " + file);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Print error"));
    EXPECT_TRUE(desktop->boxes[0].text.contains("Could not create PDF: " + file));
    // The box names the function that failed.
    EXPECT_TRUE(desktop->boxes[0].text.contains("PrintSessionSheet"));
    // No viewer opens for a file that was not written, even with AutoOpenReports on.
    EXPECT_TRUE(desktop->opened.empty());
    EXPECT_FALSE(QFile::exists(file));
}

// With no output folder set the sheet goes to the user's documents folder, made when missing,
// and a box names that folder: not to the folder the program was started from.
TEST_F(PrintSessionSheetTest, WithoutAnOutputFolderTheSheetGoesToTheDocumentsFolder)
{
    // An empty output path is what sends the sheet to the documents folder.
    settings.PDFOutputPath = QString();
    OpenMainWindow();
    Show(second);
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        UseLanguage(language, 0);
        // A fresh documents folder, whose name contains a space, is made for each language.
        const TestSupport::DocumentsFolderInHome documents(QStringLiteral("Praxis Dokumente"));
        desktop->boxes.clear();
        ClickPrint();
        const QString file =
            documents.Path() + QStringLiteral("/SessionSheet_ID%1.PDF").arg(second);
        EXPECT_EQ(Status(), " " + Languages::Language("Shared", "PDFCreated") + file);
        EXPECT_TRUE(CheckedPdfText(file).contains("Carl Dahl, Anna Berg"));
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
        EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "OutputPathNotSet") + "\n" +
                                              documents.Path() + "/");
        // The sheet must not land in the working directory, and the remove clears one that did so
        // the next language starts clean.
        EXPECT_FALSE(QFile::exists(QStringLiteral("SessionSheet_ID%1.PDF").arg(second)));
        QFile::remove(QStringLiteral("SessionSheet_ID%1.PDF").arg(second));
    }
    // The documents folder is used for the print only and is not stored in the settings.
    EXPECT_EQ(settings.PDFOutputPath, QString());
}

TEST_F(PrintSessionSheetTest, WithoutASessionNothingIsPrinted)
{
    // The child rows of sessions are deleted before the sessions themselves.
    TestSupport::ExecTestSQL("delete from SessionClients");
    TestSupport::ExecTestSQL("delete from SessionTherapists");
    TestSupport::ExecTestSQL("delete from Sessions");
    OpenMainWindow();
    ASSERT_EQ(Main::CurrentSession(), nullptr);
    EXPECT_FALSE(Enabled("PrintButton"));
    // Called directly, past the disabled button, the print still refuses and returns false.
    EXPECT_FALSE(Main::PrintSessionSheet());
    EXPECT_EQ(Status(), " No records found - no PDF created.");
    EXPECT_TRUE(QDir(output).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(PrintSessionSheetTest, NotesThatCannotBeReadPrintNoSheetWithoutThem)
{
    // Enough later sessions that the notes of the last are not read with those of the first.
    const int64_t type = Seed::SessionType("Group").Order(2).Add();
    const int64_t tim = Seed::Therapist("Tim", "Roth").Add();
    const int64_t eva = Seed::Client("Eva", "Lind").Add();
    int64_t last = 0;
    // Adds 100 daily sessions from 2 June to 9 September 2024, each 10:00 to 10:50 with notes
    // naming its day. The last session is the one printed.
    for (int day = 1; day <= 100; ++day)
        last = Seed::Session(QDate(2024, 6, 1).addDays(day).toString("yyyy-MM-dd"), 600, 650, type)
                   .Client(eva, 100)
                   .Therapist(tim)
                   .Notes(QStringLiteral("Notes of day %1").arg(day))
                   .Add();
    OpenMainWindow();
    // A 50 ms busy timeout makes reads blocked by the exclusive lock fail quickly instead of
    // waiting. The timeout goes back to 20000 once the lock is released.
    DBLib::SetBusyTimeout(50);
    OpenDatabase();
    const QString file = SheetOf(last);
    {
        // A second holder of an exclusive lock on the file blocks reads until it leaves this
        // scope.
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        Main::LastRecord();
        ASSERT_EQ(Main::CurrentSession()->ID, last);
        desktop->boxes.clear();
        // With the notes unreadable the print returns false and writes no file.
        EXPECT_FALSE(Main::PrintSessionSheet());
    }
    DBLib::SetBusyTimeout(20000);
    // No sheet that leaves the notes out passes for the session's record.
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Status(), " Could not create PDF: " + file);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Could not load data")) << desktop->boxes[0].text;
    EXPECT_TRUE(desktop->boxes[0].text.contains("PrintSessionSheet"));

    // Readable again: the sheet carries the notes.
    desktop->boxes.clear();
    // Once the lock is gone, the same call succeeds and the notes are on the sheet.
    EXPECT_TRUE(Main::PrintSessionSheet());
    EXPECT_EQ(Status(), " PDF created: " + file);
    EXPECT_TRUE(CheckedPdfText(file).contains("Notes of day 100"));
}

TEST_F(PrintSessionSheetTest, GermanStatusAndSheet)
{
    // The language is switched through the settings and a reload before the main window opens.
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    OpenMainWindow();
    Show(second);
    ClickPrint();
    const QString file = SheetOf(second);
    EXPECT_EQ(Status(), " PDF erstellt: " + file);
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Sitzungs-Protokoll"));
    EXPECT_TRUE(text.contains("Klienten"));
}

} // namespace

// A sheet is only of a stored session as stored: a new session, or an edit with changes not
// yet saved, is to be saved first, and nothing is written; an edit without changes prints.
TEST_F(PrintSessionSheetTest, ASessionNotSavedYetIsNotPrinted)
{
    OpenMainWindow();
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        Main::SwitchLanguage(QLatin1String(language));
        Show(first);
        ClickPrint();
        // Only the end of the status is checked, since its prefix changes with the language.
        ASSERT_TRUE(Status().endsWith(SheetOf(first)));
        QFile::remove(SheetOf(first));
        struct Case {
            bool insert;
            bool typed;
            bool printed;
        };
        // A new record and an edit with typed notes are both refused. Only an edit with nothing
        // changed prints the stored session.
        for (const Case c : {Case{true, false, false}, Case{true, true, false},
                             Case{false, true, false}, Case{false, false, true}}) {
            SCOPED_TRACE(testing::Message() << c.insert << c.typed);
            desktop->boxes.clear();
            if (c.insert) {
                QTest::mouseClick(Find<QPushButton>("NewButton"), Qt::LeftButton);
                // Lets the presets of a new record fill in before the notes are typed.
                Process(); // the presets
            } else {
                Main::EditRecord();
            }
            if (c.typed)
                driver.Type("NotesEditor", QStringLiteral("Typed, not saved"));
            // The button stays enabled in these modes, so the refusal comes from the print itself.
            ASSERT_TRUE(Enabled("PrintButton"));
            ClickPrint();
            if (c.printed) {
                EXPECT_TRUE(desktop->boxes.empty());
                EXPECT_TRUE(QFile::exists(SheetOf(first)));
            } else {
                ASSERT_EQ(desktop->boxes.size(), 1u);
                EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Main", "SaveBeforeSheet"));
                EXPECT_TRUE(QDir(output).entryList(QDir::Files).isEmpty());
                // Nothing in the status bar names the sheet printed before.
                EXPECT_EQ(Status(), " " + Languages::Language("Main", "SheetNotSaved"));
            }
            // Cancelling returns the form to browsing, and the file is removed so the next case
            // starts with an empty folder.
            Main::CancelEdit();
            QFile::remove(SheetOf(first));
        }
    }
}
