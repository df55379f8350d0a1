/*
 * Checks the reprinting of stored invoices. PrintTwo stores two invoices through a real print and
 * removes their PDFs. Each test then calls ReprintInvoice with number text and the window state,
 * and checks the returned status text, the boxes the fake desktop collected, and the reprint PDF's
 * name and contents. A reprint is expected to take its currency and tax from the stored invoice,
 * whatever the current settings or language say, and to store nothing.
 */
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing_fixture.h"

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFileInfo>

namespace InvoicingTests {
namespace {

using Invoicing::ReprintInvoice;

// Adds PrintTwo, which turns on billing providers so that Ben's invoice is addressed to his
// insurer.
class ReprintTest : public InvoicingTest {
protected:
    // Invoice 1 to a client, invoice 2 to a provider.
    void PrintTwo()
    {
        // The provider is in another country than the clients, so the provider invoice must show
        // that country.
        const int64_t insurer =
            AddProvider(QStringLiteral("Allianz"), QStringLiteral("Health"), germany);
        const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        // Ben is linked to the provider with a reference, which the provider invoice must show.
        const int64_t ben =
            AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada, insurer, "REF-9");
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 12345}});
        AddSession(QStringLiteral("2024-03-02"), 600, 660, {{ben, 5000}});
        settings.BillProviders = 1;
        OpenInvoicing();
        ASSERT_EQ(
            Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
            Invoicing::PrepareResult::Prepared);
        ASSERT_TRUE(Print().stored);
        // The printed PDFs are removed so that listings and existence checks see only what the
        // reprints write.
        for (const char* name : {"Invoice_1.PDF", "Invoice_2.PDF"})
            QFile::remove(Pdf(QString::fromLatin1(name)));
        desktop->boxes.clear();
    }
};

TEST_F(ReprintTest, ClientAndProviderInvoicesAreReprintedReadable)
{
    PrintTwo();
    // Start afresh, as after a restart of the program.
    OpenInvoicing();

    // Surrounding spaces are accepted; the empty return means no status text, and success is told
    // in a box instead.
    EXPECT_EQ(ReprintInvoice(QStringLiteral(" 1 "), invoicing), QString());
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, QStringLiteral("The requested invoice has been reprinted."));
    QString text = PdfText(Pdf(QStringLiteral("InvoiceReprint_1.PDF")));
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Berg")));
    EXPECT_TRUE(text.contains(QStringLiteral("12 Elm Street")));
    EXPECT_TRUE(text.contains(QStringLiteral("146.90")));
    EXPECT_EQ(QpdfCheck(Pdf(QStringLiteral("InvoiceReprint_1.PDF"))), 0);

    // Letters after the digits are accepted, so 2a reprints invoice 2.
    EXPECT_EQ(ReprintInvoice(QStringLiteral("2a"), invoicing), QString());
    text = PdfText(Pdf(QStringLiteral("InvoiceReprint_2.PDF")));
    EXPECT_TRUE(text.contains(QStringLiteral("Allianz Health")));
    EXPECT_TRUE(text.contains(QStringLiteral("Germany")));
    EXPECT_TRUE(text.contains(QStringLiteral("REF-9")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ben Cole")));
    // A reprint changes nothing stored.
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 2);
}

// What a killed reprint left, in either language, goes with the next reprint; nothing else.
TEST_F(ReprintTest, AReprintRemovesThePartFilesAKilledReprintLeftAndNoLookAlike)
{
    // Leftovers are a dot, the reprint name in either language, a number, .PDF and a six-character
    // tail. Each look-alike breaks one part of that shape and stays.
    PrintTwo();
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    const QStringList leftovers = {".InvoiceReprint_1.PDF.Ab12Cd", ".InvoiceReprint_17.PDF.x9Y8z7",
                                   ".Rechnungskopie_2.PDF.Qw34Er"};
    const QStringList lookAlikes = {
        ".InvoiceReprint_1.pdf.Ab12Cd", ".InvoiceReprint_x.PDF.Ab12Cd",
        ".Rechnungskopie_.PDF.Ab12Cd",  "Rechnungskopie_1.PDF.Ab12Cd",
        ".Rechnungskopie_1.PDF.Ab12C",  ".MeineRechnungskopie_1.PDF.Ab12Cd",
        ".Invoice_1.PDF.Ab12Cd",        ".Rechnungskopie_1.PDF.Ab12Cd.x"};
    for (const QString& name : leftovers + lookAlikes)
        TestSupport::WriteBytes(Pdf(name), "%PDF-1.3\n");
    // The listing taken before the reprint holds every file written; afterwards only the leftovers
    // are gone and the German reprint is added.
    QStringList expected = TestSupport::FolderEntries(outputFolder);

    EXPECT_EQ(ReprintInvoice(QStringLiteral("1"), invoicing), QString());

    for (const QString& name : leftovers)
        expected.removeOne(name);
    expected << "Rechnungskopie_1.PDF";
    expected.sort();
    EXPECT_EQ(TestSupport::FolderEntries(outputFolder), expected);
    EXPECT_EQ(QpdfCheck(Pdf(QStringLiteral("Rechnungskopie_1.PDF"))), 0);
}

