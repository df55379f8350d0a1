// The invoice with long texts in every field and with the ordinary texts that once did not fit,
// in English and German: no two texts overlap or touch, none stands outside the margins and
// every word of them is printed whole.
#include "documents/invoice_document.h"
#include "documents/invoice_fixture.h"

#include "documents/invoice_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib.h"

#include <functional>

namespace InvoicingTests {
namespace {

// Each call gives a distinct long text that ends in its number, with umlauts and one very long
// compound word, so a cut, a wrap inside a word or a swap with another text can be told apart.
QString Long(int n)
{
    return QStringLiteral("Landesverband Süd Beratungsstelle Öffentlichkeitsarbeit für Rückfragen "
                          "Donaudampfschifffahrtsgesellschaftskapitänsmütze Nr. %1")
        .arg(n);
}

// The invoice's own labels, which must stand whole as well.
QStringList Labels()
{
    // The labels are looked up in the language that is loaded when the function is called, so they
    // follow the test's parameter.
    QStringList labels;
    for (const auto& [group, key] :
         std::vector<std::pair<const char*, const char*>>{{"Reports", "InvoiceNumber"},
                                                          {"Shared", "InvoiceDate"},
                                                          {"Shared", "Client"},
                                                          {"Shared", "Date"},
                                                          {"Shared", "Minutes"},
                                                          {"Shared", "SessionType"},
                                                          {"Shared", "Fee"},
                                                          {"Reports", "TaxRegistration"},
                                                          {"Reports", "TotalAmount"}})
        labels << Languages::Language(group, key);
    return labels;
}

// The parameter is the language code, EN or DE, so each test runs once per language.
class InvoiceLayoutTest : public InvoicePracticeTest,
                          public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        InvoicePracticeTest::SetUp();
        // The parameter becomes the settings language before the language is loaded, so every
        // label checked is in that language.
        settings.Language = QString::fromLatin1(GetParam());
        Languages::LoadLanguage();
        settings.UseClientNaming = 1;
    }

    void UseLongSettings()
    {
        SettingsRecordData& s = settings;
        // The settings texts are numbered 1 to 13, which keeps them apart from the header texts,
        // numbered from 21.
        int n = 0;
        for (QString* text : {&s.CompanyName, &s.CompanyAddress, &s.CompanyCity, &s.CompanyProvince,
                              &s.CompanyPostal, &s.CompanyEmail, &s.CompanyPhone, &s.TaxName,
                              &s.TaxID, &s.InvoiceSlogan, &s.TagLine1, &s.TagLine2, &s.TagLine3})
            *text = Long(++n);
        s.TaxRate = 1900;
    }

    // The file is sound, its texts stand clear of each other and of the margins, and every word
    // of the texts and of the invoice's labels stands whole.
    static void ExpectWholeAndClear(const QString& file, const QStringList& texts)
    {
        TestSupport::ExpectNoDocumentFaults(file, texts + Labels());
    }

    // The texts of the settings the invoice prints.
    QStringList SettingsTexts() const
    {
        const SettingsRecordData& s = settings;
        // A German address names no province.
        const QString province = s.Language == QLatin1String("EN") ? s.CompanyProvince : QString();
        return {s.CompanyName,  s.CompanyAddress, s.CompanyCity, province, s.CompanyPostal,
                s.CompanyEmail, s.CompanyPhone,   s.TaxName,     s.TaxID,  s.InvoiceSlogan,
                s.TagLine1,     s.TagLine2,       s.TagLine3};
    }
};

TEST_P(InvoiceLayoutTest, EveryFieldLong)
{
    UseLongSettings();
    InvoicePrintHeader header;
    header.InvoiceNumber = 123456789;
    header.Date = QStringLiteral("2024-03-15");
    QStringList texts;
    // Numbering starts after 20, so no header text equals a settings text; Long(99) is the text
    // passed to CreateInvoice as its last argument.
    int n = 20;
    for (QString* text : {&header.Name1, &header.Name2, &header.Address1, &header.Address2,
                          &header.Postal, &header.ClientFirstName, &header.ClientLastName}) {
        // The plain text is kept for the check, and the encoded one goes into the header because
        // Encrypted is 1.
        texts << Long(++n);
        *text = Crypto::Encode(texts.back());
    }
    // These four fields are stored plain even on an encrypted invoice, so they are set without
    // encoding.
    for (QString* text : {&header.City, &header.Province, &header.Country, &header.ProvReference})
        *text = Long(++n);
    texts << header.City << header.Country << header.ProvReference;
    if (settings.Language == QLatin1String("EN")) // a German address names no province
        texts << header.Province;
    header.Currency = QStringLiteral("EUR");
    header.Taxable = 1;
    header.Encrypted = 1;
    InvoicePrintDetail line;
    line.SessionDate = QStringLiteral("2024-03-01");
    line.SessionMinutes = 90;
    line.SessionType = Long(++n);
    line.FeeCents = 12345;
    // The provider-reference abbreviation is expected because ProvReference is set; the ordinary
    // test adds it only in that case.
    texts << line.SessionType << Long(99) << Languages::Language("Shared", "ProvRefAbbr");

    // The file name carries the language, so the EN and DE runs keep separate PDFs.
    const QString file = Pdf(QStringLiteral("Invoice_%1.pdf").arg(QLatin1String(GetParam())));
    ASSERT_TRUE(Reports::CreateInvoice(file, header, line, Long(99)));
    ExpectWholeAndClear(file, texts + SettingsTexts());
}

