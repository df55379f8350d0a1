#include "documents/invoice_document.h"
#include "documents/invoice_fixture.h"
#include "documents/invoice_mark.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>

namespace InvoicingTests {
namespace {

constexpr double Tolerance = 1.5; // mm

class DocumentTest : public InvoicePracticeTest {
protected:
    void SetUp() override
    {
        InvoicePracticeTest::SetUp();
        header = InvoiceToAnnaBerg(42, QStringLiteral("2024-03-15"));
        header.Address2 = Crypto::Encode(QString());
        line.SessionDate = QStringLiteral("2024-03-01");
        line.SessionMinutes = 60;
        line.SessionType = QStringLiteral("Individual therapy");
        line.FeeCents = 12345;
    }

    // Writes the invoice and returns its words; checks the file with qpdf.
    std::vector<PdfWord> Write(const QString& companyCountry = QStringLiteral("Canada"))
    {
        file = Pdf(QStringLiteral("Invoice_%1.PDF").arg(++written));
        EXPECT_TRUE(Reports::CreateInvoice(file, header, line, companyCountry));
        QString output;
        EXPECT_EQ(QpdfCheck(file, &output), 0) << output;
        return PdfWords(file);
    }

    // The words of the text line that holds the word, left to right.
    // With leftOnly, only the words left of the sender and invoice data blocks (x below 110).
    static QStringList LineOf(const std::vector<PdfWord>& words, const QString& text,
                              bool leftOnly = false)
    {
        const PdfWord anchor = FindWord(words, text);
        if (anchor.text.isEmpty())
            return {};
        QStringList line;
        for (const PdfWord& w : words)
            if (std::abs(w.yMin - anchor.yMin) < 1.0 && (!leftOnly || w.xMin < 110))
                line << w.text;
        return line;
    }

