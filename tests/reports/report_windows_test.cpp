// The report windows on the offscreen platform: opening once, the count of open windows,
// Toggle all, printing through the window, Open on the window's own file, the session
// window's choices and the intake window's search.
#include "documents/practice_fixture.h"

#include "documents/list_report.h"
#include "foundation/ui/windows.h"
#include "reports/report_window.h"
#include "reports/report_windows.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace TestSupport;

namespace {

// The list reports' window numbers, as their definitions give them.
const int ProviderReport = Reports::ListReportNumber("ProviderReport");
const int InvoiceReport = Reports::ListReportNumber("InvoiceReport");
const int ClientReport = Reports::ListReportNumber("ClientReport");

// Fixture for the report windows: each test opens windows through Open, drives them with the one
// driver, and TearDown deletes whatever report window is still registered.
class ReportWindowsTest : public PracticeTest {
protected:
    // Deleting each of the five windows that Windows::Find still returns keeps a test that stops
    // at a failed ASSERT with a window open from handing that window to the next test's Find and
    // OpenCount.
    void TearDown() override
    {
        const int windows[] = {ProviderReport, InvoiceReport, ClientReport, Windows::IntakeReport,
                               Windows::SessionReport};
        for (int number : windows)
            if (QWidget* window = Windows::Find(number))
                delete window;
        PracticeTest::TearDown();
    }

    // Runs the opener, then looks the window up by its number and attaches the driver to it; the
    // pointer is null when no window with that number exists, so tests that depend on it ASSERT_NE
    // first.
    QWidget* Open(void (*opener)(), int number)
    {
        opener();
        QWidget* window = Windows::Find(number);
        driver.Attach(window);
        return window;
    }

