// A tab typed into a stored text (Ctrl+Tab in a multi-line field, or pasted) prints as a blank in
// every document that prints typed texts: the words on either side stay apart.
#include "documents/report_test_support.h"

#include "documents/client_report.h"
#include "documents/intake_report.h"
#include "documents/invoice_document.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "documents/session_report.h"
#include "documents/session_sheet.h"
#include "documents/settings_sheet.h"
#include "foundation/crypto.h"

#include <QRegularExpression>

#include <functional>

using namespace TestSupport;

namespace {

// Each of these tabbed texts goes into the records, and its blanked form is the one the producers
// expect to read.
const QString Physician = QStringLiteral("Dr A\tRoom 2");
const QString Contact = QStringLiteral("Call Max\t0664");
const QString Phrase = QStringLiteral("calm.\t(mood 7/10)");

ClientRecord TabbedClient()
{
    ClientRecord c;
    c.ID = 7;
    c.Is_Active = 1;
    c.FirstName = QStringLiteral("Anna");
    c.LastName = QStringLiteral("Berg");
    c.Address1 = QStringLiteral("12 Elm Street");
    c.City = QStringLiteral("Ottawa");
    c.Province = QStringLiteral("ON");
    c.PostalCode = QStringLiteral("K1A 0B1");
    c.BirthDate = QStringLiteral("1980-05-17");
    c.IntakeDate = QStringLiteral("2024-01-10");
    c.Physician = Physician;
    c.Contacts = Contact;
    c.Notes1 = Phrase;
    return c;
}

// The Notes field puts a newline before the tabbed phrase, so the phrase begins a line of its own.
SessionRecord TabbedSession()
{
    SessionRecord s;
    s.ID = 11;
    s.Date = QStringLiteral("2024-02-01");
    // Times are minutes from midnight: 540 to 600, one hour.
    s.StartMinutes = 9 * 60;
    s.EndMinutes = 10 * 60;
    s.SessionType = QStringLiteral("Group\tsession");
    s.Clients = QStringLiteral("Anna Berg");
    s.ClientCount = 1;
    s.Therapists = QStringLiteral("Tom Wood");
    s.TherapistCount = 1;
    s.Notes = QStringLiteral("First line\n") + Phrase;
    return s;
}

// The name, address, postal code and client names are encoded, with Encrypted set to 1.
// ProvReference carries the tabbed contact as plain text.
InvoicePrintHeader TabbedInvoice()
{
    InvoicePrintHeader h;
    h.InvoiceNumber = 42;
    h.Date = QStringLiteral("2024-03-15");
    h.Name1 = Crypto::Encode(Physician);
    h.Address1 = Crypto::Encode(QStringLiteral("12 Elm Street"));
    h.City = QStringLiteral("Halifax");
    h.Province = QStringLiteral("NS");
    h.Postal = Crypto::Encode(QStringLiteral("B3K 5X5"));
    h.Currency = QStringLiteral("CAD");
    h.ProvReference = Contact;
    h.ClientFirstName = Crypto::Encode(QStringLiteral("Anna"));
    h.ClientLastName = Crypto::Encode(QStringLiteral("Berg"));
    h.Encrypted = 1;
    h.TotalCents = 12345;
    return h;
}

// A document's text with every run of white space made one blank.
QString Words(const QString& text)
{
    // `\s` matches tabs and newlines as well as blanks, and the static expression is compiled only
    // once.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The copy is needed because `replace` changes its string in place and `text` is a const
    // reference.
    return QString(text).replace(blanks, QStringLiteral(" "));
}

// Each producer pairs a document's writer with the texts it must print.
struct Producer {
    const char* name;
    // Writes the file with the tabbed texts; true when it was made.
    std::function<bool(const QString& file, const Reports::ReportContext& context)> write;
    // Each text appears with one blank where the tab was; "Dr A Room 2" stands for "Dr A\tRoom 2".
    QStringList printed; // the tabbed texts as they must read, a blank for each tab
};

class TypedTabsTest : public ReportTest {};

TEST_F(TypedTabsTest, EveryDocumentPrintsATabAsABlank)
{
    // These settings reach the documents that print the company name and tag line: the invoice and
    // the settings sheet.
    settings.CompanyName = QStringLiteral("Harbour\tPractice");
    settings.TagLine1 = QStringLiteral("Bank\tIBAN DE89");
    const QStringList client{"Dr A Room 2", "Call Max 0664", "calm. (mood 7/10)"};
    const Producer producers[] = {
        {"IntakeForm",
         [](const QString& file, const Reports::ReportContext& context) {
             // `.made()` reduces the report output to whether a file was written.
             return Reports::CreateIntakeReport(file, {TabbedClient()}, QString(), context).made();
         },
         client},
        {"ClientList",
         [](const QString& file, const Reports::ReportContext& context) {
             return Reports::CreateClientReport(file, {TabbedClient()},
                                                ClientReport::BuildSelectionText(
                                                    {0, true, true, true, true, true}, context))
                 .made();
         },
         {"Dr A Room 2"}},
        {"ProviderList",
         [](const QString& file, const Reports::ReportContext& context) {
             // The provider is built inside the lambda, so each call starts from the same record.
             ProviderRecord p;
             p.ID = 3;
             p.Name1 = QStringLiteral("Harbour\tHealth");
             p.CareOf = Physician;
             p.Notes = Contact;
             return Reports::CreateProviderReport(
                        file, {p},
                        ProviderReport::BuildSelectionText({0, true, true, true}, context))
                 .made();
         },
         {"Harbour Health", "Dr A Room 2", "Call Max 0664"}},
        {"SessionList",
         [](const QString& file, const Reports::ReportContext& context) {
             return Reports::CreateSessionReport(file, {TabbedSession()}, QString(), context)
                 .made();
         },
         {"Group session"}},
        {"SessionSheet",
         [](const QString& file, const Reports::ReportContext& context) {
             // The index 0 makes the only session in the list the current one.
             return Reports::CreateSessionSheet(file, {TabbedSession()}, 0, QString(), context)
                 .made();
         },
         {"Group session", "calm. (mood 7/10)"}},
        {"Archive",
         [](const QString& file, const Reports::ReportContext& context) {
             return Reports::CreateArchiveReport(file, {TabbedSession()}, QDate(2024, 3, 1),
                                                 context)
                 .made();
         },
         {"Group session", "calm. (mood 7/10)"}},
        {"Invoice",
         [](const QString& file, const Reports::ReportContext& context) {
             InvoicePrintDetail line;
             line.SessionDate = QStringLiteral("2024-03-01");
             line.SessionMinutes = 60;
             line.SessionType = QStringLiteral("Group\tsession");
             line.FeeCents = 12345;
             // The single detail line carries the tabbed session type alongside the tabbed header
             // fields.
             return Reports::CreateInvoice(file, TabbedInvoice(), line, QStringLiteral("Canada"),
                                           context)
                 .made();
         },
         {"Dr A Room 2", "Call Max 0664", "Group session", "Harbour Practice", "Bank IBAN DE89"}},
        {"InvoiceList",
         [](const QString& file, const Reports::ReportContext& context) {
             return Reports::CreateInvoiceReport(file, {TabbedInvoice()},
                                                 InvoiceReport::BuildSelectionText(
                                                     {0, QStringLiteral("2024-06-30")}, context))
                 .made();
         },
         {"Dr A Room 2"}},
        {"SettingsSheet",
         [](const QString& file, const Reports::ReportContext& context) {
             return Reports::CreateSettingsSheet(file, QStringLiteral("Canada"),
                                                 QStringLiteral("Canada"), context)
                 .made();
         },
         {"Harbour Practice", "Bank IBAN DE89"}},
    };
    // English runs first. UseGerman is called once before the German pass, and the same producers
    // run again.
    for (const char* language : {"EN", "DE"}) {
        if (QLatin1String(language) == QLatin1String("DE"))
            UseGerman();
        // The context is taken after the language switch, so the German pass uses German texts.
        const Reports::ReportContext context = Reports::CurrentContext();
        for (const Producer& producer : producers) {
            SCOPED_TRACE(std::string(producer.name) + " " + language);
            // The file name joins the producer and the language, for example "IntakeForm_DE.PDF".
            const QString file =
                outputFolder + QStringLiteral("/%1_%2.PDF")
                                   .arg(QLatin1String(producer.name), QLatin1String(language));
            // A producer that makes no file stops the whole test, since there would be no text to
            // read.
            ASSERT_TRUE(producer.write(file, context));
            // Collapsing white space lets a tab printed as any run of blanks match the expected
            // single blank. A tab dropped entirely ("Dr ARoom 2") still fails.
            const QString text = Words(CheckedPdfText(file));
            for (const QString& printed : producer.printed)
                EXPECT_TRUE(text.contains(printed)) << printed.toStdString();
            // Each word stands clear of its neighbours, whole.
            ExpectNoDocumentFaults(file, producer.printed);
        }
    }
}

} // namespace
