// Two copies of the program on one file, each in a process of its own. Both print the same
// prepared invoices, the second clicking Print a few milliseconds after the first: one stores
// them, the other says in plain words that they were printed meanwhile (or finds none to print).
// Or one deletes a prepared invoice while the other is storing them: the delete waits for the
// print, then says the invoice is no longer as shown. Or one prepares the invoices again while
// the other prints them: the preparation never prepares a share the print billed, and says in
// plain words when it stored nothing for that. Never a fault's box; every share is billed once,
// the numbers follow on without a gap.
//
// Each copy is this test program started again on the copy's test, which reads the folder of
// the file and its step from its environment, opens its windows, says it is ready and clicks
// when told to go.

#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing_fixture.h"
#include "support/before_statement.h"
#include "support/racing_copies.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace InvoicingTests {
namespace {

using TestSupport::Joined;
using TestSupport::RaceDatabaseIn;
using TestSupport::ReadyMark;
using TestSupport::Told;

const char* PrintStep = "print";
const char* DeleteStep = "delete";
const char* PrepareStep = "prepare";
const char* WritingMark = "race: writing";
// Invoices enough that a print holds the file for a while: 200 sessions of two clients each.
constexpr int Sessions = 200;
constexpr int Clients = 20;
constexpr int Invoices = 2 * Sessions;

// A copy of the program started on the folder's file for the step, its windows open.
class Copy : public TestSupport::RacingCopy {
public:
    Copy(const QString& folder, const char* step)
        : RacingCopy(QStringLiteral("InvoicePrintRaceCopy.DISABLED_ClickOnGo"), folder, step)
    {
    }
};

class InvoicePrintRace : public InvoicingTest {
protected:
    // The prepared invoices in the test's file, the one each race starts a copy of.
    void SetUp() override
    {
        InvoicingTest::SetUp();
        for (int i = 1; i <= Clients; ++i)
            AddClient(QStringLiteral("Client"), QStringLiteral("Number %1").arg(i), canada);
        // In one transaction: a row at a time, each committed, would take most of the test.
        ExecTestSQL(
            QStringLiteral(
                "begin; with recursive n(i) as (select 0 union all select i + 1 from n where i < "
                "%1) insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID) select "
                "date('2024-01-01', '+' || (i % 70) || ' days'), 600 + i % 5 * 60, 650 + i % 5 "
                "* 60, %2 from n; insert into SessionClients (SessionID, ClientID, FeeCents) "
                "select s.ID, c.ID, 5000 + s.ID + c.k from Sessions s join (select ID, "
                "row_number() over (order by ID) - 1 as k from Clients) c on (c.k in (s.ID % "
                "%3, (s.ID + 1) % %3)); commit")
                .arg(Sessions - 1)
                .arg(therapy)
                .arg(Clients));
        OpenInvoicing();
        ASSERT_EQ(
            Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
            Invoicing::PrepareResult::Prepared);
        ASSERT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), Invoices);
        DBLib::CloseAllDatabases();
        desktop->boxes.clear();
    }

    // A folder of its own with a copy of the file.
    QString RaceFolder(const char* what, int race)
    {
        return TestSupport::RaceFolder(databaseFile, QLatin1String(what), race);
    }

    // Every invoice stored once: the invoices and their distinct numbers, the smallest and the
    // largest, the lines, the shares billed by more than one line, the shares without a number
    // and their distinct numbers, the prepared invoices left.
    QString Stored(const QString& folder)
    {
        UseDatabaseFile(RaceDatabaseIn(folder));
        return QueryTestValue(QStringLiteral(
            "select (select count(*) from InvoiceHeaders) || ',' || (select count(distinct "
            "InvoiceNumber) from InvoiceHeaders) || ',' || (select min(InvoiceNumber) from "
            "InvoiceHeaders) || ',' || (select max(InvoiceNumber) from InvoiceHeaders) || ',' || "
            "(select count(*) from InvoiceDetails) || ',' || (select count(*) from (select 1 from "
            "InvoiceDetails d join InvoiceHeaders h on (h.InvoiceNumber = d.InvoiceNumber) group "
            "by d.SessionID, h.ClientID having count(*) > 1)) || ',' || (select count(*) from "
            "SessionClients where InvoiceNumber is null) || ',' || (select count(distinct "
            "InvoiceNumber) from SessionClients) || ',' || (select count(*) from "
            "TempInvoiceHeaders)"));
    }

    const QString everyInvoiceOnce =
        QStringLiteral("%1,%1,1,%1,%1,0,0,%1,0").arg(QString::number(Invoices));
};