    InvoicePrintHeader header;
    InvoicePrintDetail line;
    QString file;
    int written = 0;
};

#define EXPECT_AT(words, wanted, left, top)                                                        \
    do {                                                                                           \
        const PdfWord w_ = FindWord(words, wanted);                                                \
        ASSERT_FALSE(w_.text.isEmpty()) << "missing " << QString(wanted);                          \
        EXPECT_NEAR(w_.xMin, left, Tolerance) << QString(wanted);                                  \
        EXPECT_NEAR(w_.yMin, top, Tolerance) << QString(wanted);                                   \
    } while (0)

TEST_F(DocumentTest, BlocksStandAtTheirFixedPositions)
{
    const auto words = Write();
    // Text starts one cell margin (1 mm) right of its cell; rows are centred in their height.
    EXPECT_AT(words, "Harbour", 121, 10.8);         // sender block at UW - 70 from y 10
    EXPECT_AT(words, "B3H", 121, 25.8);             // its fourth row
    EXPECT_AT(words, "Anna", 23, 55.8);             // recipient at the left margin of 22
    EXPECT_AT(words, "B3K", 23, 75.8);              // after the empty row and the city
    EXPECT_AT(words, "number:", 133.2, 56.3);       // invoice data from y 55, rows of 6
    EXPECT_AT(words, "Date", 23, 101.3);            // the heading at y 100
    EXPECT_AT(words, "2024-03-01", 23, 111.3);      // the line at y 110
    EXPECT_AT(words, "Tax", 23, 297 - 55 + 1.3);    // tax row 55 mm above the bottom
    EXPECT_AT(words, "Total", 146, 297 - 49 + 1.3); // total directly below
    // Currency and amounts stand under each other, ending at the right margin less 1 mm.
    for (const char* amount : {"123.45", "23.45", "146.90"}) {
        const PdfWord word = FindWord(words, amount);
        ASSERT_FALSE(word.text.isEmpty()) << amount;
        EXPECT_NEAR(word.xMax, 199, Tolerance) << amount;
    }
    int currencies = 0;
    for (const PdfWord& w : words)
        if (w.text == QLatin1String("CAD")) {
            EXPECT_NEAR(w.xMin, 171, Tolerance);
            ++currencies;
        }
    EXPECT_EQ(currencies, 3);
    EXPECT_EQ(LineOf(words, "Tax").join(' '),
              QStringLiteral("Tax registration: TX-4711 HST 19.00% CAD 23.45"));
}

TEST_F(DocumentTest, AmountsFollowTheDecimalSeparatorAndTheTaxIsTruncated)
{
    struct Case {
        int64_t separator, fee, rate;
        const char *feeText, *rateText, *taxText, *totalText;
    };
    const Case cases[] = {
        {0, 12345, 1900, "123.45", "19.00%", "23.45", "146.90"},
        {1, 123450, 1900, "1.234,50", "19,00%", "234,55", "1.469,05"},
        {0, 10000, 750, "100.00", "7.50%", "7.50", "107.50"},
        {1, 10000, 750, "100,00", "7,50%", "7,50", "107,50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feeText);
        settings.DecimalSeparator = c.separator;
        settings.TaxRate = c.rate;
        line.FeeCents = c.fee;
        const auto words = Write();
        EXPECT_EQ(LineOf(words, "2024-03-01").join(' '),
                  QStringLiteral("2024-03-01 60 Individual therapy CAD ") + c.feeText);
        EXPECT_EQ(LineOf(words, "Tax").mid(3).join(' '),
                  QStringLiteral("HST %1 CAD %2").arg(c.rateText, c.taxText));
        EXPECT_EQ(LineOf(words, "Total").join(' '),
                  QStringLiteral("Total amount CAD ") + c.totalText);
    }
}

TEST_F(DocumentTest, TheMinutesOfNineDigitsStandWholeInTheirColumnOnTheirLine)
{
    header.InvoiceNumber = 123456789;
    line.SessionMinutes = 999999999;
    for (const int64_t size : {0, 11}) {
        SCOPED_TRACE(size);
        settings.DataFontSize = size;
        const auto words = Write();
        TestSupport::ExpectNoDocumentFaults(file, {});
        EXPECT_FALSE(FindWord(words, "123456789").text.isEmpty());
        // The minutes end 1 mm inside their 20 mm column, at 22 + 31 mm, on the line's baseline.
        const PdfWord minutes = FindWord(words, "999999999");
        ASSERT_FALSE(minutes.text.isEmpty());
        EXPECT_GE(minutes.xMin, 22 + 31 - 0.05);
        EXPECT_NEAR(minutes.xMax, 22 + 31 + 20 - 1, 0.1);
        EXPECT_NEAR(minutes.yMax, FindWord(words, "2024-03-01").yMax, 0.5);
    }
}

TEST_F(DocumentTest, AnInvoiceThatIsNotTaxableCarriesNoTax)
{
    header.Taxable = 0;
    const auto words = Write();
    EXPECT_EQ(LineOf(words, "Tax").join(' '), QStringLiteral("Tax registration: TX-4711"));
    EXPECT_TRUE(FindWord(words, "HST").text.isEmpty());
    EXPECT_EQ(LineOf(words, "Total").join(' '), QStringLiteral("Total amount CAD 123.45"));
}

TEST_F(DocumentTest, AnInvoiceWhoseSumsCentsCannotHoldIsNotDrawn)
{
    // Amounts an earlier version stored unchecked: the sums lie beyond 64-bit cents, and an
    // invoice with a sum cut off at the end of the range would bill a wrong amount.
    struct Case {
        int64_t fee, rate;
    };
    const Case cases[] = {
        {9'000'000'000'000'000'000, 750},              // the total
        {Lib::MaxFeeCents, 9'000'000'000'000'000'000}, // the tax
        {-9'000'000'000'000'000'000, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fee);
        line.FeeCents = c.fee;
        header.Tax = IssuedTax{c.rate, QStringLiteral("HST")};
        const QString unwritten = Pdf(QStringLiteral("Unwritten_%1.PDF").arg(++written));
        EXPECT_FALSE(Reports::CreateInvoice(unwritten, header, line, QStringLiteral("Canada")));
        EXPECT_FALSE(QFileInfo::exists(unwritten));
    }
    // The largest fee a user enters, at 100 %, is summed exactly.
    line.FeeCents = Lib::MaxFeeCents;
    header.Tax = IssuedTax{10000, QStringLiteral("HST")};
    EXPECT_EQ(LineOf(Write(), "Total").join(' '), QStringLiteral("Total amount CAD 1,999,999.98"));
}

TEST_F(DocumentTest, CountriesAreNamedOnlyAcrossTheBorder)
{
    // Recipient at home: no country on either side.
    auto words = Write(QStringLiteral("Canada"));
    EXPECT_TRUE(FindWord(words, "Canada").text.isEmpty());
    // Recipient abroad: the recipient's country below the address, the practice's in the
    // sender block.
    header.Country = QStringLiteral("Germany");
    words = Write(QStringLiteral("Canada"));
    EXPECT_AT(words, "Germany", 23, 80.8);
    EXPECT_AT(words, "Canada", 121, 30.8);
    // No practice country: the recipient's country is always printed.
    words = Write(QString());
    EXPECT_FALSE(FindWord(words, "Germany").text.isEmpty());
    EXPECT_TRUE(FindWord(words, "Canada").text.isEmpty());
}

TEST_F(DocumentTest, GermanAddressesPutThePostalCodeFirst)
{
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    settings.UseClientNaming = 1;
    const auto words = Write();
    EXPECT_EQ(LineOf(words, "B3K").join(' '), QStringLiteral("B3K 5X5 Halifax"));
    EXPECT_AT(words, "B3K", 23, 70.8);
    EXPECT_EQ(LineOf(words, "Harbour").join(' '), QStringLiteral("Harbour Practice"));
    EXPECT_EQ(LineOf(words, "B3H").join(' '), QStringLiteral("B3H 1A1 Halifax"));
    EXPECT_TRUE(FindWord(words, "NS").text.isEmpty());
    EXPECT_FALSE(FindWord(words, "Rechnungsnummer:").text.isEmpty());
    EXPECT_EQ(LineOf(words, "Klient:").join(' '), QStringLiteral("Klient: Anna Berg"));
    EXPECT_EQ(LineOf(words, "Endbetrag").front(), QStringLiteral("Endbetrag"));
}

TEST_F(DocumentTest, ProviderAddressesArePrintedAsStoredAndTrimmed)
{
    header.Encrypted = 0;
    header.Name1 = QStringLiteral("  Allianz ");
    header.Name2 = QStringLiteral("Health");
    header.Address1 = QStringLiteral(" 9 Payer Road");
    header.Address2 = QStringLiteral("Floor 3 ");
    header.Postal = QStringLiteral("80331");
    header.City = QStringLiteral("'Munich'");
    header.Province = QStringLiteral("BY");
    header.ProvReference = QStringLiteral("REF-1");
    const auto words = Write();
    EXPECT_EQ(LineOf(words, "Allianz", true).join(' '), QStringLiteral("Allianz Health"));
    EXPECT_AT(words, "Allianz", 23, 55.8);
    EXPECT_AT(words, "9", 23, 60.8);
    EXPECT_AT(words, "Floor", 23, 65.8);
    EXPECT_AT(words, "Munich,", 23, 75.8); // the apostrophes are gone
    // With a reference the client pair moves one row down; the client stays decoded.
    EXPECT_AT(words, "Prov.Ref.:", 121, 68.3);
    EXPECT_AT(words, "Patient:", 121, 74.3);
    EXPECT_EQ(LineOf(words, "Patient:").join(' '), QStringLiteral("Patient: Anna Berg"));
}

TEST_F(DocumentTest, AnInvoiceIsPrivateToItsUserUnderAnOpenUmask)
{
    const mode_t umask = ::umask(022);
    Write();
    EXPECT_EQ(TestSupport::FileMode(file), 0600);
    ::umask(umask);
}

// Empty parts leave neither a lone separator nor a blank row, in English and in German.
TEST_F(DocumentTest, EmptyAddressPartsLeaveNoSeparatorOrBlankRow)
{
    settings.CompanyCity.clear();
    settings.CompanyProvince.clear();
    settings.CompanyAddress.clear();
    settings.CompanyEmail = QStringLiteral("info@harbour.example");
    header.Encrypted = 0;
    header.Name1 = QStringLiteral("Allianz");
    header.Name2.clear();
    header.Address1.clear();
    header.Address2.clear();
    header.City = QStringLiteral("Munich");
    header.Province.clear();
    header.Postal.clear();
    for (const char* language : {"EN", "DE"}) {
        SCOPED_TRACE(language);
        settings.Language = QString::fromLatin1(language);
        Languages::LoadLanguage();
        const auto words = Write();
        for (const PdfWord& w : words)
            EXPECT_NE(w.text, QStringLiteral(",")) << "at " << w.xMin << ", " << w.yMin;
        // The sender's rows follow one another: name, postal code, e-mail.
        EXPECT_AT(words, "Harbour", 121, 10.8);
        EXPECT_AT(words, "B3H", 121, 15.8);
        EXPECT_AT(words, "info@harbour.example", 121, 20.8);
        // The recipient: name, the empty row, then the city alone.
        EXPECT_AT(words, "Allianz", 23, 55.8);
        EXPECT_EQ(LineOf(words, "Munich", true).join(' '), QStringLiteral("Munich"));
        EXPECT_AT(words, "Munich", 23, 65.8);
    }
}

TEST_F(DocumentTest, AFileThatCannotBeWrittenIsNotReportedAsWritten)
{
    EXPECT_FALSE(Reports::CreateInvoice(outputFolder + QStringLiteral("/missing/Invoice_1.PDF"),
                                        header, line, QString()));
    // The next document is not affected by the failed one.
    Write();
}

// The program tells its own invoice PDFs from any other file under an invoice's name: its
// writer's producer and creator and the word for "invoice" as title, in any language, however the
// text is written. Another producer, another title, a cut-off end or no file is none of its own.
TEST_F(DocumentTest, OnlyTheProgramsOwnInvoicesCarryItsMark)
{
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QString::fromLatin1(language);
        Languages::LoadLanguage();
        Write();
        EXPECT_TRUE(Reports::IsInvoiceOfThisProgram(QFile::encodeName(file).toStdString()))
            << language;
    }
    QFile own(file);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray bytes = own.readAll();
    const QByteArray cut = bytes.left(bytes.lastIndexOf("/Producer"));

    const auto info = [](const char* entries) {
        return QByteArray("%PDF-1.3\n1 0 obj\n<<") + entries + ">>\nendobj\n%%EOF\n";
    };
    const struct {
        const char* what;
        QByteArray bytes;
        bool own;
    } cases[] = {
        {"plain text strings",
         info("/Producer (Tandrevo PDF 1.0.0.0) /Title (Rechnung) /Creator (Tandrevo PDF writer)"),
         true},
        {"another producer",
         info("/Producer (Supplier Billing 4.2) /Title (Invoice) /Creator (Tandrevo PDF writer)"),
         false},
        {"another creator",
         info("/Producer (Tandrevo PDF 1.0.0.0) /Title (Invoice) /Creator (Office Suite)"), false},
        {"not an invoice",
         info("/Producer (Tandrevo PDF 1.0.0.0) /Title (Client list) /Creator (Tandrevo PDF "
              "writer)"),
         false},
        {"a title that only begins so",
         info("/Producer (Tandrevo PDF 1.0.0.0) /Title (Invoice \\(copy\\)) /Creator (Tandrevo "
              "PDF writer)"),
         false},
        {"no document information", QByteArray("%PDF-1.3\n%%EOF\n"), false},
        {"its end cut off", cut, false},
        {"empty", QByteArray(), false},
    };
    for (const auto& c : cases) {
        const QString path = Pdf(QStringLiteral("Invoice_900.PDF"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        EXPECT_EQ(Reports::IsInvoiceOfThisProgram(QFile::encodeName(path).toStdString()), c.own)
            << c.what;
    }
    EXPECT_FALSE(Reports::IsInvoiceOfThisProgram(
        QFile::encodeName(Pdf(QStringLiteral("Invoice_901.PDF"))).toStdString()));
}

// Another tool that saves one of the program's invoices again keeps its document information, in
// another order, form or place: qpdf writes it in the order of its keys as hexadecimal strings,
// in an object stream or first in the file, and a viewer appends its notes after the end with a
// section of the cross-reference of its own. The invoice stays the program's own. An update that
// names another producer's information makes it another program's, and another program's invoice
// saved again by qpdf stays another program's.
TEST_F(DocumentTest, AnInvoiceSavedAgainByAnotherToolKeepsItsMark)
{
    using TestSupport::AppendUpdate;
    using TestSupport::SaveAgainWithQpdf;
    const QByteArray note =
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Paid 2024-03-20) >>";
    const QByteArray anotherProducer = "<< /Title (Invoice) /Creator (Tandrevo PDF writer) "
                                       "/Producer (Supplier Billing 4.2) >>";
    const QStringList objectStreams = {QStringLiteral("--object-streams=generate")};
    const struct {
        const char* what;
        std::function<bool(const QString&)> save;
        bool own;
    } cases[] = {
        {"qpdf", [](const QString& f) { return SaveAgainWithQpdf(f); }, true},
        {"qpdf with object streams",
         [&](const QString& f) { return SaveAgainWithQpdf(f, objectStreams); }, true},
        {"qpdf for the web",
         [](const QString& f) { return SaveAgainWithQpdf(f, {QStringLiteral("--linearize")}); },
         true},
        {"qpdf for the web with object streams",
         [&](const QString& f) {
             return SaveAgainWithQpdf(f, QStringList(objectStreams)
                                             << QStringLiteral("--linearize"));
         },
         true},
        {"a note appended", [&](const QString& f) { return AppendUpdate(f, note); }, true},
        {"two notes appended",
         [&](const QString& f) { return AppendUpdate(f, note) && AppendUpdate(f, note); }, true},
        {"a note appended after qpdf with object streams",
         [&](const QString& f) {
             return SaveAgainWithQpdf(f, objectStreams) && AppendUpdate(f, note);
         },
         true},
        {"another producer's information appended",
         [&](const QString& f) { return AppendUpdate(f, anotherProducer, true); }, false},
    };
    for (const char* language : {"EN", "DE"}) {
        settings.Language = QString::fromLatin1(language);
        Languages::LoadLanguage();
        Write();
        const QByteArray original = TestSupport::ReadBytes(file);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(language) + ": " + c.what);
            const QString saved = Pdf(QStringLiteral("Invoice_%1.PDF").arg(++written));
            TestSupport::WriteBytes(saved, original);
            ASSERT_TRUE(c.save(saved));
            QString output;
            EXPECT_EQ(QpdfCheck(saved, &output), 0) << output.toStdString();
            const std::string name = QFile::encodeName(saved).toStdString();
            EXPECT_EQ(Reports::IsInvoiceOfThisProgram(name), c.own);
            EXPECT_EQ(Reports::IsDocumentOfThisProgram(name), c.own);
        }
    }
    const QString foreign = Pdf(QStringLiteral("Rechnung_20240117.pdf"));
    TestSupport::WriteBytes(foreign, "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                     "2 0 obj << /Type /Pages /Kids [] /Count 0 >> endobj\n"
                                     "3 0 obj << /Producer (Supplier Billing 4.2) /Title "
                                     "(Rechnung) >> endobj\ntrailer << /Root 1 0 R /Info 3 0 R "
                                     ">>\n%%EOF\n");
    ASSERT_TRUE(SaveAgainWithQpdf(foreign, objectStreams));
    EXPECT_FALSE(Reports::IsInvoiceOfThisProgram(QFile::encodeName(foreign).toStdString()));
    EXPECT_FALSE(Reports::IsDocumentOfThisProgram(QFile::encodeName(foreign).toStdString()));
}

// A file whose cross-reference cannot be followed is read from its end, as before; one whose
// trailer names no document information, or one that only holds the entries elsewhere than where
// its trailer points, carries no mark.
TEST_F(DocumentTest, TheMarkIsReadWhereTheTrailerPoints)
{
    Write();
    const QByteArray bytes = TestSupport::ReadBytes(file);
    const qsizetype start = bytes.lastIndexOf("startxref");
    const qsizetype trailer = bytes.lastIndexOf("trailer");
    ASSERT_GT(start, 0);
    ASSERT_GT(trailer, 0);
    QByteArray noInformation = bytes;
    const qsizetype info = noInformation.indexOf("/Info ", trailer);
    ASSERT_GT(info, 0);
    noInformation.replace(info, 6, "/Xnfo ");
    const struct {
        const char* what;
        QByteArray bytes;
        bool own;
    } cases[] = {
        {"as written", bytes, true},
        {"its cross-reference offset wrong", bytes.left(start) + "startxref\n17\n%%EOF\n", true},
        {"its cross-reference cut off",
         bytes.left(bytes.lastIndexOf("xref\n0 ")) + bytes.mid(trailer, start - trailer) +
             "%%EOF\n",
         true},
        {"its trailer naming no information", noInformation, false},
        {"garbage after the end", bytes + QByteArray(300, 'x'), true},
    };
    for (const auto& c : cases) {
        const QString path = Pdf(QStringLiteral("Invoice_%1.PDF").arg(++written));
        TestSupport::WriteBytes(path, c.bytes);
        EXPECT_EQ(Reports::IsInvoiceOfThisProgram(QFile::encodeName(path).toStdString()), c.own)
            << c.what;
    }
}

} // namespace
} // namespace InvoicingTests
