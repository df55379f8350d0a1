/*
 * Fixture for tests of invoices prepared in the invoicing window beside the main window. SetUp
 * seeds Canada, CAD, two session types, the clients Anna and Ben at a fee of 7000, the therapist
 * Tom, and Anna's 50-minute session of 1 March at 9000, and it points the PDF output at a fresh
 * folder. Prepare opens the invoicing window, prepares up to 15 March and closes the review. It
 * must run before Print, which clicks through the invoicing driver that Prepare attached. Stored,
 * StoredClients and PrintedInvoice read back the session row, its client links and the written
 * PDF, while Told matches boxes against the language texts.
 */
#pragma once

// A practice with invoices prepared and printed through the invoicing window, beside the main
// window: Anna's session of 1 March, the clients Anna and Ben, a second session type.

#include "mainwin_fixture.h"

#include "foundation/languages.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "support/pdf_check.h"

#include <QDir>

namespace MainWindowTesting {

using TestSupport::CountRows;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

class PreparedSessionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        testUser = "tom";
        folder = TestSupport::MakeFolder(QStringLiteral("invoices"));
        settings.PDFOutputPath = folder + QLatin1Char('/');
        settings.TaxRate = 1900;
        settings.TaxName = QStringLiteral("HST");
        const int64_t canada = Seed::Lookup("COU", "Canada").Add();
        Seed::Lookup("CUR", "CAD").Add();
        type = Seed::SessionType("Individual").Order(1).Add();
        couple = Seed::SessionType("Couple").Order(2).Add();
        const auto client = [canada](const char* first, const char* last) {
            return Seed::Client(first, last)
                .Address("12 Elm Street", "Halifax", "NS", "B3K 5X5")
                .Country(canada)
                .Fee1(7000)
                .Add();
        };
        anna = client("Anna", "Berg");
        ben = client("Ben", "Cole");
        tom = Seed::Therapist("Tom", "Grau").Add();
        session = Seed::Session("2024-03-01", 10 * 60, 10 * 60 + 50, type)
                      .Client(anna, 9000)
                      .Therapist(tom)
                      .Notes("first")
                      .Add();
    }
    void TearDown() override
    {
        // Four Discard answers are queued so that closing windows with unsaved changes does not
        // wait for a user. They are cleared afterwards so none is left over for the base teardown.
        desktop->answers.assign(4, Platform::Answer::Discard);
        // Every top-level widget except the main window is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != Main::Ui().window)
                w->close();
        // Lets the close events and the questions they raise run before the answers are cleared.
        Process();
        desktop->answers.clear();
        MainWindowTest::TearDown();
    }

    // Prepares every session up to today in the invoicing window, and closes the review.
    void Prepare()
    {
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
        invoicing.SetDate("PrepareDate", QDate(2024, 3, 15));
        invoicing.Click("PrepareButton");
        ASSERT_NE(Windows::Find(Windows::PrepareInvoices), nullptr);
        PrepareInvoices::CloseForm();
        Process();
        // At least one detail row shows that the prepare billed a session.
        ASSERT_GT(CountRows("TempInvoiceDetails"), 0);
    }
    void Print() { invoicing.Click("PrintButton"); }

    void Click(const char* button)
    {
        // Clicks a button found through the fixture's own Find, unlike Print, which clicks through
        // the invoicing driver.
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        Process();
    }
    bool Told(const char* group, const char* key) const
    {
        // Only the text before the first '%' is compared, so placeholders filled with dates or
        // names do not stop a match. For a text "Changed: %1", any box starting with "Changed: "
        // counts.
        const QString start = Languages::Language(group, key).section(QLatin1Char('%'), 0, 0);
        for (const auto& box : desktop->boxes)
            if (box.text.startsWith(start))
                return true;
        return false;
    }
    QString Stored(const char* column) const
    {
        // The column name goes into the SQL as given, and the row read is that of the session
        // seeded in SetUp.
        return QueryTestValue(
            QStringLiteral("select %1 from Sessions where ID = %2").arg(column).arg(session));
    }
    QString StoredClients() const
    {
        // Each client link is rendered as "clientID:fee" and the links are joined with commas, so
        // Anna's link reads "<anna>:9000".
        return QueryTestValue(QStringLiteral("select group_concat(ClientID || ':' || FeeCents) "
                                             "from SessionClients where SessionID = %1")
                                  .arg(session));
    }
    // The text of the one invoice PDF the print wrote.
    QString PrintedInvoice() const
    {
        // When not exactly one PDF was written, the count comes back as text such as "0 PDFs", so
        // a caller's contains-check fails and shows the count.
        const QStringList written = QDir(folder).entryList({"*.PDF"}, QDir::Files);
        if (written.size() != 1)
            return QStringLiteral("%1 PDFs").arg(written.size());
        return TestSupport::CheckedPdfText(folder + QLatin1Char('/') + written.front());
    }

    QString folder;
    int64_t type = 0, couple = 0, anna = 0, ben = 0, tom = 0, session = 0;
    TestSupport::WindowDriver invoicing{desktop};
};

} // namespace MainWindowTesting
