// The print entry points of the settings window and the database window: file name, status
// text, warning box (settings sheet only), viewer and the failure report.
#include "documents/report_test_support.h"

#include "documents/database_report.h"
#include "documents/settings_sheet.h"

using namespace TestSupport;

namespace {

// One scenario for an entry point: warnings and autoOpen are copied into the PDFWarnings and
// AutoOpenReports settings, and missingFolder aims the output path at a subfolder that nothing
// here creates, so the write must fail.
struct PrintCase {
    int64_t warnings, autoOpen;
    bool missingFolder;
};

class PrintEntryPointTest : public ReportTest {
protected:
    // Holds the last text a print passed to its status callback; Status() returns a lambda that
    // writes here through this, so the checks read the message after the print returns.
    QString status;
    std::function<void(const QString&)> Status()
    {
        return [this](const QString& text) { status = text; };
    }
    // Runs one case against one entry point; warns says whether that entry point has a warning box
    // at all, and name is the file name the print must choose inside the configured folder.
    void Check(const PrintCase& c, const QString& name, bool warns,
               const std::function<Reports::Printed()>& print)
    {
        SCOPED_TRACE(name.toStdString());
        // Cleared because all cases run in one fixture, and the box and opened counts below would
        // otherwise add up.
        desktop->boxes.clear();
        desktop->opened.clear();
        settings.PDFWarnings = c.warnings;
        settings.AutoOpenReports = c.autoOpen;
        const QString folder = outputFolder + (c.missingFolder ? "/missing/" : "/");
        settings.PDFOutputPath = folder;
        const QString file = folder + name;
        const auto [outcome, output] = print();
        // The file name is reported even when the print fails, so it is checked before the outcome
        // branches.
        EXPECT_EQ(output.file, file);
        if (c.missingFolder) {
            EXPECT_EQ(outcome, Reports::Outcome::Error);
            EXPECT_EQ(status, " Could not create PDF: " + file);
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_TRUE(desktop->boxes[0].text.contains("Print error"));
            EXPECT_TRUE(desktop->opened.empty());
            return;
        }
        CheckedPdfText(file);
        EXPECT_EQ(status, " PDF created: " + file);
        // A box is expected only when the entry point warns and the setting is nonzero: case {1,
        // 1, false} gives one box for the settings sheet and none for the database report.
        const bool box = warns && c.warnings != 0;
        ASSERT_EQ(desktop->boxes.size(), box ? 1u : 0u);
        if (box) {
            EXPECT_EQ(desktop->boxes[0].title, "Warning");
        }
        EXPECT_EQ(desktop->opened.size(), c.autoOpen != 0 ? 1u : 0u);
    }
};

// Nothing asked for; warning and opening asked for; and a failing folder with warnings on, where
// only the print error box may appear and nothing is opened.
const PrintCase PrintCases[] = {{0, 0, false}, {1, 1, false}, {1, 0, true}};

TEST_F(PrintEntryPointTest, SettingsSheetFollowsThePrintProtocolWithTheWarning)
{
    for (const PrintCase& c : PrintCases)
        Check(c, "SettingsSheet.PDF", true,
              [this] { return Reports::PrintSettingsSheet("Canada", "Canada", Status()); });
}

TEST_F(PrintEntryPointTest, DatabaseReportFollowsThePrintProtocolWithoutTheWarning)
{
    const std::vector<DatabaseTableEntry> tables = {{"Sessions", "3", "Session data"}};
    for (const PrintCase& c : PrintCases)
        Check(c, "DB-Report.PDF", false,
              [this, &tables] { return Reports::PrintDatabaseReport(tables, Status()); });
}

// With no output folder set, each document goes to the user's documents folder, made when
// missing, and a box names that folder; the setting stays empty.
TEST_F(PrintEntryPointTest, WithoutAnOutputFolderTheDocumentsFolderTakesEachDocument)
{
    const std::vector<DatabaseTableEntry> tables = {{"Sessions", "3", "Session data"}};
    // The name is a function, not a value, because the database report's name is looked up in the
    // language loaded at that moment and must be read again after each LoadLanguage.
    struct Print {
        std::function<QString()> name;
        std::function<Reports::Printed()> print;
    };
    const Print prints[] = {
        {[] { return QString("SettingsSheet"); },
         [this] { return Reports::PrintSettingsSheet("Canada", "Canada", Status()); }},
        {[] { return Languages::Language("Database", "DBReport"); },
         [&] { return Reports::PrintDatabaseReport(tables, Status()); }},
    };
    for (const char* language : {"EN", "DE"}) {
        settings.Language = language;
        Languages::LoadLanguage();
        for (const Print& print : prints) {
            SCOPED_TRACE(print.name().toStdString() + " " + language);
            const DocumentsFolderInHome documents("Praxis Dokumente");
            // Emptied before every print, so each one takes the fallback path.
            settings.PDFOutputPath = "";
            desktop->boxes.clear();
            const Reports::Printed printed = print.print();
            const QString file = documents.Path() + "/" + print.name() + ".PDF";
            EXPECT_EQ(printed.outcome, Reports::Outcome::Made);
            EXPECT_EQ(printed.output.file, file);
            CheckedPdfText(file);
            EXPECT_EQ(status, " " + Languages::Language("Shared", "PDFCreated") + file);
            ASSERT_EQ(desktop->boxes.size(), 1u);
            EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Information"));
            // The text is the translated not-set message, a newline, then the folder with a
            // trailing slash, the same folder that starts the expected file path.
            EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "OutputPathNotSet") +
                                                  "\n" + documents.Path() + "/");
            EXPECT_EQ(settings.PDFOutputPath, "");
        }
    }
}

} // namespace
