// The provider list: loader, selection text, print and document.
#include "documents/practice_fixture.h"

#include "documents/provider_report.h"

#include <QFile>
#include <QRegularExpression>

using namespace TestSupport;

namespace {

// Three providers that differ in name, country and active flag, so the name and location orders
// differ and each printed block has data to show.
class ProviderReportTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        // Two country lookup rows; their ids become the providers' CountryID, and the loader hands
        // the names back as Country.
        const int64_t germany = AddLookup("COU", QStringLiteral("Germany"), 2);
        const int64_t austria = AddLookup("COU", QStringLiteral("Austria"), 3);
        ProviderRecord p;
        p.Name1 = QStringLiteral("Zeta Health");
        p.Name2 = QStringLiteral("Claims Office");
        // Non-ASCII letters here and in the address are looked for later in the PDF text to show
        // they survive the writing.
        p.CareOf = QStringLiteral("Dr. Weiß");
        p.Address1 = QStringLiteral("Hauptstraße 5");
        p.City = QStringLiteral("München");
        p.Province = QStringLiteral("BY");
        p.PostalCode = QStringLiteral("80331");
        p.CountryID = germany;
        p.Phone1 = QStringLiteral("089 1234");
        p.Email = QStringLiteral("claims@zeta.example");
        p.Website = QStringLiteral("zeta.example");
        p.UserName = QStringLiteral("practice7");
        p.Notes = QStringLiteral("Pays within 30 days.");
        p.Is_Active = 1;
        zeta = AddProvider(p);
        // Reset so none of Zeta's optional fields carry over into the next provider.
        p = ProviderRecord{};
        p.Name1 = QStringLiteral("Alpha Insurance");
        p.Address1 = QStringLiteral("1 Main St");
        p.City = QStringLiteral("Wien");
        p.Province = QStringLiteral("WI");
        p.PostalCode = QStringLiteral("1010");
        p.CountryID = austria;
        p.Is_Active = 0; // inactive providers are listed too
        alpha = AddProvider(p);
        p = ProviderRecord{};
        p.Name1 = QStringLiteral("Mid Care");
        p.Address1 = QStringLiteral("2 Side St");
        p.City = QStringLiteral("Nowhere");
        p.Province = QStringLiteral("NW");
        p.PostalCode = QStringLiteral("0000");
        // With no CountryID the loaded Country is empty, and this provider comes first in the
        // location order.
        p.Is_Active = 1; // no country
        mid = AddProvider(p);
    }

    std::vector<int64_t> Ids(const std::vector<ProviderRecord>& list)
    {
        std::vector<int64_t> ids;
        for (const ProviderRecord& p : list)
            ids.push_back(p.ID);
        return ids;
    }

    // Builds the file name from the current context and the translated title, so after UseGerman
    // the name changes too; the name is kept in file for later checks, and list is handed to
    // PrintReport.
    Reports::Outcome Print(const ProviderReport::Choices& choices)
    {
        file = Reports::ReportFile(Reports::CurrentContext(),
                                   Languages::Language("ProviderReport", "ReportTitle"));
        return ProviderReport::PrintReport(choices, list, file, StatusSink(),
                                           Reports::CurrentContext());
    }

    int64_t zeta = 0, alpha = 0, mid = 0;
    std::vector<ProviderRecord> list;
};

TEST_F(ProviderReportTest, LoaderListsEveryProviderInTheChosenOrder)
{
    // Sort choice 0 orders by name: Alpha, Mid, Zeta; the count of 3 includes the inactive
    // provider.
    ASSERT_EQ(ProviderReport::LoadDataRecords({0}, list), 3);
    EXPECT_EQ(Ids(list), (std::vector<int64_t>{alpha, mid, zeta}));
    EXPECT_EQ(list[2].Country, "Germany");
    EXPECT_EQ(list[2].CareOf, "Dr. Weiß");
    EXPECT_EQ(list[1].Country, "");
    EXPECT_EQ(list[0].Is_Active, 0);

    // By location: no country first, then by country.
    list.clear();
    // Sort choice 1: Mid without a country first, then Austria before Germany, so Alpha before
    // Zeta.
    ASSERT_EQ(ProviderReport::LoadDataRecords({1}, list), 3);
    EXPECT_EQ(Ids(list), (std::vector<int64_t>{mid, alpha, zeta}));
}

TEST_F(ProviderReportTest, SelectionTextInBothLanguages)
{
    // The expected text shows the four fields in order: sort choice, then the address,
    // communication and notes blocks; each chosen item adds one line ended by CR LF.
    const ProviderReport::Choices all{1, true, true, true};
    EXPECT_EQ(ProviderReport::BuildSelectionText(all, Reports::CurrentContext()),
              "Sort by: Location\r\nIncl. address information\r\n"
              "Incl. communication information\r\nIncl. notes\r\n");
    // With only the sort given, the blocks are off and the text has a single line.
    EXPECT_EQ(ProviderReport::BuildSelectionText({0}, Reports::CurrentContext()),
              "Sort by: Name\r\n");
    UseGerman();
    EXPECT_EQ(ProviderReport::BuildSelectionText(all, Reports::CurrentContext()),
              "Sortierung: Ort\r\nInkl. Adress-Daten\r\nInkl. Kommunikations-Daten\r\n"
              "Inkl. Notizen\r\n");
}

