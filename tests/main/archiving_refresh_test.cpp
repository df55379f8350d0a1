// Archiving from the main window's menu: once the archiving window closes after a deletion,
// the main window's session list holds only the sessions that remain, and the invoice of an
// archived session is still reprinted from its own copies.
#include "mainwin_fixture.h"

#include "foundation/ui/windows.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing/invoicing_state.h"
#include "support/pdf_check.h"

#include <QAction>

namespace MainWindowTesting {
namespace {

class ArchivingFromTheMainWindow : public MainWindowTest {};

TEST_F(ArchivingFromTheMainWindow, TheSessionListFollowsWhenTheWindowCloses)
{
    desktop->clock = QDateTime(QDate(2024, 6, 15), QTime(12, 0));
    const int64_t type = Seed::SessionType("Individual").Add();
    const int64_t anna = Seed::Client("Anna", "Berg").Add();
    const int64_t tom = Seed::Therapist("Tom", "Grau").Add();
    const int64_t old = Seed::Session("2021-05-03", 600, 650, type)
                            .Client(anna, 9000, 1001)
                            .Therapist(tom)
                            .Invoiced("2021-05-31")
                            .Add();
    Seed::Invoice(1001, anna)
        .Currency(Seed::Lookup("CUR", "EUR").Add())
        .Detail(old, "2021-05-03", type, "Individual", 50, 9000)
        .Add();
    const int64_t kept =
        Seed::Session("2024-05-03", 600, 650, type).Client(anna, 100).Therapist(tom).Add();
    OpenMainWindow();
    ASSERT_EQ(Main::Sessions().size(), 2u);

    ArchiveFromTheMenu(driver);
    ASSERT_EQ(driver.Status(0), " Archiving completed successfully");
    Process();
    EXPECT_EQ(Main::Sessions().size(), 2u); // only at closing

    driver.Close();
    Process();
    ASSERT_EQ(Main::Sessions().size(), 1u);
    EXPECT_EQ(Main::Sessions()[0].ID, kept);

    const QString reprints = TestSupport::MakeFolder("reprints");
    settings.PDFOutputPath = reprints + "/";
    const std::optional<Invoicing::InvoicingData> invoicing = Invoicing::LoadInvoicingData();
    ASSERT_TRUE(invoicing);
    Invoicing::ReprintInvoice("1001", *invoicing);
    const QStringList written = QDir(reprints).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString reprint = TestSupport::CheckedPdfText(reprints + "/" + written[0]);
    EXPECT_TRUE(reprint.contains("2021-05-03"));
    EXPECT_TRUE(reprint.contains("90.00"));
}

} // namespace
} // namespace MainWindowTesting