    WindowDriver driver{desktop};
};

// One entry per report window: how to open it, its window number, the name used in traces and
// screenshot files, and the size the window must have.
struct Opener {
    void (*open)();
    int number;
    const char* name;
    int width;
    int height;
};

// The lambdas capture nothing, since the report numbers are namespace-scope constants, so they
// convert to the plain function pointers that Opener holds, just like the intake and session form
// openers.
const Opener Openers[] = {
    {[] { ReportWindows::OpenListReport(ProviderReport); }, ProviderReport, "provider", 450, 300},
    {[] { ReportWindows::OpenListReport(InvoiceReport); }, InvoiceReport, "invoice", 450, 270},
    {[] { ReportWindows::OpenListReport(ClientReport); }, ClientReport, "client", 450, 380},
    {IntakeReport::OpenForm_IntakeReport, Windows::IntakeReport, "intake", 450, 300},
    {SessionReport::OpenForm_SessionReport, Windows::SessionReport, "session", 550, 370},
};

// In both languages, opening a window counts one open window and gives its size and a status of "
// ..."; opening it again brings back the same widget without a second count, and closing brings
// the count to zero.
TEST_F(ReportWindowsTest, EachWindowOpensOnceAndCountsOnce)
{
    for (const bool german : {false, true}) {
        if (german)
            UseGerman();
        for (const Opener& o : Openers) {
            SCOPED_TRACE(o.name);
            QWidget* window = Open(o.open, o.number);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(Windows::OpenCount(), 1);
            EXPECT_EQ(window->size(), QSize(o.width, o.height));
            EXPECT_EQ(driver.Status(0), " ...");
            o.open(); // the open window comes to the front
            EXPECT_EQ(Windows::Find(o.number), window);
            EXPECT_EQ(Windows::OpenCount(), 1);
            // The screenshot names join the opener's name and the language, for example
            // "provider_en" or "session_de".
            driver.Shot(window, QStringLiteral("%1_%2").arg(o.name, german ? "de" : "en"));
            driver.Close();
            EXPECT_EQ(Windows::OpenCount(), 0);
            EXPECT_FALSE(Windows::IsOpen(o.number));
        }
    }
    // No message box was raised by any opening, reopening or closing in either language.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(ReportWindowsTest, ToggleAllKeepsItsStateAcrossOpenings)
{
    Open([] { ReportWindows::OpenListReport(ProviderReport); }, ProviderReport);
    const QStringList boxes{"PostalCheck", "CommunicationCheck", "NotesCheck"};
    // The button alternates on every press, whatever the boxes hold: the first press checks all
    // three though Notes was already checked, the second unchecks all though only Postal had been
    // cleared.
    driver.Check("NotesCheck", true);
    driver.Click("ToggleAllButton");
    for (const QString& box : boxes)
        EXPECT_EQ(driver.Text(box), "1");
    driver.Check("PostalCheck", false);
    driver.Click("ToggleAllButton");
    for (const QString& box : boxes)
        EXPECT_EQ(driver.Text(box), "0");
    // This third press checks them again, so the press due next is an uncheck; the window closes
    // with that flag set.
    driver.Click("ToggleAllButton");
    driver.Close();

    // Opened again: unchecked, and the next press (the flag was on) leaves them unchecked.
    Open([] { ReportWindows::OpenListReport(ProviderReport); }, ProviderReport);
    for (const QString& box : boxes)
        EXPECT_EQ(driver.Text(box), "0");
    driver.Click("ToggleAllButton");
    for (const QString& box : boxes)
        EXPECT_EQ(driver.Text(box), "0");
    driver.Click("ToggleAllButton");
    for (const QString& box : boxes)
        EXPECT_EQ(driver.Text(box), "1");
}

TEST_F(ReportWindowsTest, PrintWritesTheWindowsFileAndOpenOpensItsOwnFile)
{
    AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Berg")));
    // With UseClientNaming set, the client list's file is expected as "Client-Report.PDF" in the
    // output folder.
    settings.UseClientNaming = 1;
    QWidget* clients = Open([] { ReportWindows::OpenListReport(ClientReport); }, ClientReport);
    const QString clientFile = outputFolder + QStringLiteral("/Client-Report.PDF");
    EXPECT_EQ(static_cast<ReportWindows::ReportWindow*>(clients)->ReportFile(), clientFile);
    // The boxes are checked before printing, and the document then carries "Including inactive
    // records" as well as the client's name.
    driver.Click("ToggleAllButton");
    driver.Click("PrintButton");
    EXPECT_EQ(driver.Status(0), " PDF created: " + clientFile);
    const QString text = CheckedPdfText(clientFile);
    EXPECT_TRUE(text.contains("Including inactive records"));
    EXPECT_TRUE(text.contains("Berg"));

    // Another window prints meanwhile; this window's Open still opens its own file.
    WindowDriver other{desktop};
    ReportWindows::OpenListReport(ProviderReport);
    other.Attach(Windows::Find(ProviderReport));
    other.Click("PrintButton"); // no providers
    EXPECT_EQ(other.Status(0), " No records found - no PDF created.");
    // The provider window names its file even though its print wrote none.
    EXPECT_TRUE(static_cast<ReportWindows::ReportWindow*>(other.Window())
                    ->ReportFile()
                    .endsWith("/ProviderReport.PDF"));
    // Back on the client window, Open must hand the desktop this window's own file, not the file
    // of the window that printed last; exactly one file is opened.
    driver.Attach(clients);
    driver.Click("OpenButton");
    ASSERT_EQ(desktop->opened.size(), 1u);
    EXPECT_EQ(desktop->opened[0], clientFile);

    // Open before any print of the provider list: its file is not there.
    other.Click("OpenButton");
    // The missing file is reported in a box as its full path followed by " not found.".
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().text,
              outputFolder + QStringLiteral("/ProviderReport.PDF not found."));
    other.Close();
}

// With no output folder set, a report window names and writes its file in the user's documents
// folder, made when missing; a box names that folder after the print.
TEST_F(ReportWindowsTest, WithoutAnOutputFolderReportsGoToTheDocumentsFolder)
{
    // One client, provider and invoice, so that each of the three list reports has a row and its
    // print writes a file.
    const int64_t anna = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Berg")));
    Seed::Provider(QStringLiteral("Zeta Health")).Add();
    Seed::Invoice(1001, anna).Date(QStringLiteral("2024-03-01")).Add();
    // An empty PDFOutputPath is the case of no output folder; the last check shows that printing
    // does not store the documents folder into it.
    settings.PDFOutputPath = QString();
    for (const bool german : {false, true}) {
        if (german)
            UseGerman();
        for (const Opener& opener : Openers) {
            // Only the three list reports are checked here; the intake and session windows are
            // skipped.
            if (opener.number == Windows::IntakeReport || opener.number == Windows::SessionReport)
                continue;
            SCOPED_TRACE(std::string(opener.name) + (german ? " DE" : " EN"));
            // The documents folder lives for one window and one language, and its name holds a
            // blank.
            const DocumentsFolderInHome documents(QStringLiteral("Praxis Dokumente"));
            auto* window =
                static_cast<ReportWindows::ReportWindow*>(Open(opener.open, opener.number));
            const QString file = window->ReportFile();
            EXPECT_EQ(QFileInfo(file).path(), documents.Path());
            // Cleared so that the single box counted next is the one this print raised.
            desktop->boxes.clear();
            driver.Click("PrintButton");
            EXPECT_EQ(driver.Status(0), " " + Languages::Language("Shared", "PDFCreated") + file);
            CheckedPdfText(file);
            ASSERT_EQ(desktop->boxes.size(), 1u);
            // The box text is the OutputPathNotSet string, a line break, then the documents folder
            // with a trailing slash.
            EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Shared", "OutputPathNotSet") +
                                                  "\n" + documents.Path() + "/");
            driver.Close();
        }
    }
    EXPECT_EQ(settings.PDFOutputPath, QString());
}