TEST_F(ProviderReportTest, EveryBlockPrintedWithoutAWarningBox)
{
    // Warnings are on, yet no box is expected: the provider list prints without the sensitive-data
    // warning.
    settings.PDFWarnings = 1;
    EXPECT_EQ(Print({0, true, true, true}), Reports::Outcome::Made);
    EXPECT_EQ(status, " PDF created: " + file);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(file.endsWith("/ProviderReport.PDF"));
    const QString text = CheckedPdfText(file);
    const auto info = PdfInfo(file);
    EXPECT_EQ(info.value("Title"), "Provider Report");
    // One value from each block and each wrapped label, plus the footer's record count and page
    // numbers, so a missing block fails by name.
    for (const char* expected : {"Sort by: Name",
                                 "Incl. notes",
                                 "Zeta Health",
                                 "Claims Office",
                                 "Dr. Weiß",
                                 "Hauptstraße 5",
                                 "München",
                                 "80331",
                                 "Germany",
                                 "089 1234",
                                 "claims@zeta.example",
                                 "practice7",
                                 "Pays within 30 days.",
                                 "Attn. of",
                                 "Prov./", // wider than its 18 mm in 12 pt bold: it wraps
                                 "St.",
                                 "Postal/ZIP",
                                 "Website",
                                 "Username",
                                 "Records: 3",
                                 "Page 2 of 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // In list order: Alpha, Mid, Zeta.
    EXPECT_LT(text.indexOf("Alpha Insurance"), text.indexOf("Mid Care"));
    EXPECT_LT(text.indexOf("Mid Care"), text.indexOf("Zeta Health"));
    // Empty notes still get their heading: one per provider.
    EXPECT_EQ(text.split('\n').filter(QRegularExpression("^\\s*Notes\\s*$")).size(), 3);

    // Fixed positions: ID at the left margin, Name 1 after 15 mm and the gap.
    const auto words = PdfWords(file);
    const PdfWord id = FindWord(words, "ID");
    // Expected at 10 + 1 + 1.3 = 12.3 mm, with a 1 mm tolerance.
    EXPECT_NEAR(id.xMin, 10 + 1 + 1.3, 1.0); // a blank before the label
    const PdfWord name = FindWord(words, "Alpha");
    // Alpha is the first row's name, expected at 10 + 15 + 1 + 1 = 27 mm.
    EXPECT_NEAR(name.xMin, 10 + 15 + 1 + 1, 0.6);
}

TEST_F(ProviderReportTest, WithoutBoxesOnlyTheNamesGermanWithAllBlocks)
{
    // Choice {0} leaves out address, communication and notes, so only name rows print and none of
    // those labels or notes appear.
    EXPECT_EQ(Print({0}), Reports::Outcome::Made);
    QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Zeta Health"));
    EXPECT_FALSE(text.contains("Address 1"));
    EXPECT_FALSE(text.contains("Phone 1"));
    EXPECT_FALSE(text.contains("Pays within"));

    UseGerman();
    // German with every block: the file name, title, labels and footer all come from the German
    // texts.
    EXPECT_EQ(Print({1, true, true, true}), Reports::Outcome::Made);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Versicherungsträgerreport.PDF")));
    text = CheckedPdfText(file);
    for (const char* expected :
         {"Versicherungsträger-Report", "Sortierung: Ort", "Adresse 1", "Telefon 1", "Notizen",
          "Webseite", "Zu Hd.", "Datensätze: 3", "Seite 2 von 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ProviderReportTest, NoProvidersWritesNothingAndKeepsTheOldFile)
{
    // Emptying the table makes the loader return no rows.
    ExecTestSQL("delete from Providers");
    file = Reports::ReportFile(Reports::CurrentContext(),
                               Languages::Language("ProviderReport", "ReportTitle"));
    {
        // A placeholder file with known bytes, so the test can show the print left it untouched.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    EXPECT_EQ(Print({0}), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " No records found - no PDF created.");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "older");
}

TEST_F(ProviderReportTest, AFailedLoadIsReportedTwiceAndWritesNothing)
{
    // Dropping the table makes the load query itself fail, which raises a database error box
    // before the print's own load-failure box.
    ExecTestSQL("drop table Providers");
    EXPECT_EQ(Print({0}), Reports::Outcome::LoadFailed);
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error executing DB query"));
    EXPECT_TRUE(desktop->boxes[1].text.contains("Could not load data"));
    EXPECT_EQ(status, " Could not create PDF: " + file);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ProviderReportTest, ManyProvidersCountedOnEveryPage)
{
    // Forty extra providers with zero-padded numbers, so name order keeps numeric order and the
    // total becomes 43.
    for (int i = 0; i < 40; ++i) {
        ProviderRecord p;
        p.Name1 = QStringLiteral("Provider %1").arg(i, 2, 10, QLatin1Char('0'));
        p.Address1 = p.City = p.PostalCode = QStringLiteral("x");
        p.Province = QStringLiteral("XX");
        AddProvider(p);
    }
    // The address block adds lines to each provider, pushing the list past two pages.
    EXPECT_EQ(Print({0, true}), Reports::Outcome::Made);
    CheckedPdfText(file);
    const int pages = PdfInfo(file).value("Pages").toInt();
    ASSERT_GT(pages, 2);
    // The footer counts records drawn so far: the last page shows all 43, the first page fewer.
    EXPECT_TRUE(PdfText(file, pages, pages).contains("Records: 43"));
    const QString first = PdfText(file, 1, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1 of %1").arg(pages)));
    EXPECT_FALSE(first.contains("Records: 43"));
}

} // namespace
