// Two copies of the program on one file, each in a process of its own. A session of Anna and
// Ben: Anna's share printed on invoice 1, Ben's prepared. One copy asks to reset the session's
// invoice date, naming invoice 1; while its question waits the other prints Ben's share, and
// then the question is answered Yes, the print holding the file or just done. The reset writes
// nothing, since its question did not name Ben's invoice, and says so in plain words; each share
// is billed once.
//
// Each copy is this test program started again on the copy's test (support/racing_copies.h).

#include "prepared_sessions_fixture.h"

#include "foundation/billed_shares.h"
#include "foundation/lib_db.h"
#include "support/before_statement.h"
#include "support/racing_copies.h"

#include <QTabWidget>
#include <QThread>

#include <set>
#include <string>
#include <vector>

namespace MainWindowTesting {
namespace {

const char* CopyTest = "ResetRaceCopy.DISABLED_ClickOnGo";
const char* PrintStep = "print";
const char* ResetStep = "reset";
const char* WritingMark = "race: writing";
// How long the print holds the file after it says it writes: the answers of the first races come
// meanwhile, those of the others after it committed.
constexpr unsigned long PrintHoldsMs = 50;

class ResetRace : public PreparedSessionsTest {
protected:
    // Anna's share printed on 1, Ben's prepared for the next day: the file each race copies.
    void SetUp() override
    {
        PreparedSessionsTest::SetUp();
        ExecTestSQL(QStringLiteral("insert into SessionClients (SessionID, ClientID, FeeCents) "
                                   "values (%1, %2, 16000)")
                        .arg(session)
                        .arg(ben));
        Prepare();
        ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Date = '2024-03-16' where "
                                   "ClientID = %1")
                        .arg(ben));
        Print();
        ASSERT_EQ(CountRows("InvoiceHeaders"), 1);
        ASSERT_EQ(CountRows("TempInvoiceHeaders"), 1);
        invoicing.Close();
        Process();
        DBLib::CloseAllDatabases();
        desktop->boxes.clear();
    }

    // How the race's file bills the session: each share with the invoice that bills it, how
    // many invoice lines bill each, the sessions with a share open, the invoices still prepared.
    QString Billed(const QString& folder)
    {
        UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
        DBLib::UnitOfWork work({QStringLiteral("Tests"), QStringLiteral("Billed")});
        if (!work.Open())
            return QStringLiteral("unread");
        QStringList billed;
        for (const BilledShares::Share& share : BilledShares::SharesOf(work.Connection(), session)
                                                    .value_or(std::vector<BilledShares::Share>{}))
            billed << share.client + (share.billed
                                          ? QStringLiteral(" by %1").arg(share.invoiceNumber)
                                          : QStringLiteral(" open"));
        const size_t open = BilledShares::SessionsWithOpenShares(work.Connection(), "2024-03-17")
                                .value_or(std::set<int64_t>{-1})
                                .size();
        return billed.join(QStringLiteral(", ")) + QStringLiteral("; lines ") +
               QueryTestValue("select group_concat(n) from (select count(*) as n from "
                              "InvoiceDetails d join InvoiceHeaders h on (h.InvoiceNumber = "
                              "d.InvoiceNumber) group by d.SessionID, h.ClientID order by "
                              "h.ClientID)") +
               QStringLiteral("; %1 open; %2 prepared")
                   .arg(open)
                   .arg(CountRows("TempInvoiceHeaders"));
    }
};

