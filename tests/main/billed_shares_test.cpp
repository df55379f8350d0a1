// A session of several clients is billed share by share: a share left out of a print stays
// billable for the next preparation, a share printed is never billed again, and the reset of a
// session's invoice date makes every share billable again.
#include "prepared_sessions_fixture.h"

#include <QDateEdit>
#include <QTreeWidget>

namespace MainWindowTesting {
namespace {

class BilledSharesTest : public PreparedSessionsTest {
protected:
    void SetUp() override
    {
        PreparedSessionsTest::SetUp();
        AddToSession(ben, 16000);
    }

    void AddToSession(int64_t client, int64_t feeCents)
    {
        ExecTestSQL(QStringLiteral("insert into SessionClients (SessionID, ClientID, FeeCents) "
                                   "values (%1, %2, %3)")
                        .arg(session)
                        .arg(client)
                        .arg(feeCents));
    }
    // Prepares every session up to the day on the clock and leaves the review open.
    void PrepareForReview()
    {
        Invoicing::OpenForm_Invoicing();
        ASSERT_NE(invoicing.AttachWindow(Windows::Invoicing), nullptr);
        invoicing.SetDate("PrepareDate", Platform::Today());
        invoicing.Click("PrepareButton");
        ASSERT_NE(review.AttachWindow(Windows::PrepareInvoices), nullptr);
    }
    void SelectInvoiceOf(const QString& client)
    {
        auto* headers = review.Find<QTreeWidget>("HeaderList");
        const QList<QTreeWidgetItem*> rows = headers->findItems(client, Qt::MatchExactly, 1);
        ASSERT_EQ(rows.size(), 1) << client.toStdString();
        headers->setCurrentItem(rows.front());
    }
    void CloseReview()
    {
        PrepareInvoices::CloseForm();
        Process();
    }
    void PrintUpTo(const QDate& day)
    {
        invoicing.SetDate("PrintDate", day);
        Print();
    }
    void DateInvoiceOf(int64_t client, const char* date)
    {
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Date = '%1' where ClientID = %2")
                        .arg(QLatin1String(date))
                        .arg(client));
    }
    void MoveClockTo(const QDate& day) { desktop->clock = QDateTime(day, QTime(10, 0)); }
    // How many stored invoices bill the client's share of the session.
    int Invoices(int64_t client) const
    {
        return QueryTestValue(QStringLiteral("select count(*) from InvoiceDetails d join "
                                             "InvoiceHeaders h on (h.InvoiceNumber = "
                                             "d.InvoiceNumber) where d.SessionID = %1 and "
                                             "h.ClientID = %2")
                                  .arg(session)
                                  .arg(client))
            .toInt();
    }
    // The invoice the file records as billing the client's share, empty while it has none.
    QString ShareInvoice(int64_t client) const
    {
        return QueryTestValue(QStringLiteral("select ifnull(InvoiceNumber, '') from "
                                             "SessionClients where SessionID = %1 and ClientID "
                                             "= %2")
                                  .arg(session)
                                  .arg(client));
    }
    QString PreparedClients() const
    {
        return QueryTestValue("select group_concat(ClientID) from (select ClientID from "
                              "TempInvoiceHeaders order by ClientID)");
    }
    QString InvoiceText(int64_t number) const
    {
        return TestSupport::CheckedPdfText(folder + QStringLiteral("/Invoice_%1.PDF").arg(number));
    }
    // A preparation that finds nothing left to bill.
    void ExpectNothingLeftToBill()
    {
        desktop->boxes.clear();
        desktop->answers = {Platform::Answer::Yes};
        invoicing.Click("PrepareButton");
        EXPECT_TRUE(Told("Invoicing", "NoSessionsFound"));
        EXPECT_EQ(CountRows("TempInvoiceHeaders"), 0);
    }

    // Anna's share printed, Ben's left out of the print.
    void PrintAnnaAlone()
    {
        PrepareForReview();
        SelectInvoiceOf(QStringLiteral("Ben Cole"));
        review.Answer(Platform::Answer::Yes);
        review.Click("DeleteHeaderButton");
        CloseReview();
        Print();
        ASSERT_EQ(ShareInvoice(anna), "1");
        ASSERT_EQ(ShareInvoice(ben), "");
    }
    // The client's share printed by a program that writes no share's number: the invoice and
    // its line are stored, the session marked invoiced.
    void PrintedElsewhere(int64_t number, int64_t client)
    {
        Seed::Invoice(number, client)
            .Detail(session, QStringLiteral("2024-03-01"), type, QStringLiteral("Individual"), 50,
                    16000)
            .Add();
        ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '2024-03-20' where ID = %1")
                        .arg(session));
    }