// Many races, the second copy a little later each time, from 0 to 50 ms: every time one copy
// stores the invoices and the other stores nothing and says why in plain words, never in a
// fault's box; every share is billed by exactly one invoice, numbered 1 to 400.
TEST_F(InvoicePrintRace, TwoCopiesPrintingAtOnceStoreTheInvoicesOnce)
{
    constexpr int Races = 20;
    constexpr int MostGapMs = 50;
    const std::vector<QString> saidByTheOther[] = {
        {QStringLiteral(
            "Warning\nThis copy printed nothing: the prepared invoices were printed or prepared "
            "again meanwhile, by a second copy of this program running at the same time (at "
            "another workstation, perhaps). This print has stored nothing.\r\n\r\nPlease look "
            "at the invoices, and prepare them again if needed.")},
        {QStringLiteral("Information\nNo invoices to print.")},
    };
    int meanwhile = 0;
    for (int race = 0; race < Races; ++race) {
        const int gapMs = race * MostGapMs / (Races - 1);
        SCOPED_TRACE("race " + std::to_string(race) + ", the second copy " + std::to_string(gapMs) +
                     " ms later");
        const QString folder = RaceFolder("printing", race);
        Copy copies[] = {{folder, PrintStep}, {folder, PrintStep}};
        for (Copy& copy : copies)
            ASSERT_TRUE(copy.Said(ReadyMark));
        copies[0].Go();
        QThread::msleep(static_cast<unsigned long>(gapMs));
        copies[1].Go();
        const Told told[] = {copies[0].Finish(), copies[1].Finish()};

        ASSERT_NE(told[0].stored, told[1].stored) << "exactly one copy stores the invoices";
        const Told& storing = told[0].stored ? told[0] : told[1];
        const Told& other = told[0].stored ? told[1] : told[0];
        EXPECT_TRUE(storing.boxes.empty()) << Joined(storing.boxes).toStdString();
        EXPECT_TRUE(other.boxes == saidByTheOther[0] || other.boxes == saidByTheOther[1])
            << Joined(other.boxes).toStdString();
        meanwhile += other.boxes == saidByTheOther[0] ? 1 : 0;
        EXPECT_EQ(Stored(folder), everyInvoiceOnce);
    }
    std::printf("Of %d races the second copy found the invoices printed meanwhile in %d, none "
                "to print in the others.\n",
                Races, meanwhile);
}

// A prepared invoice deleted in the review of one copy while the other copy stores the
// invoices: the delete waits until the print has committed, then finds the invoice gone and says
// so in plain words. The print stores every invoice.
TEST_F(InvoicePrintRace, AnInvoiceDeletedWhileASecondCopyPrintsIsToldGone)
{
    constexpr int Races = 6;
    // The question, the invoice gone, and the review read again: none left.
    const std::vector<QString> saidByTheDelete = {
        QStringLiteral("Confirmation request\nDo you want to delete the current invoice (header "
                       "and all details)?"),
        QStringLiteral("Invoice no longer as shown\n") +
            Languages::Language("PrepareInvoices", "NotAsShownNotDeleted"),
        QStringLiteral("Information\nNo invoices to work on - form will close."),
    };
    for (int race = 0; race < Races; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        const QString folder = RaceFolder("deleting", race);
        Copy printing(folder, PrintStep);
        Copy deleting(folder, DeleteStep);
        ASSERT_TRUE(printing.Said(ReadyMark));
        ASSERT_TRUE(deleting.Said(ReadyMark));
        printing.Go();
        ASSERT_TRUE(printing.Said(WritingMark));
        deleting.Go();
        const Told printed = printing.Finish();
        const Told deleted = deleting.Finish();

        EXPECT_TRUE(printed.stored);
        EXPECT_TRUE(printed.boxes.empty()) << Joined(printed.boxes).toStdString();
        EXPECT_FALSE(deleted.stored);
        EXPECT_EQ(deleted.boxes, saidByTheDelete) << Joined(deleted.boxes).toStdString();
        EXPECT_EQ(Stored(folder), everyInvoiceOnce);
    }
}