// Many races, the answer a little later each time, from 0 to 90 ms after the print began to
// write: while the print holds the file the reset's write waits for it, then finds Ben's share
// printed; after, it finds it at once. Every time the reset writes nothing and says why in plain
// words, never in a fault's box, and the print stores Ben's invoice.
TEST_F(ResetRace, AShareThatASecondCopyPrintsWhileTheQuestionWaitsIsNotBilledAgain)
{
    constexpr int Races = 10;
    constexpr int MostGapMs = 90;
    const std::vector<QString> saidByTheReset = {
        QStringLiteral("Confirmation request\nDo you want to reset the invoice date for the "
                       "current session?\r\n\r\nThese fees of it were printed on these invoices. "
                       "After the reset they are prepared again, and billed a second time when "
                       "printed:\r\n\r\nInvoice 1: Anna Berg, 90.00"),
        QStringLiteral("Warning\n") + Languages::Language("Main", "ResetNotAsAsked"),
    };
    for (int race = 0; race < Races; ++race) {
        const int gapMs = race * MostGapMs / (Races - 1);
        SCOPED_TRACE("race " + std::to_string(race) + ", the answer " + std::to_string(gapMs) +
                     " ms after the print began to write");
        const QString folder = TestSupport::RaceFolder(databaseFile, "resetting", race);
        TestSupport::RacingCopy printing(QLatin1String(CopyTest), folder, PrintStep);
        TestSupport::RacingCopy resetting(QLatin1String(CopyTest), folder, ResetStep);
        ASSERT_TRUE(printing.Said(TestSupport::ReadyMark));
        // Said once the question has been answered, before the reset writes.
        ASSERT_TRUE(resetting.Said(TestSupport::ReadyMark));
        printing.Go();
        ASSERT_TRUE(printing.Said(WritingMark));
        QThread::msleep(static_cast<unsigned long>(gapMs));
        resetting.Go();
        const TestSupport::Told printed = printing.Finish();
        const TestSupport::Told reset = resetting.Finish();

        EXPECT_TRUE(printed.stored);
        EXPECT_TRUE(printed.boxes.empty()) << TestSupport::Joined(printed.boxes).toStdString();
        EXPECT_FALSE(reset.stored);
        EXPECT_EQ(reset.boxes, saidByTheReset) << TestSupport::Joined(reset.boxes).toStdString();
        EXPECT_EQ(Billed(folder), "Anna Berg by 1, Ben Cole by 2; lines 1,1; 0 open; 0 prepared");
    }
}

// A copy of the program on the file of its folder, on the next day: the invoicing window,
// printing when the test says go, or the main window's list, whose right double click on the
// session asks to reset its invoice date; the question answered Yes, the reset waits for go
// before it writes. No file of its own.
class ResetRaceCopy : public MainWindowTest {};

TEST_F(ResetRaceCopy, DISABLED_ClickOnGo)
{
    const QString folder = qEnvironmentVariable(TestSupport::RaceFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    UseDatabaseFile(TestSupport::RaceDatabaseIn(folder));
    settings.PDFOutputPath = TestSupport::RaceOutputIn(folder);
    desktop->clock = QDateTime(QDate(2024, 3, 16), QTime(10, 0));
    testUser = "tom";
    if (qEnvironmentVariable(TestSupport::RaceStepVariable) == QLatin1String(PrintStep)) {
        Invoicing::OpenForm_Invoicing();
        TestSupport::WindowDriver window{desktop};
        ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
        TestSupport::EndAtTheFirstInvoicePdf(*desktop);
        // Said as the print marks the session invoiced, inside its transaction, which then
        // holds the file a while.
        const TestSupport::BeforeStatement writing(
            QStringLiteral("update Sessions set InvoiceDate = ? where ID = ?"), [] {
                TestSupport::SayMark(WritingMark);
                QThread::msleep(PrintHoldsMs);
            });
        TestSupport::SayMark(TestSupport::ReadyMark);
        ASSERT_TRUE(TestSupport::AwaitGo());
        window.Click(QStringLiteral("PrintButton"));
        TestSupport::TellBoxes(*desktop, false);
        Invoicing::CloseForm();
        Process();
        return;
    }
    OpenMainWindow();
    Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
    Process();
    SelectListRow(0);
    desktop->answers = {Platform::Answer::Yes};
    const TestSupport::BeforeStatement write(QStringLiteral("begin immediate transaction"), [] {
        TestSupport::SayMark(TestSupport::ReadyMark);
        TestSupport::AwaitGo();
    });
    QTreeView* list = Main::Ui().SessionList;
    QTest::mouseDClick(list->viewport(), Qt::RightButton, {},
                       list->visualRect(Main::Ui().SessionModel->index(0, 0)).center());
    EXPECT_TRUE(write.Looked());
    TestSupport::TellBoxes(*desktop, false);
}

} // namespace
} // namespace MainWindowTesting