    TestSupport::WindowDriver review{desktop};
    TestSupport::WindowDriver editor{desktop};
};

// Road one: the second client's invoice is deleted in the review and the first printed. The
// session is invoiced, yet the next preparation bills the second client, once.
TEST_F(BilledSharesTest, AShareDeletedFromTheReviewIsBilledByTheNextPreparation)
{
    OpenMainWindow();
    PrepareForReview();
    SelectInvoiceOf(QStringLiteral("Ben Cole"));
    review.Answer(Platform::Answer::Yes);
    review.Click("DeleteHeaderButton");
    CloseReview();
    Print();
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 0);
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-15");
    EXPECT_EQ(ShareInvoice(anna), "1");
    EXPECT_EQ(ShareInvoice(ben), "");

    desktop->boxes.clear();
    Prepare();
    EXPECT_FALSE(Told("Invoicing", "NoSessionsFound"));
    EXPECT_EQ(PreparedClients(), QString::number(ben));
    EXPECT_EQ(QueryTestValue("select FeeCents from TempInvoiceDetails"), "16000");
    EXPECT_EQ(QueryTestValue("select MultipleClients from TempInvoiceHeaders"), "1");
    Print();
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(ShareInvoice(ben), "2");
    const QString invoice = InvoiceText(2);
    EXPECT_TRUE(invoice.contains("Ben")) << invoice.toStdString();
    EXPECT_TRUE(invoice.contains("160.00")) << invoice.toStdString();
    ExpectNothingLeftToBill();
}

// Road two: the first client's invoice is dated earlier in the header editor and printed up to
// that day; preparing again, confirmed, gives up the waiting invoice and prepares it anew.
TEST_F(BilledSharesTest, AShareStillWaitingWhenPreparedAgainIsPreparedAnew)
{
    OpenMainWindow();
    PrepareForReview();
    SelectInvoiceOf(QStringLiteral("Anna Berg"));
    review.Click("ModifyHeaderButton");
    ASSERT_NE(editor.AttachTopLevel(QStringLiteral("HeaderEditorWindow")), nullptr);
    editor.Find<QDateEdit>("InvoiceDate")->setDate(QDate(2024, 3, 14));
    editor.Click("SaveButton");
    CloseReview();
    PrintUpTo(QDate(2024, 3, 14));
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(PreparedClients(), QString::number(ben));

    desktop->answers = {Platform::Answer::Yes};
    Prepare();
    EXPECT_TRUE(Told("Invoicing", "PrePrepWarning"));
    EXPECT_EQ(PreparedClients(), QString::number(ben));
    PrintUpTo(QDate(2024, 3, 15));
    EXPECT_EQ(Invoices(anna), 1);
    EXPECT_EQ(Invoices(ben), 1);
    ExpectNothingLeftToBill();
}

// Road three: both printed, the session's invoice date reset from the session list, prepared
// again and printed on two days. The second print bills its client again, as the reset asked.
TEST_F(BilledSharesTest, AfterTheResetEveryShareIsBilledAgainOnWhateverDay)
{
    OpenMainWindow();
    Prepare();
    Print();
    ASSERT_EQ(Invoices(anna), 1);
    ASSERT_EQ(Invoices(ben), 1);

    Process();
    SelectListRow(0);
    desktop->answers = {Platform::Answer::Yes};
    QTreeView* list = Main::Ui().SessionList;
    const QRect row = list->visualRect(Main::Ui().SessionModel->index(0, 0));
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {}, row.center());
    EXPECT_TRUE(Told("Main", "InvoiceDateCleared"));
    EXPECT_EQ(Stored("InvoiceDate"), "");
    EXPECT_EQ(ShareInvoice(anna), "");
    EXPECT_EQ(ShareInvoice(ben), "");

    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(anna).arg(ben));
    DateInvoiceOf(ben, "2024-03-16");
    PrintUpTo(QDate(2024, 3, 15));
    MoveClockTo(QDate(2024, 3, 16));
    desktop->boxes.clear();
    PrintUpTo(QDate(2024, 3, 16));
    EXPECT_FALSE(Told("Invoicing", "SessionsChanged"));
    EXPECT_EQ(Invoices(anna), 2);
    EXPECT_EQ(Invoices(ben), 2);
    EXPECT_EQ(ShareInvoice(anna), "3");
    EXPECT_EQ(ShareInvoice(ben), "4");
    ExpectNothingLeftToBill();
}