TEST_F(ReprintTest, NumbersThatNameNoInvoiceAreRefused)
{
    PrintTwo();
    struct Case {
        const char* text;
        const char* box;
    };
    // Empty, zero, non-numeric, negative and too-large-for-64-bit texts are refused as invalid; 3
    // is valid but names no stored invoice.
    const Case cases[] = {
        {"", "A valid invoice number must be supplied."},
        {"0", "A valid invoice number must be supplied."},
        {"abc", "A valid invoice number must be supplied."},
        {"-5", "A valid invoice number must be supplied."},
        {"99999999999999999999", "A valid invoice number must be supplied."},
        {"3", "The specified invoice number could not be found."},
    };
    for (const Case& c : cases) {
        desktop->boxes.clear();
        EXPECT_EQ(ReprintInvoice(QString::fromLatin1(c.text), invoicing), QString()) << c.text;
        ASSERT_EQ(desktop->boxes.size(), 1u) << c.text;
        EXPECT_EQ(desktop->boxes[0].text, QString::fromLatin1(c.box)) << c.text;
    }
    // None of the refused cases writes a file.
    EXPECT_EQ(QDir(outputFolder).entryList(QDir::Files).size(), 0);
}

TEST_F(ReprintTest, AutomaticOpeningShowsThePathInTheStatus)
{
    PrintTwo();
    // With automatic opening, the result is a status line with the path, the file is handed to the
    // desktop to open, and no box is shown.
    settings.AutoOpenReports = 1;
    const QString file = Pdf(QStringLiteral("InvoiceReprint_1.PDF"));
    EXPECT_EQ(ReprintInvoice(QStringLiteral("1"), invoicing),
              QStringLiteral(" PDF created: ") + file);
    EXPECT_TRUE(desktop->boxes.empty());
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_EQ(desktop->opened[0], file);
}

TEST_F(ReprintTest, FailuresAreToldAndWriteNothing)
{
    PrintTwo();
    // The file cannot be written (a folder stands in its place).
    QDir(outputFolder).mkdir(QStringLiteral("InvoiceReprint_1.PDF"));
    ReprintInvoice(QStringLiteral("1"), invoicing);
    // The failure box names the full path that could not be written.
    EXPECT_TRUE(BoxShown(QStringLiteral("Could not create PDF: ") +
                         Pdf(QStringLiteral("InvoiceReprint_1.PDF"))));

    // The invoice's currency no longer exists.
    desktop->boxes.clear();
    // An unknown currency id makes the invoice lookup fail, so the not-found box is shown along
    // with the PDF failure.
    ExecTestSQL(
        QStringLiteral("update InvoiceHeaders set CurrencyID = 999 where InvoiceNumber = 2"));
    ReprintInvoice(QStringLiteral("2"), invoicing);
    EXPECT_TRUE(BoxShown(QStringLiteral("The specified invoice number does not exist.")));
    EXPECT_TRUE(BoxShown(QStringLiteral("Could not create PDF: ")));
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("InvoiceReprint_2.PDF"))));

    // The invoice has no line.
    desktop->boxes.clear();
    // Every header's currency is restored, so only the missing lines cause the next failure.
    ExecTestSQL(QStringLiteral("update InvoiceHeaders set CurrencyID = %1").arg(currency));
    ExecTestSQL(QStringLiteral("delete from InvoiceDetails where InvoiceNumber = 2"));
    ReprintInvoice(QStringLiteral("2"), invoicing);
    EXPECT_TRUE(BoxShown(QStringLiteral("The invoice detail(s) for the specified invoice could "
                                        "not be found.")));
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("InvoiceReprint_2.PDF"))));
}

TEST_F(ReprintTest, GermanReprintsAreNamedInGerman)
{
    PrintTwo();
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    AddLookup("CUR", "EUR", 0, "DE");
    // The window is reopened under German so that it holds the German currency, which the reprint
    // must not use.
    OpenInvoicing();
    ReprintInvoice(QStringLiteral("1"), invoicing);
    EXPECT_TRUE(QFileInfo::exists(Pdf(QStringLiteral("Rechnungskopie_1.PDF"))));
    // The stored currency is printed, not the window's.
    EXPECT_TRUE(
        PdfText(Pdf(QStringLiteral("Rechnungskopie_1.PDF"))).contains(QStringLiteral("CAD")));
}