// Ordinary invoices at a fresh install's font sizes and at 10 pt whose texts once lost their
// ends: labels beside short values, a bold currency, a health insurer's two-line name, a bank
// tag line, an amount of seven digits, joined names.
TEST_P(InvoiceLayoutTest, OrdinaryTextsStandWhole)
{
    // Each case changes the default settings, header and line after they are built, and before the
    // invoice is created.
    struct Case {
        const char* name;
        std::function<void(SettingsRecordData&, InvoicePrintHeader&, InvoicePrintDetail&)> set;
    };
    const Case cases[] = {
        {"Plain", [](SettingsRecordData&, InvoicePrintHeader&, InvoicePrintDetail&) {}},
        {"Insurer",
         [](SettingsRecordData&, InvoicePrintHeader& h, InvoicePrintDetail&) {
             // The insurer's names are stored plain, so Encrypted is 0 and decoded() passes them
             // through; the client names stay encoded because they are always decoded below.
             h.Encrypted = 0;
             h.Name1 = QStringLiteral("Techniker Krankenkasse");
             h.Name2 = QStringLiteral("Leistungsabteilung Psychotherapie");
             h.Address1 = QStringLiteral("Bramfelder Straße 140");
             h.Postal = QStringLiteral("22305");
             h.ProvReference = QStringLiteral("MEMBER-0012345678-2026");
             h.ClientFirstName = Crypto::Encode(QStringLiteral("Anna-Lena Sophie Marie-Therese"));
             h.ClientLastName = Crypto::Encode(QStringLiteral("Müller-Lüdenscheidt"));
         }},
        {"Bank",
         [](SettingsRecordData& s, InvoicePrintHeader&, InvoicePrintDetail&) {
             s.CompanyName = QStringLiteral("Praxis für Psychotherapie Dr. Annemarie Lindqvist");
             s.CompanyEmail = QStringLiteral("praxis.lindqvist@psychotherapie-bremen.example.de");
             s.TagLine1 = QStringLiteral("Sparkasse Bremen, IBAN DE89 2905 0101 0001 2345 67, "
                                         "BIC SBREDE22XXX, Kontoinhaber: Dr. Annemarie Lindqvist");
             s.TaxName = QStringLiteral("Umsatzsteuer");
             s.TaxID = QStringLiteral("DE 123/456/78901 Finanzamt Bremen-Mitte");
         }},
        {"Million", [](SettingsRecordData&, InvoicePrintHeader&,
                       InvoicePrintDetail& l) { l.FeeCents = 99'999'999; }},
        {"Joined",
         [](SettingsRecordData&, InvoicePrintHeader& h, InvoicePrintDetail& l) {
             h.Name1 = Crypto::Encode(QStringLiteral("Featherstonehaugh-MacPherson"));
             h.ClientLastName = Crypto::Encode(QStringLiteral("Featherstonehaugh-MacPherson"));
             l.FeeCents = 1'234'567;
         }},
    };
    settings.TagLine1 = QStringLiteral("Thank you");
    settings.TaxRate = 1900;
    // Each case runs twice, once with all three font sizes at 0 and once at 10, which makes ten
    // PDFs per language.
    for (const int64_t size : {0, 10})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(size));
            // The settings are copied here and restored at the end of the pass, so one case's
            // changes never reach the next.
            SettingsRecordData saved = settings;
            settings.TitleFontSize = settings.DataFontSize = settings.SmallFontSize = size;
            InvoicePrintHeader h = InvoiceToAnnaBerg(2, QStringLiteral("2026-06-30"));
            InvoicePrintDetail l;
            l.SessionDate = QStringLiteral("2026-06-15");
            l.SessionMinutes = 50;
            l.SessionType = QStringLiteral("Individual therapy");
            l.FeeCents = 11597;
            c.set(settings, h, l);
            // Encrypted decides whether Name1, Name2, Address1 and Postal must be decoded before
            // they are compared with the printed text.
            const auto decoded = [&h](const QString& text) {
                return h.Encrypted == 1 ? Crypto::Decode(text) : text;
            };
            const QString file = Pdf(QStringLiteral("Ordinary_%1_%2_%3.pdf")
                                         .arg(QLatin1String(c.name), QLatin1String(GetParam()))
                                         .arg(size));
            ASSERT_TRUE(Reports::CreateInvoice(file, h, l, QStringLiteral("Canada")));
            // This is the same arithmetic the invoice uses. For the default fee, 11597 × 1900 /
            // 10000 = 2203.43 is truncated to 2203 cents of tax, for a total of 13800.
            const int64_t tax = *Invoicing::TaxCents(l.FeeCents, settings.TaxRate);
            QStringList texts = SettingsTexts();
            texts << decoded(h.Name1) << decoded(h.Name2) << decoded(h.Address1)
                  << decoded(h.Postal) << h.City << Crypto::Decode(h.ClientFirstName)
                  << Crypto::Decode(h.ClientLastName) << l.SessionType
                  << Lib::FormatCentsGrouped(l.FeeCents) << Lib::FormatCentsGrouped(tax)
                  << Lib::FormatCentsGrouped(*Invoicing::AddCents(l.FeeCents, tax));
            if (!h.ProvReference.isEmpty())
                texts << Languages::Language("Shared", "ProvRefAbbr") << h.ProvReference;
            ExpectWholeAndClear(file, texts);
            // The currency stands apart from every amount.
            for (const PdfWord& w : PdfWords(file)) {
                if (w.text.contains(QStringLiteral("CAD"))) {
                    EXPECT_EQ(w.text, QStringLiteral("CAD"));
                }
            }
            settings = saved;
        }
}

// EN and DE instantiate every TEST_P of the suite once each.
INSTANTIATE_TEST_SUITE_P(BothLanguages, InvoiceLayoutTest, testing::Values("EN", "DE"));

} // namespace
} // namespace InvoicingTests
