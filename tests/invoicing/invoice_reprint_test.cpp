#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing_fixture.h"

#include "foundation/languages.h"

#include <QDir>
#include <QFileInfo>

namespace InvoicingTests {
namespace {

using Invoicing::ReprintInvoice;

class ReprintTest : public InvoicingTest {
protected:
    // Invoice 1 to a client, invoice 2 to a provider.
    void PrintTwo()
    {
        const int64_t insurer =
            AddProvider(QStringLiteral("Allianz"), QStringLiteral("Health"), germany);
        const int64_t anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        const int64_t ben =
            AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada, insurer, "REF-9");
        AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 12345}});
        AddSession(QStringLiteral("2024-03-02"), 600, 660, {{ben, 5000}});
        SettingsRecord.BillProviders = 1;
        OpenInvoicing();
        ASSERT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15")),
                  Invoicing::PrepareResult::Prepared);
        ASSERT_TRUE(Invoicing::PrintInvoices().stored);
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

    EXPECT_EQ(ReprintInvoice(QStringLiteral(" 1 ")), QString());
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].text, QStringLiteral("The requested invoice has been reprinted."));
    QString text = PdfText(Pdf(QStringLiteral("InvoiceReprint_1.PDF")));
    EXPECT_TRUE(text.contains(QStringLiteral("Anna Berg")));
    EXPECT_TRUE(text.contains(QStringLiteral("12 Elm Street")));
    EXPECT_TRUE(text.contains(QStringLiteral("146.90")));
    EXPECT_EQ(QpdfCheck(Pdf(QStringLiteral("InvoiceReprint_1.PDF"))), 0);

    EXPECT_EQ(ReprintInvoice(QStringLiteral("2a")), QString());
    text = PdfText(Pdf(QStringLiteral("InvoiceReprint_2.PDF")));
    EXPECT_TRUE(text.contains(QStringLiteral("Allianz Health")));
    EXPECT_TRUE(text.contains(QStringLiteral("Germany")));
    EXPECT_TRUE(text.contains(QStringLiteral("REF-9")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ben Cole")));
    // A reprint changes nothing stored.
    EXPECT_EQ(Count(QStringLiteral("InvoiceHeaders")), 2);
}

TEST_F(ReprintTest, NumbersThatNameNoInvoiceAreRefused)
{
    PrintTwo();
    struct Case {
        const char* text;
        const char* box;
    };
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
        EXPECT_EQ(ReprintInvoice(QString::fromLatin1(c.text)), QString()) << c.text;
        ASSERT_EQ(desktop->boxes.size(), 1u) << c.text;
        EXPECT_EQ(desktop->boxes[0].text, QString::fromLatin1(c.box)) << c.text;
    }
    EXPECT_EQ(QDir(outputFolder).entryList(QDir::Files).size(), 0);
}

TEST_F(ReprintTest, AutomaticOpeningShowsThePathInTheStatus)
{
    PrintTwo();
    SettingsRecord.AutoOpenReports = 1;
    const QString file = Pdf(QStringLiteral("InvoiceReprint_1.PDF"));
    EXPECT_EQ(ReprintInvoice(QStringLiteral("1")), QStringLiteral(" PDF created: ") + file);
    EXPECT_TRUE(desktop->boxes.empty());
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_EQ(desktop->opened[0], file);
}

TEST_F(ReprintTest, FailuresAreToldAndWriteNothing)
{
    PrintTwo();
    // The file cannot be written (a folder stands in its place).
    QDir(outputFolder).mkdir(QStringLiteral("InvoiceReprint_1.PDF"));
    ReprintInvoice(QStringLiteral("1"));
    EXPECT_TRUE(BoxShown(QStringLiteral("Could not create PDF: ") +
                         Pdf(QStringLiteral("InvoiceReprint_1.PDF"))));

    // The invoice's currency no longer exists.
    desktop->boxes.clear();
    ExecTestSQL(
        QStringLiteral("update InvoiceHeaders set CurrencyID = 999 where InvoiceNumber = 2"));
    ReprintInvoice(QStringLiteral("2"));
    EXPECT_TRUE(BoxShown(QStringLiteral("The specified invoice number does not exist.")));
    EXPECT_TRUE(BoxShown(QStringLiteral("Could not create PDF: ")));
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("InvoiceReprint_2.PDF"))));

    // The invoice has no line.
    desktop->boxes.clear();
    ExecTestSQL(QStringLiteral("update InvoiceHeaders set CurrencyID = %1").arg(currency));
    ExecTestSQL(QStringLiteral("delete from InvoiceDetails where InvoiceNumber = 2"));
    ReprintInvoice(QStringLiteral("2"));
    EXPECT_TRUE(BoxShown(QStringLiteral("The invoice detail(s) for the specified invoice could "
                                        "not be found.")));
    EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("InvoiceReprint_2.PDF"))));
}

TEST_F(ReprintTest, GermanReprintsAreNamedInGerman)
{
    PrintTwo();
    SettingsRecord.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    AddLookup("CUR", "EUR", 0, "DE");
    OpenInvoicing();
    ReprintInvoice(QStringLiteral("1"));
    EXPECT_TRUE(QFileInfo::exists(Pdf(QStringLiteral("Rechnungskopie_1.PDF"))));
    // The stored currency is printed, not the window's.
    EXPECT_TRUE(
        PdfText(Pdf(QStringLiteral("Rechnungskopie_1.PDF"))).contains(QStringLiteral("CAD")));
}

TEST_F(ReprintTest, WithoutAnInvoicingCurrencyTheReprintIsRefused)
{
    PrintTwo();
    SettingsRecord.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    OpenInvoicing();
    ReprintInvoice(QStringLiteral("1"));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.startsWith(QStringLiteral("Eine Währung ist notwendig")));
}

} // namespace
} // namespace InvoicingTests