// Three clients printed on three days, preparing again between them: each is billed once.
TEST_F(BilledSharesTest, ThreeClientsPrintedOnThreeDaysAreEachBilledOnce)
{
    const int64_t carl = Seed::Client("Carl", "Dorn")
                             .Address("3 Oak Road", "Halifax", "NS", "B3K 1A1")
                             .Country(Seed::Lookup("COU", "Nova Land").Add())
                             .Add();
    AddToSession(carl, 7500);
    OpenMainWindow();
    Prepare();
    DateInvoiceOf(ben, "2024-03-16");
    DateInvoiceOf(carl, "2024-03-17");
    PrintUpTo(QDate(2024, 3, 15));

    MoveClockTo(QDate(2024, 3, 16));
    desktop->answers = {Platform::Answer::Yes};
    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(ben).arg(carl));
    DateInvoiceOf(carl, "2024-03-17");
    PrintUpTo(QDate(2024, 3, 16));

    MoveClockTo(QDate(2024, 3, 17));
    PrintUpTo(QDate(2024, 3, 17));
    EXPECT_FALSE(Told("Invoicing", "SessionsChanged"));
    for (const int64_t client : {anna, ben, carl})
        EXPECT_EQ(Invoices(client), 1) << client;
    EXPECT_EQ(ShareInvoice(anna), "1");
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(ShareInvoice(carl), "3");
    EXPECT_EQ(Stored("InvoiceDate"), "2024-03-17");
    ExpectNothingLeftToBill();
}

// A program that writes no share's number printed the open share: this one takes that
// invoice's number for it, at the next preparation or inside the print of a line prepared
// before, and never bills it again.
TEST_F(BilledSharesTest, AShareAnotherProgramPrintedIsNotBilledAgain)
{
    OpenMainWindow();
    PrintAnnaAlone();
    PrintedElsewhere(2, ben);
    ExpectNothingLeftToBill();
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(Invoices(ben), 1);
}

TEST_F(BilledSharesTest, AShareAnotherProgramPrintedAfterItWasPreparedIsNotPrinted)
{
    OpenMainWindow();
    PrintAnnaAlone();
    Prepare();
    ASSERT_EQ(PreparedClients(), QString::number(ben));
    PrintedElsewhere(2, ben);
    desktop->boxes.clear();
    Print();
    EXPECT_TRUE(Told("Invoicing", "SessionsChanged"));
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(QueryTestValue("select max(InvoiceNumber) from InvoiceHeaders"), "2");
    ExpectNothingLeftToBill();
    EXPECT_EQ(ShareInvoice(ben), "2");
}

// Such a program's reset clears the session's invoice date and leaves the shares' numbers:
// every share is billable again, as after this program's own reset.
TEST_F(BilledSharesTest, AResetThatLeavesTheNumbersMakesEveryShareBillable)
{
    OpenMainWindow();
    Prepare();
    Print();
    ASSERT_EQ(ShareInvoice(ben), "2");
    ExecTestSQL(QStringLiteral("update Sessions set InvoiceDate = '' where ID = %1").arg(session));
    Prepare();
    EXPECT_EQ(PreparedClients(), QStringLiteral("%1,%2").arg(anna).arg(ben));
    Print();
    EXPECT_EQ(Invoices(anna), 2);
    EXPECT_EQ(Invoices(ben), 2);
    EXPECT_EQ(ShareInvoice(anna), "3");
    EXPECT_EQ(ShareInvoice(ben), "4");
    ExpectNothingLeftToBill();
}

// A number that names no stored invoice billing the share counts as none: the share is prepared
// and printed once.
TEST_F(BilledSharesTest, AShareWhoseNumberBillsNothingIsBilled)
{
    OpenMainWindow();
    PrintAnnaAlone();
    // Text, a number no invoice has, a negative one, and Anna's invoice, which bills not Ben.
    for (const char* damaged : {"'1x'", "99", "-1", "1"}) {
        SCOPED_TRACE(damaged);
        ExecTestSQL(QStringLiteral("update SessionClients set InvoiceNumber = %1 where "
                                   "SessionID = %2 and ClientID = %3")
                        .arg(QLatin1String(damaged))
                        .arg(session)
                        .arg(ben));
        desktop->answers = {Platform::Answer::Yes};
        Prepare();
        EXPECT_EQ(PreparedClients(), QString::number(ben));
    }
    Print();
    EXPECT_EQ(Invoices(ben), 1);
    EXPECT_EQ(ShareInvoice(ben), "2");
    EXPECT_EQ(ShareInvoice(anna), "1");
    ExpectNothingLeftToBill();
}

} // namespace
} // namespace MainWindowTesting
