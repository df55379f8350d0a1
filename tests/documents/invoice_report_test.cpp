// The invoice list: headers up to a day, their totals, and the document.
#include "documents/practice_fixture.h"

#include "documents/invoice_report.h"

#include <QFile>

using namespace TestSupport;

namespace {

// The fixture seeds one client, one session type and one session, then four invoices whose lines
// all point at that session.
class InvoiceReportTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        client = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Zimmer")));
        type = AddLookup("SET", QStringLiteral("Individual"), 1);
        // The session holds the client at 1000 cents and has no therapists.
        session = AddSession("2024-01-01", 600, 660, type, {{client, 1000}}, {});
        // Number 7 on the latest day, to a provider stored plain, with a total above 2^31.
        AddInvoice(7, "2024-06-30", "Alpha Insurance", "Claims", false,
                   {1'500'000'000, 1'500'000'050});
        // Number 3, earlier, to the client (stored scrambled).
        AddInvoice(3, "2024-05-02", "Anna", "Zimmer", true, {12345});
        // Number 5 has no lines.
        AddInvoice(5, "2024-04-01", "Beta", "", false, {});
        // After the cut-off.
        AddInvoice(9, "2024-07-01", "Late", "", false, {100});
    }

    void AddInvoice(int64_t number, const QString& date, const QString& name1, const QString& name2,
                    bool encrypted, const std::vector<int64_t>& fees)
    {
        // A name is scrambled only when the invoice is marked encrypted, matching the Encrypted
        // column set below.
        const auto stored = [encrypted](const QString& text) {
            return encrypted ? Crypto::Encode(text) : text;
        };
        Seed::Invoice invoice(number, client);
        invoice.Date(date)
            .Set("Name1", stored(name1))
            .Set("Name2", stored(name2))
            .Set("Address1", "x")
            .Set("City", "x")
            .Set("Province", "x")
            .Set("Postal", "x")
            .Currency(1)
            .Scrambled("ClientFirstName", QStringLiteral("Anna"))
            .Scrambled("ClientLastName", QStringLiteral("Zimmer"))
            .Set("Encrypted", encrypted ? 1 : 0);
        // Each fee becomes one detail line, and the header's total is the sum of its lines, for
        // example 1500000000 + 1500000050 = 3000000050.
        for (int64_t fee : fees)
            invoice.Detail(session, QStringLiteral("2024-01-01"), type,
                           QStringLiteral("Individual"), 0, fee);
        invoice.Add();
    }

    Reports::Outcome Print(const InvoiceReport::Choices& choices)
    {
        // The file is named after the report title in the current language, which gives
        // InvoiceReport.PDF in English and Rechnungsreport.PDF in German.
        file = Reports::ReportFile(Reports::CurrentContext(),
                                   Languages::Language("InvoiceReport", "ReportTitle"));
        return InvoiceReport::PrintReport(choices, list, file, StatusSink(),
                                          Reports::CurrentContext());
    }

    int64_t client = 0, type = 0, session = 0;
    std::vector<InvoicePrintHeader> list;
};

