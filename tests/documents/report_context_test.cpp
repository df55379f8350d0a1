// What a list report names and says of itself (its title, its selection text, its file and what
// becomes of it after it is written) follows the context its print is given, not the settings
// and texts lent to the run.
#include "documents/practice_fixture.h"

#include "documents/client_report.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "documents/session_report.h"

#include <QDir>

#include <functional>

using namespace TestSupport;

namespace {

class ReportContextTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        // Lent: patient naming, no warning box, no opening, the fixture's folder, English.
        client = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Zimmer")));
        ProviderRecord provider;
        provider.Name1 = QStringLiteral("Zeta Health");
        provider.Address1 = QStringLiteral("Hauptstraße 5");
        provider.City = QStringLiteral("München");
        provider.Province = QStringLiteral("BY");
        provider.PostalCode = QStringLiteral("80331");
        AddProvider(provider);
        const int64_t type = AddLookup("SET", QStringLiteral("Individual"), 1);
        const int64_t session =
            AddSession("2024-03-01", 600, 660, type, {{client, 8000}},
                       {AddTherapist(QStringLiteral("Kim"), QStringLiteral("Lee"))});
        Seed::Invoice(7, client)
            .Date(QStringLiteral("2024-03-01"))
            .Detail(session, QStringLiteral("2024-03-01"), type, QStringLiteral("Individual"), 60,
                    8000)
            .Add();

        // The print's own: client naming, the warning box and opening, a folder of its own, and
        // texts that show where each came from.
        context = Reports::CurrentContext();
        context.settings.UseClientNaming = 1;
        context.settings.PDFWarnings = 1;
        context.settings.AutoOpenReports = 1;
        contextFolder = MakeFolder(QStringLiteral("context output"));
        context.settings.PDFOutputPath = contextFolder;
        context.text = [](QAnyStringView group, QAnyStringView key) {
            return QStringLiteral("[%1.%2]").arg(group.toString(), key.toString());
        };
    }

    int64_t client = 0;
    Reports::ReportContext context;
    QString contextFolder;
};

using Print = std::function<Reports::Outcome(const QString& file, const Reports::ReportContext&,
                                             const std::function<void(const QString&)>& status)>;

struct Case {
    const char* report;
    bool warns;        // the report shows the sensitive-data warning when the settings ask for it
    QString title;     // the document's title in the context's texts
    QString selection; // the selection text in the context's texts
    std::function<QString(const Reports::ReportContext&)> selectionText;
    Print print;
};

TEST_F(ReportContextTest, TitleSelectionFileAndOutcomeFollowThePrintsContext)
{
    std::vector<ClientRecord> clients;
    std::vector<ProviderRecord> providers;
    std::vector<SessionRecord> sessions;
    std::vector<InvoicePrintHeader> invoices;
    const ClientReport::Choices clientChoices{0, true};
    const ProviderReport::Choices providerChoices{1, true};
    SessionReport::Choices sessionChoices;
    sessionChoices.clientId = client;
    sessionChoices.clientText = QStringLiteral(" Zimmer, Anna ");
    sessionChoices.from = QStringLiteral("2024-03-01");
    sessionChoices.to = QStringLiteral("2024-03-31");
    const InvoiceReport::Choices invoiceChoices{0, QStringLiteral("2024-06-30")};

    const std::vector<Case> cases = {
        {"clients", true, "[Shared.ReportTitleC]",
         "[Shared.SortBy]: [ClientReport.LastFirst]\r\n[ClientReport.InclAddressData]\r\n",
         [&](const auto& c) { return ClientReport::BuildSelectionText(clientChoices, c); },
         [&](const QString& file, const auto& c, const auto& status) {
             return ClientReport::PrintReport(clientChoices, clients, file, status, c);
         }},
        {"providers", false, "[Shared.ProviderReport]",
         "[Shared.SortBy]: [ProviderReport.Location]\r\n[ProviderReport.InclAddressInfo]\r\n",
         [&](const auto& c) { return ProviderReport::BuildSelectionText(providerChoices, c); },
         [&](const QString& file, const auto& c, const auto& status) {
             return ProviderReport::PrintReport(providerChoices, providers, file, status, c);
         }},
        {"sessions", true, "[Shared.SessionReport]",
         "[Shared.SortBy]: [Shared.Date]\r\n"
         "[SessionReport.DateFrom]2024-03-01[SessionReport.DateUntil]2024-03-31\r\n"
         "[SessionReport.ForClient]Zimmer, Anna\r\n",
         [&](const auto& c) { return SessionReport::BuildSelectionText(sessionChoices, c); },
         [&](const QString& file, const auto& c, const auto& status) {
             return SessionReport::PrintReport(sessionChoices, sessions, file, status, c);
         }},
        {"invoices", true, "[Shared.InvoiceReport]",
         "[Shared.SortBy]: [InvoiceReport.Number]\r\n[Shared.CutOffDate]: 2024-06-30",
         [&](const auto& c) { return InvoiceReport::BuildSelectionText(invoiceChoices, c); },
         [&](const QString& file, const auto& c, const auto& status) {
             return InvoiceReport::PrintReport(invoiceChoices, invoices, file, status, c);
         }},
    };
    // The client list's title is a helper of its own: the lent patient naming would name it
    // ReportTitleP.
    EXPECT_EQ(ClientReport::ReportTitle(context), "[Shared.ReportTitleC]");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        desktop->boxes.clear();
        desktop->opened.clear();
        EXPECT_EQ(c.selectionText(context), c.selection);

        const QString file = Reports::ReportFile(context, c.title);
        EXPECT_EQ(file, contextFolder + QLatin1Char('/') + c.title + QStringLiteral(".PDF"));
        // Written, then the warning box and the opening the context asks for.
        EXPECT_EQ(c.print(file, context, StatusSink()), Reports::Outcome::MadeAndOpened);
        EXPECT_EQ(desktop->boxes.size(), c.warns ? 1u : 0u);
        EXPECT_EQ(desktop->opened, (std::vector<QString>{file}));

        EXPECT_EQ(PdfInfo(file).value("Title"), c.title);
        const QString text = CheckedPdfText(file);
        for (const QString& line : c.selection.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
    // Nothing went to the lent folder.
    EXPECT_TRUE(QDir(outputFolder).isEmpty());
}

} // namespace