TEST_F(ReportWindowsTest, SessionWindowChoicesAndPrint)
{
    settings.UseClientNaming = 0;
    const int64_t type = AddLookup("SET", QStringLiteral("Individual"), 1);
    AddLookup("SET", QStringLiteral("Einzel"), 1, QStringLiteral("DE"));
    const int64_t anna = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Berg")));
    const int64_t kim = AddTherapist(QStringLiteral("Kim"), QStringLiteral("Lee"));
    // Start and end are minutes after midnight: 545 is 9 × 60 + 5, which the document shows as
    // "9:05"; 595 is 9:55.
    AddSession("2024-02-01", 545, 595, type, {{anna, 100}}, {kim});
    Open(SessionReport::OpenForm_SessionReport, Windows::SessionReport);
    auto* clients = driver.Find<QComboBox>("ClientCombo");
    // The first entry is "All", then one entry per client.
    ASSERT_EQ(clients->count(), 2);
    EXPECT_EQ(clients->itemText(0), "All");
    EXPECT_EQ(clients->itemText(1), "Berg, Anna");
    auto* types = driver.Find<QComboBox>("SessionTypeCombo");
    // The German lookup row is left out in English, leaving one type besides the first entry.
    ASSERT_EQ(types->count(), 2); // the English session types only
    EXPECT_EQ(types->itemText(1), "Individual");
    EXPECT_EQ(driver.Find<QComboBox>("TherapistCombo")->itemText(2), "Lee, Kim");
    EXPECT_EQ(driver.Find<QComboBox>("SortCombo")->itemText(1), "Patient name (last, first)");
    EXPECT_EQ(driver.Find<QDateEdit>("FromDatePicker")->date(), QDate(2024, 1, 1));
    EXPECT_EQ(driver.Find<QDateEdit>("ToDatePicker")->date(), QDate(2024, 3, 15));

    // The client is chosen by its record ID, and the document names the chosen patient.
    driver.Select("ClientCombo", anna);
    driver.Click("PrintButton");
    const QString file = outputFolder + QStringLiteral("/SessionReport.PDF");
    EXPECT_EQ(driver.Status(0), " PDF created: " + file);
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("For patient: Berg, Anna"));
    EXPECT_TRUE(text.contains("9:05"));

    // A From date after the To date finds nothing.
    driver.Find<QDateEdit>("FromDatePicker")->setDate(QDate(2024, 3, 16));
    driver.Click("PrintButton");
    EXPECT_EQ(driver.Status(0), " No records found - no PDF created.");
}

TEST_F(ReportWindowsTest, InvoiceWindowPrintsUpToItsDate)
{
    // This test seeds no invoices, so a print up to the default cutoff of 2024-03-15 finds
    // nothing.
    Open([] { ReportWindows::OpenListReport(InvoiceReport); }, InvoiceReport);
    EXPECT_EQ(driver.Find<QDateEdit>("CutoffDatePicker")->date(), QDate(2024, 3, 15));
    driver.Click("PrintButton");
    EXPECT_EQ(driver.Status(0), " No records found - no PDF created.");
}

TEST_F(ReportWindowsTest, IntakeWindowSearchesClearsAndPrints)
{
    QString filter;
    QLineEdit* target = nullptr;
    // The search is replaced by a lambda that records the filter and the ID field it receives,
    // then fills the three fields as a found person would.
    IntakeReport::SetPersonSearch(
        [&](const QString& f, QLineEdit* id, QLineEdit* first, QLineEdit* last) {
            filter = f;
            target = id;
            id->setText(QStringLiteral("1"));
            first->setText(QStringLiteral("Anna"));
            last->setText(QStringLiteral("Berg"));
        });
    AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Berg")));
    Open(IntakeReport::OpenForm_IntakeReport, Windows::IntakeReport);
    driver.Type("LastNameField", QStringLiteral(" Be "));
    driver.Click("SearchButton");
    // The typed " Be " reaches the filter trimmed as "Be"; each criterion gives one "key:value"
    // line in the order id, firstname, lastname, and empty criteria keep their lines.
    EXPECT_EQ(filter, "id:\nfirstname:\nlastname:Be\n");
    EXPECT_EQ(target, driver.Find<QLineEdit>("IDField"));
    driver.Click("PrintButton");
    const QString file = outputFolder + QStringLiteral("/IntakeReport.PDF");
    EXPECT_EQ(driver.Status(0), " PDF created: " + file);
    // The filled ID 1 shows in the document as six digits, "000001".
    EXPECT_TRUE(CheckedPdfText(file).contains("000001"));

    // After Clear, a print shows one "Information" box; it is the only box so far, as no earlier
    // step in this test raised one.
    driver.Click("ClearButton");
    EXPECT_EQ(driver.Text("IDField"), "");
    EXPECT_EQ(driver.Text("LastNameField"), "");
    driver.Click("PrintButton");
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");

    // Enter in a criterion searches too.
    for (const char* field : {"IDField", "LastNameField", "FirstNameField"}) {
        // Each field starts from a cleared form, so the filter holds only the "7" typed into that
        // field.
        driver.Click("ClearButton");
        filter.clear();
        driver.Type(QLatin1String(field), QStringLiteral("7"));
        driver.Key(QLatin1String(field), Qt::Key_Return);
        EXPECT_TRUE(filter.contains(QStringLiteral(":7\n")))
            << field << ": " << filter.toStdString();
    }
    // The search lambda captures filter and target by reference, and both end with this test, so
    // the hook is reset before they go out of scope.
    IntakeReport::SetPersonSearch(nullptr);
}

} // namespace
