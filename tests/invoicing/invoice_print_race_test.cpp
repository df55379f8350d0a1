// Two copies of the program on one file, each in a process of its own. Both print the same
// prepared invoices, the second clicking Print a few milliseconds after the first: one stores
// them, the other says in plain words that they were printed meanwhile (or finds none to print).
// Or one deletes a prepared invoice while the other is storing them: the delete waits for the
// print, then says the invoice is no longer as shown. Never a fault's box; every share is billed
// once, the numbers follow on without a gap.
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
#include "support/sync_log.h"
#include "support/window_driver.h"
#include "support/write_kill.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace InvoicingTests {
namespace {

const char* FolderVariable = "TANDREVO_RACE_FOLDER";
const char* StepVariable = "TANDREVO_RACE_STEP";
const char* PrintStep = "print";
const char* DeleteStep = "delete";
const char* ReadyMark = "race: ready";
const char* WritingMark = "race: writing";
const char* StoredMark = "race: stored";
const char* BoxMark = "race: box ";
// Invoices enough that a print holds the file for a while: 200 sessions of two clients each.
constexpr int Sessions = 200;
constexpr int Clients = 20;
constexpr int Invoices = 2 * Sessions;

QString DatabaseIn(const QString& folder)
{
    return folder + QStringLiteral("/Tandrevo.DB3");
}

QString OutputIn(const QString& folder)
{
    return folder + QStringLiteral("/out/");
}

// What a copy said: each box its desktop showed, and whether its print reached the PDFs.
struct Told {
    std::vector<QString> boxes; // title, a line feed, text
    bool stored = false;
};

// A copy of the program started on the folder's file for the step, its windows open.
class Copy {
public:
    Copy(const QString& folder, const char* step)
        : process_(
              TestSupport::StartChildTest(QStringLiteral("InvoicePrintRaceCopy.DISABLED_ClickOnGo"),
                                          {{QLatin1String(FolderVariable), folder},
                                           {QLatin1String(StepVariable), QLatin1String(step)}}))
    {
    }

    // A copy a failed test left waiting ends with it.
    ~Copy()
    {
        if (process_->state() != QProcess::NotRunning) {
            process_->kill();
            process_->waitForFinished();
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    // Waits until the copy has said the mark; false when it ended first.
    bool Said(const char* mark)
    {
        while (!output_.contains(mark) && process_->waitForReadyRead(60000))
            output_ += process_->readAll();
        return output_.contains(mark);
    }

    void Go()
    {
        process_->write("go\n");
        process_->waitForBytesWritten();
    }

    Told Finish()
    {
        EXPECT_TRUE(process_->waitForFinished(60000)) << "the copy did not end";
        output_ += process_->readAll();
        EXPECT_EQ(process_->exitStatus(), QProcess::NormalExit) << output_.toStdString();
        EXPECT_EQ(process_->exitCode(), 0) << output_.toStdString();
        Told told;
        for (const QByteArray& line : output_.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed == StoredMark)
                told.stored = true;
            else if (trimmed.startsWith(BoxMark))
                told.boxes.push_back(
                    QString::fromUtf8(QByteArray::fromHex(trimmed.mid(qstrlen(BoxMark)))));
        }
        return told;
    }

private:
    std::unique_ptr<QProcess> process_;
    QByteArray output_;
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
        const QString folder =
            TestSupport::MakeFolder(QStringLiteral("%1-%2").arg(QLatin1String(what)).arg(race));
        EXPECT_TRUE(QDir().mkpath(OutputIn(folder)));
        EXPECT_TRUE(QFile::copy(databaseFile, DatabaseIn(folder)));
        return folder;
    }

    // Every invoice stored once: the invoices and their distinct numbers, the smallest and the
    // largest, the lines, the shares billed by more than one line, the shares without a number
    // and their distinct numbers, the prepared invoices left.
    QString Stored(const QString& folder)
    {
        UseDatabaseFile(DatabaseIn(folder));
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

QString Joined(const std::vector<QString>& boxes)
{
    return QStringList(boxes.begin(), boxes.end()).join(QStringLiteral("\n--\n"));
}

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

const Platform::ScriptedServices* copysDesktop = nullptr;

// The copy's boxes and, when it got so far, that its print reached the PDFs.
void Tell(bool stored)
{
    for (const Platform::ScriptedServices::ShownBox& box : copysDesktop->boxes)
        std::printf("%s%s\n", BoxMark, (box.title + '\n' + box.text).toUtf8().toHex().constData());
    if (stored)
        std::printf("%s\n", StoredMark);
    std::fflush(stdout);
}

// The invoices are stored by the first flush of a PDF: the PDFs play no part in the race, and
// the copy ends there.
void EndAtTheFirstPdf(const QString& path)
{
    if (!path.contains(QStringLiteral("/.Invoice_")))
        return;
    Tell(true);
    std::_Exit(0);
}

// A copy of the program: the invoicing window on the file of its folder, and for a delete the
// review with its first invoice selected; Print or Delete clicked when the test says go. No
// file of its own, so it starts quickly.
class InvoicePrintRaceCopy : public TestSupport::ProgramTest {};

TEST_F(InvoicePrintRaceCopy, DISABLED_ClickOnGo)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    const bool printing = qEnvironmentVariable(StepVariable) == QLatin1String(PrintStep);
    UseDatabaseFile(DatabaseIn(folder));
    settings.PDFOutputPath = OutputIn(folder);
    desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    copysDesktop = desktop;
    Invoicing::OpenForm_Invoicing();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
    if (!printing) {
        PrepareInvoices::OpenForm_PrepareInvoices();
        ASSERT_NE(window.AttachWindow(Windows::PrepareInvoices), nullptr);
        auto* headers = window.Find<QTreeWidget>(QStringLiteral("HeaderList"));
        ASSERT_NE(headers, nullptr);
        headers->setCurrentItem(headers->topLevelItem(0));
        window.Answer(Platform::Answer::Yes);
    }
    ASSERT_TRUE(window.BoxTexts().empty());
    TestSupport::SetFlushHook(&EndAtTheFirstPdf);
    // Said as the print marks the first session invoiced, inside its transaction.
    const TestSupport::BeforeStatement writing(
        QStringLiteral("update Sessions set InvoiceDate = ? where ID = ?"), [] {
            std::printf("%s\n", WritingMark);
            std::fflush(stdout);
        });

    std::printf("%s\n", ReadyMark);
    std::fflush(stdout);
    char go[8] = {};
    ASSERT_NE(std::fgets(go, sizeof go, stdin), nullptr);
    window.Click(printing ? QStringLiteral("PrintButton") : QStringLiteral("DeleteHeaderButton"));
    Tell(false);
    PrepareInvoices::CloseForm();
    Invoicing::CloseForm();
    QApplication::processEvents();
}

} // namespace
} // namespace InvoicingTests
