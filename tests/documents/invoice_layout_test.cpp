// The invoice with long texts in every field, in English and German: no two texts overlap or
// touch and none stands outside the margins.
#include "documents/invoice_document.h"
#include "documents/invoice_fixture.h"

#include "foundation/languages.h"

namespace InvoicingTests {
namespace {

QString Long(int n)
{
    return QStringLiteral("Landesverband Süd Beratungsstelle Öffentlichkeitsarbeit für Rückfragen "
                          "Donaudampfschifffahrtsgesellschaftskapitänsmütze Nr. %1")
        .arg(n);
}

class InvoiceLayoutTest : public InvoicePracticeTest,
                          public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        InvoicePracticeTest::SetUp();
        settings.Language = QString::fromLatin1(GetParam());
        Languages::LoadLanguage();
        settings.UseClientNaming = 1;
        SettingsRecordData& s = settings;
        int n = 0;
        for (QString* text : {&s.CompanyName, &s.CompanyAddress, &s.CompanyCity, &s.CompanyProvince,
                              &s.CompanyPostal, &s.CompanyEmail, &s.CompanyPhone, &s.TaxName,
                              &s.TaxID, &s.InvoiceSlogan, &s.TagLine1, &s.TagLine2, &s.TagLine3})
            *text = Long(++n);
        s.TaxRate = 1900;
    }
};

TEST_P(InvoiceLayoutTest, EveryFieldLong)
{
    InvoicePrintHeader header;
    header.InvoiceNumber = 123456789;
    header.Date = QStringLiteral("2024-03-15");
    int n = 20;
    for (QString* text : {&header.Name1, &header.Name2, &header.Address1, &header.Address2,
                          &header.Postal, &header.ClientFirstName, &header.ClientLastName})
        *text = Crypto::Encode(Long(++n));
    header.City = Long(++n);
    header.Province = Long(++n);
    header.Country = Long(++n);
    header.ProvReference = Long(++n);
    header.Currency = QStringLiteral("EUR");
    header.Taxable = 1;
    header.Encrypted = 1;
    InvoicePrintDetail line;
    line.SessionDate = QStringLiteral("2024-03-01");
    line.SessionMinutes = 90;
    line.SessionType = Long(++n);
    line.FeeCents = 12345;

    const QString file = Pdf(QStringLiteral("Invoice_%1.pdf").arg(QLatin1String(GetParam())));
    ASSERT_TRUE(Reports::CreateInvoice(file, header, line, Long(99)));
    QString output;
    EXPECT_EQ(QpdfCheck(file, &output), 0) << output.toStdString();
    const QStringList faults = TestSupport::TextLayoutFaults(file);
    EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 20).join('\n').toStdString();
    const QString keep = qEnvironmentVariable("TANDREVO_KEEP_PDFS");
    if (!keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(QFileInfo(file).fileName()));
        QFile::copy(file, QDir(keep).filePath(QFileInfo(file).fileName()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, InvoiceLayoutTest, testing::Values("EN", "DE"));

} // namespace
} // namespace InvoicingTests
