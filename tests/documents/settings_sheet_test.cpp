// The settings sheet: its 44 rows in six sections, the value of each kind, and the document.
#include "documents/report_test_support.h"

#include "documents/settings_sheet.h"
#include "foundation/database.h"

#include <cmath>

using namespace TestSupport;

namespace {

class SettingsSheetTest : public ReportTest {
protected:
    // The printed value of the row with this label in the section (by index).
    QString Value(int section, const QString& label)
    {
        // The sections are built again on each call from the settings as they stand, so a test can
        // change `settings` and then read the row. The first country fills the Company data
        // section and the second fills Miscellaneous, as GivenAndFolderRows shows.
        const auto sections = Reports::SettingsSheetSections(
            QStringLiteral("Canada"), QStringLiteral("Germany"), Reports::CurrentContext());
        // `at` throws std::out_of_range for a section index past the last one, where `[]` would
        // not.
        for (const auto& row : sections.at(static_cast<size_t>(section)).Rows)
            if (row.Label == label)
                return row.Value;
        // The failure is non-fatal and the empty result makes the caller's EXPECT_EQ fail as well.
        // The test goes on with its other cases.
        ADD_FAILURE() << "no row " << label.toStdString();
        return QString();
    }
    // Every test of the fixture writes to this same file name, so each run replaces the file the
    // last one left.
    QString File() { return outputFolder + QStringLiteral("/SettingsSheet.PDF"); }
};

TEST_F(SettingsSheetTest, SixSectionsOfFortyFourRowsInOrder)
{
    // Empty countries are enough here because only headings, sizes, labels and the wrap flag are
    // read.
    const auto sections =
        Reports::SettingsSheetSections(QString(), QString(), Reports::CurrentContext());
    QStringList headings;
    std::vector<size_t> sizes;
    for (const auto& section : sections) {
        headings << section.Heading;
        sizes.push_back(section.Rows.size());
    }
    EXPECT_EQ(headings, QStringList({"Company data", "Invoices", "Reports", "Miscellaneous",
                                     "Folders", "Captions"}));
    // 8 + 7 + 8 + 8 + 4 + 9 = 44, the record count that TheDocumentCountsItsRows expects the
    // document to report.
    EXPECT_EQ(sizes, (std::vector<size_t>{8, 7, 8, 8, 4, 9}));
    EXPECT_EQ(sections[0].Rows[0].Label, "Company");
    // The label is compared exactly, including its closing blank.
    EXPECT_EQ(sections[2].Rows[1].Label, "Warn about unencrypted data in PDFs ");
    EXPECT_EQ(sections[5].Rows[8].Label, "Custom #4");
    // The loop checks each index, so it proves that Folders (index 4) is the only section whose
    // values wrap.
    for (size_t i = 0; i < sections.size(); ++i)
        EXPECT_EQ(sections[i].WrapValues, i == 4) << i;
}

TEST_F(SettingsSheetTest, TextRowsShowTheStoredTextOrTheNotSetText)
{
    struct Case {
        QString stored;
        QString printed;
    };
    // A text of blanks alone counts as not set. Leading blanks are kept once the text holds
    // anything else.
    const Case cases[] = {{"", "<value not set>"},
                          {"   ", "<value not set>"},
                          {"  Leading", "  Leading"},
                          {"Therapy Ltd.", "Therapy Ltd."}};
    for (const Case& c : cases) {
        // One stored text goes into three settings so that a single case checks a text row in
        // sections 0, 5 and 4.
        settings.CompanyName = c.stored;
        settings.NotesTab3 = c.stored;
        settings.LogPath = c.stored;
        EXPECT_EQ(Value(0, "Company"), c.printed);
        EXPECT_EQ(Value(5, "Tab #3"), c.printed);
        EXPECT_EQ(Value(4, "Logfile folder"), c.printed);
    }
}

TEST_F(SettingsSheetTest, NumbersFlagsAndChoicesByTheirKinds)
{
    struct Case {
        int section;
        const char* label;
        // A pointer to an int64_t member of SettingsRecordData lets one table row set any numeric
        // setting through `settings.*field`.
        int64_t SettingsRecordData::*field;
        int64_t value;
        const char* printed;
    };
    // Flags print Yes for any non-zero value (2 gives Yes). Sizes of zero or less print as not
    // set. Format 0 to 3 picks a paper and anything outside prints as not set. Orientation 1 is
    // Landscape, while 0 and 2 are Portrait. The tax rate is kept in hundredths, so 1900 prints
    // 19.00.
    const Case cases[] = {
        {2, "Auto-open PDFs upon creation", &SettingsRecordData::AutoOpenReports, 1, "Yes"},
        {2, "Auto-open PDFs upon creation", &SettingsRecordData::AutoOpenReports, 0, "No"},
        {3, "Subwindows always on top", &SettingsRecordData::StickyWindows, 2, "Yes"},
        {2, "Data font size", &SettingsRecordData::DataFontSize, 10, "10"},
        {2, "Data font size", &SettingsRecordData::DataFontSize, 0, "<value not set>"},
        {2, "Title font size", &SettingsRecordData::TitleFontSize, -3, "<value not set>"},
        {2, "Format", &SettingsRecordData::PDFFormat, 0, "DIN A4"},
        {2, "Format", &SettingsRecordData::PDFFormat, 1, "DIN A5"},
        {2, "Format", &SettingsRecordData::PDFFormat, 2, "US Letter"},
        {2, "Format", &SettingsRecordData::PDFFormat, 3, "US Legal"},
        {2, "Format", &SettingsRecordData::PDFFormat, 4, "<value not set>"},
        {2, "Format", &SettingsRecordData::PDFFormat, -1, "<value not set>"},
        {2, "Orientation", &SettingsRecordData::PDFOrientation, 1, "Landscape"},
        {2, "Orientation", &SettingsRecordData::PDFOrientation, 0, "Portrait"},
        {2, "Orientation", &SettingsRecordData::PDFOrientation, 2, "Portrait"},
        {2, "Orientation", &SettingsRecordData::PDFOrientation, -1, "<value not set>"},
        {3, "Decimal/Thousand separators", &SettingsRecordData::DecimalSeparator, 0, "1,234.50"},
        {3, "Decimal/Thousand separators", &SettingsRecordData::DecimalSeparator, 1, "1.234,50"},
        {1, "Tax rate %", &SettingsRecordData::TaxRate, 0, "<value not set>"},
        {1, "Tax rate %", &SettingsRecordData::TaxRate, -100, "<value not set>"},
        {1, "Tax rate %", &SettingsRecordData::TaxRate, 1900, "19.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.value));
        // Each case starts from the fixture's settings and puts them back afterwards. Without
        // this, the DecimalSeparator 1 case would carry over and turn the 1900 tax-rate case into
        // "19,00".
        const SettingsRecordData saved = settings;
        settings.*c.field = c.value;
        EXPECT_EQ(Value(c.section, c.label), c.printed);
        settings = saved;
    }
    // The chosen separators apply to the tax rate too: 1900 with separator choice 1 reads "19,00".
    settings.TaxRate = 1900;
    settings.DecimalSeparator = 1;
    EXPECT_EQ(Value(1, "Tax rate %"), "19,00");
}

TEST_F(SettingsSheetTest, GivenAndFolderRows)
{
    EXPECT_EQ(Value(0, "Country"), "Canada");
    EXPECT_EQ(Value(3, "Country"), "Germany");
    const auto sections =
        Reports::SettingsSheetSections(QString(), QString(), Reports::CurrentContext());
    // With empty country arguments, row 5 of the company section prints an empty string, not the
    // not-set text.
    EXPECT_EQ(sections[0].Rows[5].Value, "");
    // The database row shows the folder of the file in use, with its closing separator.
    const QString folder = databaseFile.left(databaseFile.lastIndexOf('/') + 1);
    EXPECT_EQ(sections[4].Rows[0].Value, folder);
    // With no database file in use, the database folder row is empty.
    UseDatabaseFile(QString());
    EXPECT_EQ(Reports::SettingsSheetSections({}, {}, Reports::CurrentContext())[4].Rows[0].Value,
              "");
}

TEST_F(SettingsSheetTest, TheDocumentCountsItsRows)
{
    settings.CompanyName = QStringLiteral("Quiet Harbour Therapy");
    settings.TaxRate = 1900;
    // Only the first country is given, so the Miscellaneous country row has nothing to print.
    const Reports::ReportOutput output =
        Reports::CreateSettingsSheet(File(), "Canada", "", Reports::CurrentContext());
    ASSERT_TRUE(output);
    // The records count is the sum of the six sections' rows.
    EXPECT_EQ(output.records, 44);
    const QString text = CheckedPdfText(File());
    for (const char* expected :
         {"Settings Report", "Company data", "Quiet Harbour Therapy", "Tax rate %", "19.00",
          "Canada", "DIN A4", "Portrait", "1,234.50", "Captions", "Custom #4", "<value not set>"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text;
    const int pages = PdfInfo(File()).value("Pages").toInt();
    ASSERT_GE(pages, 2);
    // The records line stands on the last page only, which is why the sheet must run to at least
    // two pages.
    EXPECT_TRUE(PdfText(File(), pages, pages).contains("Records: 44"));
    EXPECT_FALSE(PdfText(File(), 1, 1).contains("Records: 44"));
    // The value column begins 1 mm right of the 95 mm label column.
    const auto words = PdfWords(File());
    // Unit of both numbers: mm. The value column starts 95 + 1 = 96 mm right of the label column,
    // within 0.3.
    EXPECT_NEAR(FindWord(words, "Quiet").xMin - FindWord(words, "Company").xMin, 96, 0.3);
}

TEST_F(SettingsSheetTest, FolderValuesWrapWithinTheValueColumn)
{
    // Report output folder follows Logfile folder: one line of 6 mm and the row advance of 5,
    // or as many lines as the folder needs. The other folders are fixed, so that the rows lie
    // where they do wherever the test's own files are.
    UseDatabaseFile(QStringLiteral("/srv/practice/Tandrevo.DB3"));
    settings.PDFOutputPath = QStringLiteral("/srv/reports/");
    // The lambda writes the sheet and returns the vertical distance from the Logfile label to the
    // Report output folder label, which is the height the log folder row takes.
    auto rowDistance = [this](int64_t format, const QString& logPath) {
        settings.PDFFormat = format;
        settings.LogPath = logPath;
        EXPECT_TRUE(Reports::CreateSettingsSheet(File(), "", "", Reports::CurrentContext()));
        CheckedPdfText(File());
        const auto words = PdfWords(File());
        const PdfWord log = FindWord(words, "Logfile");
        // The pair "output" "folder" is searched word by word, and the last match found is kept.
        PdfWord next; // the label "Report output folder"
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i].text == "output" && words[i + 1].text == "folder")
                next = words[i];
        // The y difference means something only when both labels stand on one page.
        EXPECT_EQ(log.page, next.page);
        return next.yMin - log.yMin;
    };
    const QString shortPath = QStringLiteral("/srv/logs/");
    const QString longPath = QStringLiteral("/srv/practice/documents/logs/of/the/program/which/"
                                            "are/kept/for/a/long/time/");
    // A short path takes one 6 mm line plus the 5 mm row advance: 11.
    EXPECT_NEAR(rowDistance(0, shortPath), 6 + 5, 0.3);
    // US Letter's value column is 100 mm wide (195.9 less 96, rounded up), A5's 32 mm.
    const double letter = rowDistance(2, longPath);
    const double a5 = rowDistance(1, longPath);
    // The long path must need at least two lines on Letter: 2 × 6 + 5 = 17.
    EXPECT_GE(letter, 2 * 6 + 5 - 0.3);
    // A5's narrower column wraps the same path into at least one more line than Letter.
    EXPECT_GT(a5, letter + 6);
    for (double distance : {letter, a5}) {
        // Each distance is 5 plus a whole number of 6 mm lines. For example, 23 gives (23 − 5) / 6
        // = 3.
        const double lines = (distance - 5) / 6;
        EXPECT_NEAR(lines, std::round(lines), 0.05) << distance;
    }
}

TEST_F(SettingsSheetTest, GermanSheet)
{
    UseGerman();
    settings.PDFOrientation = 1;
    settings.AutoOpenReports = 1;
    // The country is printed as given, so passing "Kanada" checks only that the German labels
    // surround it.
    ASSERT_TRUE(Reports::CreateSettingsSheet(File(), "Kanada", "", Reports::CurrentContext()));
    const QString text = CheckedPdfText(File());
    for (const char* expected :
         {"Einstellungen Report", "Firmendaten", "Rechnungen", "Reporting", "Verschiedenes",
          "Verzeichnis", "Beschriftungen", "Querformat", "Ja", "Nein", "DIN A4", "1,234.50",
          "<Wert nicht gesetzt>", "Kanada", "Datensätze: 44"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text;
}

TEST_F(SettingsSheetTest, AFolderThatIsMissingGivesFalse)
{
    // The PDF's folder does not exist, so the output converts to false.
    EXPECT_FALSE(Reports::CreateSettingsSheet(outputFolder + "/missing/SettingsSheet.PDF", "", "",
                                              Reports::CurrentContext()));
}

} // namespace