TEST_F(InvoiceReportTest, HeadersUpToTheDayAndTheirTotals)
{
    // Sort choice 0 orders by number and 1 by date, as SelectionText shows; invoice 9 falls after
    // the cut-off, so 3 of the 4 load, and their totals are filled in by a separate step.
    ASSERT_EQ(InvoiceReport::LoadDataRecords({0, "2024-06-30"}, list), 3);
    ASSERT_TRUE(InvoiceReport::LoadInvoiceTotals(list));
    EXPECT_EQ(list[0].InvoiceNumber, 3);
    EXPECT_EQ(list[1].InvoiceNumber, 5);
    EXPECT_EQ(list[2].InvoiceNumber, 7);
    EXPECT_EQ(list[0].TotalCents, 12345);
    EXPECT_EQ(list[1].TotalCents, 0);
    EXPECT_EQ(list[2].TotalCents, 3'000'000'050); // beyond 32 bits

    list.clear();
    // The cut-off of 2024-06-29 drops number 7, and sorting by date puts 5 (2024-04-01) before 3
    // (2024-05-02).
    ASSERT_EQ(InvoiceReport::LoadDataRecords({1, "2024-06-29"}, list), 2);
    EXPECT_EQ(list[0].InvoiceNumber, 5); // by date
    EXPECT_EQ(list[1].InvoiceNumber, 3);
}

TEST_F(InvoiceReportTest, SelectionText)
{
    EXPECT_EQ(InvoiceReport::BuildSelectionText({1, "2024-06-30"}, Reports::CurrentContext()),
              "Sort by: Date\r\nCutoff date: 2024-06-30");
    UseGerman();
    EXPECT_EQ(InvoiceReport::BuildSelectionText({0, "2024-06-30"}, Reports::CurrentContext()),
              "Sortierung: Nummer\r\nAbgrenzungsdatum: 2024-06-30");
}

TEST_F(InvoiceReportTest, TheListWithBothSeparators)
{
    settings.UseClientNaming = 1;
    EXPECT_EQ(Print({0, "2024-06-30"}), Reports::Outcome::Made);
    QString text = CheckedPdfText(file);
    EXPECT_TRUE(file.endsWith("/InvoiceReport.PDF"));
    EXPECT_EQ(PdfInfo(file).value("Title"), "Invoice Report");
    for (const char* expected :
         {"Sort by: Number", "Cutoff date: 2024-06-30", "Inv. #", "Bill to", "Client", "Net total",
          "Alpha Insurance Claims", "Anna Zimmer", "123.45", "0.00", "30,000,000.50", "Records: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("Late"));
    // The total ends at the right margin. In 12 pt the largest is wider than its 28 mm column:
    // it is set smaller and stands whole in it, on its row's line.
    const auto words = PdfWords(file);
    const PdfWord total = FindWord(words, "123.45");
    // The right margin lies at 199 mm, which is 200 minus 1 mm, and the total must end there to
    // within 0.6 mm.
    EXPECT_NEAR(total.xMax, 200 - 1, 0.6);
    const PdfWord large = FindWord(words, "30,000,000.50");
    // The column spans 172 to 200 mm, so the text must lie between 173 and 199 mm, with a
    // tolerance of 0.05 mm.
    EXPECT_GE(large.xMin, 200 - 28 + 1 - 0.05);
    EXPECT_LE(large.xMax, 200 - 1 + 0.05);
    // A top edge within 0.3 mm of the bill-to name's, on the same page, keeps the shrunken total
    // on its own row.
    EXPECT_NEAR(large.yMax, FindWord(words, "Alpha", large.page).yMax, 0.3);

    // Separator setting 1 swaps the marks, giving a decimal comma and dots between groups, as the
    // expected 30.000.000,50 shows.
    settings.DecimalSeparator = 1;
    settings.UseClientNaming = 0;
    UseGerman();
    EXPECT_EQ(Print({0, "2024-06-30"}), Reports::Outcome::Made);
    EXPECT_TRUE(file.endsWith("/Rechnungsreport.PDF"));
    text = CheckedPdfText(file);
    for (const char* expected : {"Rechnungs-Report", "Re. Nr.", "Rechnungsempfänger", "Patient",
                                 "Nettosumme", "123,45", "0,00", "30.000.000,50"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(InvoiceReportTest, UnreadableTotalsStopThePrint)
{
    // Dropping the details table leaves the headers readable, but totals can no longer load. The
    // print then stops with LoadFailed, showing a query error box that names LoadInvoiceTotals and
    // then a load-failure box, and it writes no file.
    ExecTestSQL("drop table InvoiceDetails");
    EXPECT_EQ(Print({0, "2024-06-30"}), Reports::Outcome::LoadFailed);
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error executing DB query"));
    EXPECT_TRUE(desktop->boxes[0].text.contains("LoadInvoiceTotals"));
    EXPECT_TRUE(desktop->boxes[1].text.contains("Could not load data"));
    EXPECT_EQ(status, " Could not create PDF: " + file);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(InvoiceReportTest, NothingUpToTheDay)
{
    // The earliest invoice is dated 2024-04-01, so nothing falls on or before 2023-12-31.
    EXPECT_EQ(Print({0, "2023-12-31"}), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " No records found - no PDF created.");
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