// One copy prints the prepared invoices while the other, a little later each time (0 to 50
// ms), prepares again and answers Yes to the question: the preparation reads the sessions before
// it writes, so the print may bill them in between. Every time each share is billed once at
// most and no prepared invoice bills a share an invoice bills: the preparation either stored
// nothing and said so in plain words, or prepared what the print left (the sessions added since
// the invoices were prepared), or came first, and the print then printed its invoices or said
// that it stored nothing.
TEST_F(InvoicePrintRace, APreparationWhileASecondCopyPrintsPreparesNoShareItBilled)
{
    constexpr int Races = 14;
    constexpr int MostGapMs = 50;
    constexpr int Added = 10;
    for (int i = 0; i < Added; ++i)
        AddSession(QStringLiteral("2024-03-14"), 600 + 60 * i, 650 + 60 * i,
                   {{LastID(QStringLiteral("Clients")) - i, 6000}});
    const QString question = QStringLiteral(
        "Confirmation request\nIf there are already any prepared unprinted invoices, they will "
        "now be overwritten. Continue?");
    const QString printedMeanwhile = QStringLiteral(
        "Warning\nThis copy prepared nothing: a second copy of this program running at the same "
        "time (at another workstation, perhaps) printed invoices or changed sessions meanwhile. "
        "This preparation has stored nothing and replaced no prepared invoice.\r\n\r\nPlease "
        "prepare the invoices again.");
    const QString preparedMeanwhile =
        QStringLiteral("Warning\n") + Languages::Language("Invoicing", "ChangedMeanwhile");
    // The invoices, the shares billed by more than one line, the shares with a number, the
    // prepared invoices and the lines of them whose share an invoice bills.
    const QString printed = QStringLiteral("%1,0,%1,0,0").arg(Invoices);
    const QString printedThenPrepared = QStringLiteral("%1,0,%1,%2,0").arg(Invoices).arg(Added);
    // The preparation came first: the print read its invoices, or found the ones it had read
    // replaced and stored nothing.
    const QString preparedThenPrinted = QStringLiteral("%1,0,%1,0,0").arg(Invoices + Added);
    const QString preparedFirst = QStringLiteral("0,0,0,%1,0").arg(Invoices + Added);
    int refused = 0, after = 0, before = 0;
    for (int race = 0; race < Races; ++race) {
        const int gapMs = race * MostGapMs / (Races - 1);
        SCOPED_TRACE("race " + std::to_string(race) + ", the preparation " + std::to_string(gapMs) +
                     " ms later");
        const QString folder = RaceFolder("preparing", race);
        Copy printing(folder, PrintStep);
        Copy preparing(folder, PrepareStep);
        ASSERT_TRUE(printing.Said(ReadyMark));
        ASSERT_TRUE(preparing.Said(ReadyMark));
        printing.Go();
        QThread::msleep(static_cast<unsigned long>(gapMs));
        preparing.Go();
        const Told print = printing.Finish();
        const Told preparation = preparing.Finish();

        UseDatabaseFile(RaceDatabaseIn(folder));
        const QString stored = QueryTestValue(QStringLiteral(
            "select (select count(*) from InvoiceHeaders) || ',' || (select count(*) from "
            "(select 1 from InvoiceDetails d join InvoiceHeaders h on (h.InvoiceNumber = "
            "d.InvoiceNumber) group by d.SessionID, h.ClientID having count(*) > 1)) || ',' || "
            "(select count(*) from SessionClients where InvoiceNumber is not null) || ',' || "
            "(select count(*) from TempInvoiceHeaders) || ',' || (select count(*) from "
            "TempInvoiceDetails t join TempInvoiceHeaders th on (th.ID = t.InvoiceID) where "
            "exists (select 1 from InvoiceDetails d join InvoiceHeaders h on (h.InvoiceNumber = "
            "d.InvoiceNumber) where d.SessionID = t.SessionID and h.ClientID = th.ClientID))"));
        if (preparation.boxes.size() > 1) {
            ++refused;
            EXPECT_EQ(preparation.boxes, (std::vector<QString>{question, printedMeanwhile}))
                << Joined(preparation.boxes).toStdString();
            EXPECT_TRUE(print.stored);
            EXPECT_TRUE(print.boxes.empty()) << Joined(print.boxes).toStdString();
            EXPECT_EQ(stored, printed);
            continue;
        }
        EXPECT_EQ(preparation.boxes, std::vector<QString>{question})
            << Joined(preparation.boxes).toStdString();
        if (print.stored) {
            EXPECT_TRUE(print.boxes.empty()) << Joined(print.boxes).toStdString();
            EXPECT_TRUE(stored == printedThenPrepared || stored == preparedThenPrinted)
                << stored.toStdString();
            ++(stored == printedThenPrepared ? after : before);
        } else {
            ++before;
            EXPECT_EQ(print.boxes, std::vector<QString>{preparedMeanwhile})
                << Joined(print.boxes).toStdString();
            EXPECT_EQ(stored, preparedFirst);
        }
    }
    std::printf("Of %d races the preparation stored nothing in %d, as the print billed its "
                "shares meanwhile; it prepared after the print in %d, before it in %d.\n",
                Races, refused, after, before);
}