// A stored invoice prints with its own currency, whatever the window offers in the language
// of the moment: here no currency at all.
TEST_F(ReprintTest, AfterASwitchToGermanWithOnlyEnglishLookupsTheReprintUsesItsStoredCurrency)
{
    PrintTwo();
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    OpenInvoicing();
    // No German currency exists, so the window has none, and the reprint still goes ahead.
    EXPECT_EQ(invoicing.currencyId, -1);
    ReprintInvoice(QStringLiteral("1"), invoicing);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    // The success box uses the loaded language's own text.
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Invoicing", "InvoiceReprinted"));
    const QString file = Pdf(QStringLiteral("Rechnungskopie_1.PDF"));
    EXPECT_EQ(QpdfCheck(file), 0);
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("CAD"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("146.90"))) << text;
}

// A reprint shows the rate, tax and total of the first print, whatever the settings say now.
TEST_F(ReprintTest, AReprintShowsTheTaxTheInvoiceWasIssuedWith)
{
    // The tax rate is kept in hundredths of a percent, so 750 prints as 7.50%.
    settings.TaxRate = 750;
    settings.TaxName = QStringLiteral("GST");
    const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 3333}});
    OpenInvoicing();
    ASSERT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
              Invoicing::PrepareResult::Prepared);
    ASSERT_TRUE(Print().stored);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select TaxRate || '/' || TaxName from "
                                            "InvoiceHeaders where InvoiceNumber = 1")),
              QStringLiteral("750/GST"));
    // Lists which of the first print's values and which of the later settings' values appear, in
    // that order, so a mix of the two would show.
    const auto taxAndTotal = [](const QString& file) {
        const auto words = PdfWords(file);
        QStringList found;
        // 33.33 at 7.50% is 2.49975, expected as 2.49, so the tax is cut below the cent; the total
        // is 33.33 + 2.49 = 35.82.
        for (const char* word : {"GST", "7.50%", "2.49", "35.82"})
            if (!FindWord(words, word).text.isEmpty())
                found << QString::fromLatin1(word);
        // Under the later settings the values would be 19.00% of 33.33, giving 6.33 tax and 39.66
        // in all.
        for (const char* word : {"HST", "19.00%", "6.33", "39.66"})
            if (!FindWord(words, word).text.isEmpty())
                found << QString::fromLatin1(word);
        return found.join(' ');
    };
    EXPECT_EQ(taxAndTotal(Pdf(QStringLiteral("Invoice_1.PDF"))),
              QStringLiteral("GST 7.50% 2.49 35.82"));

    // The settings change before the reprint, and the reprint must keep the stored tax.
    settings.TaxRate = 1900;
    settings.TaxName = QStringLiteral("HST");
    OpenInvoicing();
    ReprintInvoice(QStringLiteral("1"), invoicing);
    const QString reprint = Pdf(QStringLiteral("InvoiceReprint_1.PDF"));
    EXPECT_EQ(QpdfCheck(reprint), 0);
    EXPECT_EQ(taxAndTotal(reprint), QStringLiteral("GST 7.50% 2.49 35.82"));
}

// An invoice stored before the tax was kept with it prints with the tax of the settings, as
// it always did, once the file has been upgraded.
TEST_F(ReprintTest, InvoicesOfAnUpgradedOldFileStillReprint)
{
    PrintTwo();
    // Gives the stored invoices an older shape; a separate connection then upgrades the file,
    // after which neither header has a stored tax.
    TestSupport::MakeOldInvoiceShape();
    // A connection id apart from the current one, closed right after the upgrade.
    constexpr int64_t connection = 9997;
    ASSERT_TRUE(DBLib::OpenDatabase(connection, DBLib::Current().Path()));
    EXPECT_TRUE(MakeDB::UpgradeFile(connection));
    DBLib::CloseDatabase(connection);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from InvoiceHeaders where TaxRate "
                                            "is null and TaxName is null")),
              QStringLiteral("2"));

    // These are the tax values the old invoices must reprint with.
    settings.TaxRate = 750;
    settings.TaxName = QStringLiteral("GST");
    OpenInvoicing();
    for (const char* number : {"1", "2"}) {
        desktop->boxes.clear();
        EXPECT_EQ(ReprintInvoice(QString::fromLatin1(number), invoicing), QString());
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text,
                  QStringLiteral("The requested invoice has been reprinted."));
    }
    const QString text = PdfText(Pdf(QStringLiteral("InvoiceReprint_1.PDF")));
    // 123.45 at 7.50 %: 9.25 tax, 132.70 in all.
    EXPECT_TRUE(text.contains(QStringLiteral("GST  7.50%")) ||
                text.contains(QStringLiteral("GST 7.50%")))
        << text;
    // 12345 × 750 / 10000 is 925.875 cents, expected as 9.25, so the tax is again cut below the
    // cent.
    EXPECT_TRUE(text.contains(QStringLiteral("9.25"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("132.70"))) << text;
    // The provider invoice's reprint must also pass the qpdf check.
    EXPECT_EQ(QpdfCheck(Pdf(QStringLiteral("InvoiceReprint_2.PDF"))), 0);
}

} // namespace
} // namespace InvoicingTests
