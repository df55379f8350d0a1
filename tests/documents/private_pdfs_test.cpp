// Every kind of document the reports write holds a practice's data: whatever the umask, the
// file is its user's alone (0600), as the data folder and the backups are.
#include "documents/report_test_support.h"

#include "documents/client_report.h"
#include "documents/database_report.h"
#include "documents/intake_report.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "documents/session_report.h"
#include "documents/session_sheet.h"
#include "documents/settings_sheet.h"

#include <sys/stat.h>

#include <functional>

using namespace TestSupport;

namespace {

// A minimal session; start and end are minutes after midnight, so 9 * 60 = 540 and 10 * 60 = 600
// make a one-hour session.
SessionRecord Session()
{
    SessionRecord s;
    s.ID = 7;
    s.Date = QStringLiteral("2019-09-06");
    s.StartMinutes = 9 * 60;
    s.EndMinutes = 10 * 60;
    s.SessionType = QStringLiteral("Individual");
    s.Clients = QStringLiteral("Anna Zeller");
    s.ClientCount = 1;
    s.Therapists = QStringLiteral("Tom Wood");
    s.TherapistCount = 1;
    s.Notes = QStringLiteral("Private notes.");
    return s;
}

// A client with only an ID and a name; every other field keeps its default.
ClientRecord Client()
{
    ClientRecord c;
    c.ID = 3;
    c.FirstName = QStringLiteral("Anna");
    c.LastName = QStringLiteral("Zeller");
    return c;
}

class PrivatePdfs : public ReportTest {};

TEST_F(PrivatePdfs, EveryKindOfDocumentIsPrivateUnderAnOpenUmask)
{
    // Umask 022 keeps the read bits for group and others, so a file made with default permissions
    // would be 0644; expecting 0600 means the writer sets the mode itself. The previous umask is
    // kept so it can be put back at the end.
    const mode_t umask = ::umask(022);
    ProviderRecord provider;
    provider.ID = 2;
    provider.Name1 = QStringLiteral("Payer");
    InvoicePrintHeader invoice;
    invoice.InvoiceNumber = 1001;
    invoice.Date = QStringLiteral("2019-09-30");
    invoice.Name1 = QStringLiteral("Anna Zeller");
    // One context is taken before the loop and captured by reference in every lambda, so all kinds
    // print with the same settings and texts.
    const Reports::ReportContext context = Reports::CurrentContext();
    // Each entry pairs a label, which also names the output file, with a call that writes that
    // kind of document to the given path.
    const std::vector<std::pair<const char*, std::function<Reports::ReportOutput(const QString&)>>>
        kinds = {
            {"Session sheet",
             [&](const QString& f) {
                 return Reports::CreateSessionSheet(f, {Session()}, 0, QString(), context);
             }},
            {"Archive",
             [&](const QString& f) {
                 return Reports::CreateArchiveReport(f, {Session()}, QDate(2020, 1, 1), context);
             }},
            {"Intake form",
             [&](const QString& f) {
                 return Reports::CreateIntakeReport(f, {Client()}, QString());
             }},
            {"Client list",
             [&](const QString& f) {
                 return Reports::CreateClientReport(f, {Client()}, QString());
             }},
            {"Provider list",
             [&](const QString& f) {
                 return Reports::CreateProviderReport(f, {provider}, QString());
             }},
            {"Session list",
             [&](const QString& f) {
                 return Reports::CreateSessionReport(f, {Session()}, QString());
             }},
            {"Invoice list",
             [&](const QString& f) {
                 return Reports::CreateInvoiceReport(f, {invoice}, QString());
             }},
            {"Settings sheet",
             [&](const QString& f) { return Reports::CreateSettingsSheet(f, "", "", context); }},
            {"Database report",
             [&](const QString& f) {
                 return Reports::CreateDatabaseReport(f, {{"Sessions", "1", "Session data"}},
                                                      QString(), context);
             }},
        };
    for (const auto& [kind, create] : kinds) {
        SCOPED_TRACE(kind);
        const QString file = outputFolder + "/" + kind + ".PDF";
        // ReportOutput converts to bool for success; ASSERT stops here, since a mode check on a
        // file that was never written would mean nothing.
        ASSERT_TRUE(create(file));
        // FileMode gives the file's permission bits, compared with read and write for the owner
        // only.
        EXPECT_EQ(FileMode(file), 0600);
        CheckedPdfText(file);
    }
    ::umask(umask);
}

} // namespace