// A copy of the program: the invoicing window on the file of its folder, and for a delete the
// review with its first invoice selected; Print, Prepare (its question answered Yes) or Delete
// clicked when the test says go. No file of its own, so it starts quickly.
class InvoicePrintRaceCopy : public TestSupport::ProgramTest {};

TEST_F(InvoicePrintRaceCopy, DISABLED_ClickOnGo)
{
    const QString folder = qEnvironmentVariable(TestSupport::RaceFolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    const QString step = qEnvironmentVariable(TestSupport::RaceStepVariable);
    const bool printing = step == QLatin1String(PrintStep);
    const bool preparing = step == QLatin1String(PrepareStep);
    UseDatabaseFile(RaceDatabaseIn(folder));
    settings.PDFOutputPath = TestSupport::RaceOutputIn(folder);
    desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    Invoicing::OpenForm_Invoicing();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
    if (preparing) {
        window.Answer(Platform::Answer::Yes);
    } else if (!printing) {
        PrepareInvoices::OpenForm_PrepareInvoices();
        ASSERT_NE(window.AttachWindow(Windows::PrepareInvoices), nullptr);
        auto* headers = window.Find<QTreeWidget>(QStringLiteral("HeaderList"));
        ASSERT_NE(headers, nullptr);
        headers->setCurrentItem(headers->topLevelItem(0));
        window.Answer(Platform::Answer::Yes);
    }
    ASSERT_TRUE(window.BoxTexts().empty());
    TestSupport::EndAtTheFirstInvoicePdf(*desktop);
    // Said as the print marks the first session invoiced, inside its transaction.
    const TestSupport::BeforeStatement writing(
        QStringLiteral("update Sessions set InvoiceDate = ? where ID = ?"),
        [] { TestSupport::SayMark(WritingMark); });

    TestSupport::SayMark(ReadyMark);
    ASSERT_TRUE(TestSupport::AwaitGo());
    window.Click(printing    ? QStringLiteral("PrintButton")
                 : preparing ? QStringLiteral("PrepareButton")
                             : QStringLiteral("DeleteHeaderButton"));
    TestSupport::TellBoxes(*desktop, false);
    PrepareInvoices::CloseForm();
    Invoicing::CloseForm();
    QApplication::processEvents();
}

} // namespace
} // namespace InvoicingTests
