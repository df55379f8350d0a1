// The database report: the table list of a fresh database as the database window loads it,
// long descriptions, failed counts and the empty list.
#include "documents/report_test_support.h"

#include "documents/database_report.h"
#include "maintenance/database_tables.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "support/fresh_tables.h"

#include <QRegularExpression>

#include <cmath>

using namespace TestSupport;

namespace {

class DatabaseReportTest : public ReportTest {
protected:
    QString File() { return outputFolder + QStringLiteral("/DB-Report.PDF"); }
};

// The list's entry of the table, found by its name.
const DatabaseTableEntry& EntryOf(const std::vector<DatabaseTableEntry>& tables,
                                  const QString& name)
{
    // Returned when the name is missing, so that callers always get a reference that outlives the
    // call; the comparison that follows then fails on it as well.
    static const DatabaseTableEntry none;
    for (const DatabaseTableEntry& table : tables)
        if (table.TableName == name)
            return table;
    // ADD_FAILURE records the missing name without ending the test, so the remaining checks still
    // run.
    ADD_FAILURE() << name.toStdString() << " is not in the list";
    return none;
}

TEST_F(DatabaseReportTest, TheTablesOfAFreshDatabase)
{
    std::vector<DatabaseTableEntry> tables;
    ASSERT_TRUE(DatabaseInfo::LoadTableList(tables));
    QStringList names;
    for (const DatabaseTableEntry& table : tables)
        names << table.TableName;
    // The order must match FreshTables exactly, not just the set of names.
    EXPECT_EQ(names, FreshTables);
    for (const DatabaseTableEntry& table : tables)
        EXPECT_EQ(table.RecordCount, QueryTestValue("select count(*) from " + table.TableName));
    EXPECT_EQ(EntryOf(tables, "Therapists").RecordCount, "1"); // the built-in account
    EXPECT_EQ(EntryOf(tables, "InvoiceDetails").RecordCount, "0");
    EXPECT_EQ(tables[0].Info, "Tables and columns participating in data auditing");
    // Loading the list must leave the main connection closed again.
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    ASSERT_TRUE(
        Reports::CreateDatabaseReport(File(), tables, QString(), Reports::CurrentContext()));
    const QString text = CheckedPdfText(File());
    EXPECT_EQ(PdfInfo(File()).value("Title"), "Database Report");
    for (const char* expected : {"Table name", "Records", "Information", "Session data",
                                 "Program settings", "Therapist data"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text;
    // In list order, each with its count right-aligned under the heading.
    const auto words = PdfWords(File());
    // at only moves forward, so each name must be found after the previous one; the \b anchors
    // keep "Clients" from matching inside "TemplateClients".
    qsizetype at = 0;
    for (const QString& name : FreshTables) {
        const qsizetype next = text.indexOf(QRegularExpression("\\b" + name + "\\b"), at);
        ASSERT_GE(next, at) << name.toStdString();
        at = next;
    }
    const int pages = PdfInfo(File()).value("Pages").toInt();
    // The total line is looked for on the last page alone, whose number comes from the document's
    // page count.
    EXPECT_TRUE(PdfText(File(), pages, pages).contains("Records: " + FreshTableCount));
    const PdfWord heading = FindWord(words, "Records");
    const PdfWord therapists = FindWord(words, "Therapists");
    PdfWord count;
    // The Therapists count is the word "1" on the same page whose top lies within half a unit of
    // the name's; if several match, the last one wins.
    for (const PdfWord& w : words)
        if (w.text == "1" && w.page == therapists.page && std::abs(w.yMin - therapists.yMin) < 0.5)
            count = w;
    // Right alignment means the count's right edge meets the heading's right edge, within 0.5.
    EXPECT_NEAR(count.xMax, heading.xMax, 0.5);
}

TEST_F(DatabaseReportTest, LongDescriptionsWrapAndFailedCountsPrint)
{
    const QString longInfo =
        QStringLiteral("A description long enough to need several lines in its column, "
                       "since it goes on and on about what the table holds and why it is "
                       "kept, until the very last word: Endword");
    // A count of "-1" stands for a count that failed, and it must print as it is.
    const std::vector<DatabaseTableEntry> tables = {{"First", "12", longInfo},
                                                    {"Second", "-1", "Short"}};
    ASSERT_TRUE(
        Reports::CreateDatabaseReport(File(), tables, QString(), Reports::CurrentContext()));
    const QString text = CheckedPdfText(File());
    EXPECT_TRUE(text.contains("-1"));
    EXPECT_TRUE(text.contains("Records: 2"));
    const auto words = PdfWords(File());
    const PdfWord first = FindWord(words, "First");
    const PdfWord end = FindWord(words, "Endword");
    const PdfWord second = FindWord(words, "Second");
    // A larger yMin lies further down the page, so more than 4 below the table name means Endword
    // sits on a later line.
    EXPECT_GT(end.yMin, first.yMin + 4); // wrapped onto a further line
    // The next table follows 5 mm below the description's last line.
    EXPECT_NEAR(second.yMin - end.yMin, 10, 0.3);
    // The description begins 9 mm right of its heading.
    EXPECT_NEAR(FindWord(words, "A").xMin - FindWord(words, "Information").xMin, 9, 0.3);
}

TEST_F(DatabaseReportTest, AnEmptyListGivesTheHeadingsAlone)
{
    // The braces give an empty list of entries.
    ASSERT_TRUE(Reports::CreateDatabaseReport(File(), {}, QString(), Reports::CurrentContext()));
    const QString text = CheckedPdfText(File());
    EXPECT_TRUE(text.contains("Table name"));
    EXPECT_TRUE(text.contains("Records: 0"));
    // With no rows, the headings and total fit on one page.
    EXPECT_EQ(PdfInfo(File()).value("Pages"), "1");
}

TEST_F(DatabaseReportTest, GermanReport)
{
    // The language is switched before loading, so the descriptions come from the German texts.
    UseGerman();
    std::vector<DatabaseTableEntry> tables;
    ASSERT_TRUE(DatabaseInfo::LoadTableList(tables));
    // The description as the text table holds it, its closing blank included.
    EXPECT_EQ(EntryOf(tables, "Therapists").Info, QString::fromUtf8("Therapeuten Stammdaten "));
    ASSERT_TRUE(
        Reports::CreateDatabaseReport(File(), tables, QString(), Reports::CurrentContext()));
    const QString text = CheckedPdfText(File());
    for (const QString& expected :
         {QString("Datenbank-Report"), QString("Tabellenname"), QString("Datensätze"),
          QString("Information"), QString("Sitzungsdaten"), "Datensätze: " + FreshTableCount})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text;
}

// Each table's description comes from the group of the window that keeps it, in both languages;
// a table that no group describes shows the missing-text marker after the usual box.
TEST_F(DatabaseReportTest, EveryTableHasItsDescriptionInBothLanguages)
{
    // English descriptions, checked before the language changes below.
    const std::pair<const char*, const char*> expected[] = {
        {"AuditLog", "Audit log for tables/columns specified in AuditColumns table"},
        {"Clients", "Client/Patient data"},
        {"LookupTypes", "Immutable system table containing all lookup types and their "
                        "descriptions in all supported languages"},
        {"SessionTherapists", "Links therapists to sessions"},
        {"TempInvoiceDetails", "Temporary invoice details"},
        {"TemplateClients", "Links clients/patients to templates"},
    };
    std::vector<DatabaseTableEntry> tables;
    ASSERT_TRUE(DatabaseInfo::LoadTableList(tables));
    for (const auto& [name, info] : expected)
        EXPECT_EQ(EntryOf(tables, name).Info, info) << name;
    // English first, then German; UseGerman runs only on the second pass, and the list is loaded
    // again on each pass.
    for (const bool german : {false, true}) {
        if (german)
            UseGerman();
        ASSERT_TRUE(DatabaseInfo::LoadTableList(tables));
        ASSERT_EQ(tables.size(), static_cast<size_t>(FreshTables.size()));
        for (const DatabaseTableEntry& table : tables) {
            EXPECT_FALSE(table.Info.trimmed().isEmpty()) << table.TableName.toStdString();
            // "#####" marks a text that was not found, as the Unknown table shows further down.
            EXPECT_FALSE(table.Info.contains("#####")) << table.TableName.toStdString();
        }
        // No language-error box may appear in either pass.
        EXPECT_TRUE(desktop->boxes.empty());
    }
    // After the loop the language is still German.
    EXPECT_EQ(EntryOf(tables, "Sessions").Info, "Sitzungsdaten");
    // Boxes are cleared, so the single box expected below can only come from the Unknown table.
    desktop->boxes.clear();

    // A table that no group describes.
    ExecTestSQL("create table Unknown (ID integer)");
    ASSERT_TRUE(DatabaseInfo::LoadTableList(tables));
    EXPECT_EQ(EntryOf(tables, "Unknown").Info, "##### String not found! #####");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Language Error");
    // The key is INFO followed by the upper-case table name, so Unknown gives INFOUNKNOWN.
    EXPECT_TRUE(desktop->boxes[0].text.startsWith("String Not found: DATABASE - INFOUNKNOWN"))
        << desktop->boxes[0].text;
}

TEST_F(DatabaseReportTest, AFileThatCannotBeOpenedIsReportedAndLeavesTheListEmpty)
{
    // The list is filled beforehand, to show that a failed load empties it.
    std::vector<DatabaseTableEntry> tables = {{"Old", "1", "x"}};
    // No file exists at this path, so opening it fails.
    UseDatabaseFile(outputFolder + QStringLiteral("/missing.DB3"));
    EXPECT_FALSE(DatabaseInfo::LoadTableList(tables));
    EXPECT_TRUE(tables.empty());
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // The error box names the file that could not be opened.
    EXPECT_TRUE(desktop->boxes[0].text.contains("missing.DB3"));
}

} // namespace
