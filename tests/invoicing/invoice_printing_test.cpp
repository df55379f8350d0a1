/*
 * Exercises the print step of invoicing from end to end. Invoices prepared into the temporary
 * tables are numbered after the largest stored number and copied into the stored headers and
 * details. Their sessions are marked with the invoice date, the temporary rows are removed, one
 * PDF is written per invoice, and one box reports the result. The PrintingTest fixture builds
 * three prepared invoices; each test prints through the fixture's Print and then inspects the
 * outcome, the tables, the output folder and the boxes the fake desktop collected. Several tests
 * loop over cases and reset the fixture with TearDown and SetUp, or clear the tables, so that each
 * case starts from the same state.
 */
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoice_reprint.h"
#include "invoicing_fixture.h"

#include "foundation/languages.h"
#include "foundation/lib.h"

#include "support/database.h"
#include "support/failing_disk.h"
#include "support/file_bytes.h"
#include "support/read_only.h"
#include "support/sync_log.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>

namespace InvoicingTests {
namespace {

using Invoicing::PrintOutcome;

// Adds the three-invoice preparation and a helper that seeds stored invoices; the ids it keeps let
// the tests address the sessions and clients afterwards.
class PrintingTest : public InvoicingTest {
protected:
    // Three prepared invoices over two sessions (one with two clients).
    void PrepareThree()
    {
        // The first session bills Anna alone and the second bills both clients, so preparation
        // yields three invoices, one per client and session.
        anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
        ben = AddClient(QStringLiteral("Ben"), QStringLiteral("Cole"), canada);
        // The pairs give each client's fee in cents, so 12345 later appears on the PDF as 123.45.
        first = AddSession(QStringLiteral("2024-03-01"), 600, 660, {{anna, 12345}});
        second = AddSession(QStringLiteral("2024-03-02"), 600, 650, {{anna, 8000}, {ben, 5000}});
        OpenInvoicing();
        ASSERT_EQ(
            Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
            Invoicing::PrepareResult::Prepared);
        // Boxes shown while preparing are dropped so that the tests count only the boxes of the
        // print.
        desktop->boxes.clear();
    }

    // Seeds one stored invoice with the given number in the fixture's currency, dated before the
    // preparation, so that a print numbers after it.
    void StoreInvoice(int64_t number)
    {
        TestSupport::Seed::Invoice(number, 1).Date("2023-01-01").Currency(currency).Add();
    }

    // Set by PrepareThree; zero until it runs.
    int64_t anna = 0, ben = 0, first = 0, second = 0;
};

// With 41 stored, the three prepared invoices take 42, 43 and 44 in the order of their temporary
// ids, and 42 is the first session's.
TEST_F(PrintingTest, NumbersFollowTheLargestStoredNumberAndMarkTheSessions)
{
    StoreInvoice(41);
    PrepareThree();

    const PrintOutcome outcome = Print();

    EXPECT_TRUE(outcome.stored);
    EXPECT_EQ(outcome.numbers, (std::vector<int64_t>{42, 43, 44}));
    EXPECT_TRUE(outcome.failedPdfs.empty());
    // Four headers are the seeded one plus the three printed; three details mean that the seeded
    // invoice carries no line.
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 4);
    EXPECT_EQ(CountRows(QStringLiteral("InvoiceDetails")), 3);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select SessionID from InvoiceDetails where "
                                            "InvoiceNumber = 42"))
                  .toLongLong(),
              first);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select FeeCents from InvoiceDetails where "
                                            "InvoiceNumber = 42")),
              QStringLiteral("12345"));
    // Both sessions get the invoicing date, the shared one only once.
    EXPECT_EQ(CountRows(QStringLiteral("Sessions"), QStringLiteral("InvoiceDate = '2024-03-15'")),
              2);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 0);
    EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceDetails")), 0);
    // Stored texts keep their stored form.
    EXPECT_EQ(Crypto::Decode(
                  QueryTestValue(QStringLiteral("select ClientFirstName from InvoiceHeaders where "
                                                "InvoiceNumber = 42"))),
              QStringLiteral("Anna"));
    // Each PDF must exist, return 0 from the qpdf check (its output is shown on failure) and carry
    // the heading text.
    for (int64_t number : {42, 43, 44}) {
        const QString file = Pdf(QStringLiteral("Invoice_%1.PDF").arg(number));
        ASSERT_TRUE(QFileInfo::exists(file)) << file;
        QString output;
        EXPECT_EQ(QpdfCheck(file, &output), 0) << output;
        EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Invoice number"))) << file;
    }
    EXPECT_TRUE(PdfText(Pdf(QStringLiteral("Invoice_42.PDF"))).contains(QStringLiteral("123.45")));
    // The last box is the success message, and it names the configured output folder.
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().text,
              QStringLiteral("Invoicing finished - invoices were created in folder: \r\n\r\n") +
                  settings.PDFOutputPath);

    // Nothing is prepared any more; the sessions are not prepared again.
    EXPECT_EQ(Print().numbers.size(), 0u);
    EXPECT_TRUE(BoxShown(QStringLiteral("No invoices to print.")));
    // Yes is queued for any question preparation asks; the result shows that sessions already
    // marked are not found again.
    desktop->answers.push_back(Platform::Answer::Yes);
    EXPECT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
              Invoicing::PrepareResult::NothingFound);
}

// Temporary ids need not run 1..n: with id 1 removed and id 3 moved to 5, the remaining ids 2 and
// 5 still take numbers 1 and 2.
TEST_F(PrintingTest, GapsInTheTemporaryNumbersLeaveNoGapsInTheInvoiceNumbers)
{
    PrepareThree();
    // Removes the first session's prepared invoice, its line and its header alike.
    ExecTestSQL(QStringLiteral("delete from TempInvoiceDetails where InvoiceID = 1"));
    ExecTestSQL(QStringLiteral("delete from TempInvoiceHeaders where ID = 1"));
    // Header and line are moved together so that they stay joined under the new id.
    ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set ID = 5 where ID = 3"));
    ExecTestSQL(QStringLiteral("update TempInvoiceDetails set InvoiceID = 5 where InvoiceID = 3"));

    const PrintOutcome outcome = Print();

    EXPECT_EQ(outcome.numbers, (std::vector<int64_t>{1, 2}));
    // Deleting one client's invoice of a shared session still marks the session invoiced.
    EXPECT_EQ(CountRows(QStringLiteral("Sessions"), QStringLiteral("InvoiceDate is not null")), 1);
    // Only the shared session is marked, and it carries the invoicing date.
    EXPECT_EQ(QueryTestValue(
                  QStringLiteral("select InvoiceDate from Sessions where ID = %1").arg(second)),
              QStringLiteral("2024-03-15"));
}

// Each storing step is made to fail in turn; the print must then leave the database as the
// snapshot taken just before it, report the failure in a box and write no PDF.
TEST_F(PrintingTest, AFailureAtAnyStepStoresNothingAndKeepsThePreparedInvoices)
{
    struct Step {
        const char* name;
        std::function<void()> inject;
    };
    // Most steps inject a failure into one kind of statement on one table through FailOn; the two
    // query steps rename a column the print reads, and the last replaces the stored tables so that
    // finding the largest number fails.
    const Step steps[] = {
        {"header insert",
         [] { FailOn(QStringLiteral("before insert"), QStringLiteral("InvoiceHeaders")); }},
        {"line insert",
         [] { FailOn(QStringLiteral("before insert"), QStringLiteral("InvoiceDetails")); }},
        {"session mark",
         [] { FailOn(QStringLiteral("before update"), QStringLiteral("Sessions")); }},
        {"removing the prepared lines",
         [] { FailOn(QStringLiteral("before delete"), QStringLiteral("TempInvoiceDetails")); }},
        {"removing the prepared headers",
         [] { FailOn(QStringLiteral("before delete"), QStringLiteral("TempInvoiceHeaders")); }},
        {"line query",
         [] {
             ExecTestSQL(
                 QStringLiteral("alter table TempInvoiceDetails rename column FeeCents to Gone"));
         }},
        {"header query",
         [] {
             ExecTestSQL(
                 QStringLiteral("alter table TempInvoiceHeaders rename column Comment to Gone"));
         }},
        {"largest number",
         [] {
             // InvoiceDetails is dropped and InvoiceHeaders becomes a view over the renamed table
             // whose columns cannot be read, so the lookup of the largest number errors.
             ExecTestSQL(QStringLiteral(
                 "drop table InvoiceDetails; alter table InvoiceHeaders rename to Gone; create "
                 "view InvoiceHeaders as select 1/0 as ID, nosuch as InvoiceNumber from Gone"));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Each case needs a fresh fixture, because the injection damages the schema.
        TearDown();
        SetUp();
        // With 7 stored, a normal numbering would start at 8; checking both Invoice_8 and
        // Invoice_1 also covers a numbering that started from zero after the failed lookup.
        StoreInvoice(7);
        PrepareThree();
        step.inject();
        // The snapshot is taken after the injection, so any difference can come only from the
        // print.
        const QString before = Snapshot();

        const PrintOutcome outcome = Print();

        EXPECT_FALSE(outcome.stored);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(desktop->boxes.empty()) << "the failure was not reported";
        EXPECT_FALSE(BoxShown(QStringLiteral("Invoicing finished")));
        EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice_8.PDF"))));
        EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice_1.PDF"))));
    }
}

// A second copy of the program keeps the file past the busy timeout: writing, so the print
// cannot begin its own write, or reading, so the print cannot commit. That is no fault of the
// file: nothing is stored, the print says so in plain words (no database box, no report), and
// the prepared invoices wait; once the file is free they print.
TEST_F(PrintingTest, AFileKeptBusyStoresNothingAndSaysSoInPlainWords)
{
    // In the writing case, begin immediate takes the write lock at once; in the reading case, an
    // open read transaction is left in place after a query.
    const struct {
        const char* what;
        const char* held; // the other copy's transaction
    } cases[] = {
        {"writing", "begin immediate"},
        {"reading", "begin; select count(*) from Sessions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        PrepareThree();
        const QString before = Snapshot();
        // A short busy timeout lets the print give up quickly instead of waiting as long as the
        // 20000 restored below.
        DBLib::SetBusyTimeout(50);
        {
            // The other transaction is held until this block ends, so only the first print meets
            // it.
            TestSupport::HeldTransaction other(databaseFile, c.held);
            ASSERT_TRUE(other.IsHeld());
            EXPECT_FALSE(Print().stored);
        }
        DBLib::SetBusyTimeout(20000);
        EXPECT_EQ(Snapshot(), before);
        // There must be exactly one box, the plain warning, rather than a database error box
        // followed by a report.
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text,
                  QStringLiteral("Nothing was printed: a second copy of this program running at "
                                 "the same time (at another workstation, perhaps), or another "
                                 "program, kept the database busy for too long. This print has "
                                 "stored nothing.\r\n\r\nPlease print again in a moment."));
        EXPECT_FALSE(QFileInfo::exists(Pdf(QStringLiteral("Invoice_1.PDF"))));

        // Once the file is free, the same prepared invoices print as 1 to 3.
        desktop->boxes.clear();
        EXPECT_EQ(Print().numbers, (std::vector<int64_t>{1, 2, 3}));
    }
}

// The one box after the print says what was done; "created" is never said of a file that
// does not exist. Reprint then writes the PDFs that are missing.
class PartlyWrittenTest : public PrintingTest {
protected:
    // Prepares, lets block stop some PDFs from being written, then prints. It checks that every
    // invoice is still stored, that failed lists the unwritten ones and that a single warning box
    // reads box. Each failed invoice is then reprinted and its reprint PDF checked.
    void ExpectTold(const std::function<void()>& block, const std::vector<int64_t>& failed,
                    const QString& box)
    {
        PrepareThree();
        block();
        const PrintOutcome outcome = Print();
        EXPECT_TRUE(outcome.stored);
        EXPECT_EQ(outcome.failedPdfs, failed);
        EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 3);
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(desktop->boxes[0].text, box);

        // Reprints go to the folder the test captured before printing.
        settings.PDFOutputPath = folder;
        // The reprint file name begins with the language's own term, so German runs look for their
        // own name.
        const QString reprint = Languages::Language("Invoicing", "InvoiceReprint");
        for (const int64_t number : failed) {
            Invoicing::ReprintInvoice(QString::number(number), invoicing);
            const QString file = Pdf(reprint + QStringLiteral("_%1.PDF").arg(number));
            ASSERT_TRUE(QFileInfo::exists(file)) << file;
            EXPECT_EQ(QpdfCheck(file), 0);
        }
    }

    // Set by each test to the output path before the print; used in the expected box text and for
    // the reprints.
    QString folder; // the output folder the test sets up
};

// A directory named like invoice 2's PDF keeps that one file from being written; invoices 1 and 3
// are not adjacent, so each is listed on its own line.
TEST_F(PartlyWrittenTest, OneBlockedFileIsToldApartFromTheWrittenOnes)
{
    folder = settings.PDFOutputPath;
    ExpectTold([&] { QDir(outputFolder).mkdir(QStringLiteral("Invoice_2.PDF")); }, {2},
               QStringLiteral("These invoices were stored and their PDFs written to ") + folder +
                   QStringLiteral(":\r\n\r\n1: 1 invoice\r\n3: 1 invoice\r\nIn all: 2 "
                                  "invoices\r\n\r\nThese invoices were stored, but their PDFs "
                                  "could not be written - the next start and the Invoicing "
                                  "window offer to write them:\r\n\r\n2: 1 invoice"));
}

// With all three blocked, the adjacent numbers 1, 2 and 3 are told as one range with an en dash,
// and the box has no written section.
TEST_F(PartlyWrittenTest, BlockedFilesAreToldInRanges)
{
    folder = settings.PDFOutputPath;
    ExpectTold(
        [&] {
            for (const char* name : {"Invoice_1.PDF", "Invoice_2.PDF", "Invoice_3.PDF"})
                QDir(outputFolder).mkdir(QLatin1String(name));
        },
        {1, 2, 3},
        QStringLiteral("These invoices were stored, but their PDFs could not be written - the "
                       "next start and the Invoicing window offer to write them:\r\n\r\n1–3: 3 "
                       "invoices"));
}

// Blocking the German name Rechnung_3 leaves 1 and 2 written as one range; the EUR lookup gives
// the German run a currency.
TEST_F(PartlyWrittenTest, GermanTellsTheSameInGerman)
{
    folder = settings.PDFOutputPath;
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    AddLookup("CUR", "EUR", 0, "DE");
    ExpectTold([&] { QDir(outputFolder).mkdir(QStringLiteral("Rechnung_3.PDF")); }, {3},
               QStringLiteral("Diese Rechnungen wurden gespeichert und ihre PDFs geschrieben "
                              "nach ") +
                   folder +
                   QStringLiteral(":\r\n\r\n1–2: 2 Rechnungen\r\n\r\nDiese Rechnungen "
                                  "wurden gespeichert, ihre PDFs konnten aber nicht geschrieben "
                                  "werden - der nächste Start und das Fenster Rechnungsstellung "
                                  "bieten an, sie zu schreiben:\r\n\r\n3: 1 Rechnung"));
}

// An output folder set in the settings that takes no file, missing or read-only, is refused as
// the default one is, before anything is numbered: nothing is stored, no PDF is written, and the
// prepared invoices wait for a folder that can be written.
TEST_F(PrintingTest, AnOutputFolderThatTakesNoFileIsRefusedBeforeAnythingIsNumbered)
{
    // None leaves the folder absent. Rights locks it through file-system rights. The other two
    // make writes into it fail with a chosen errno.
    enum class Lock { None, Rights, ReadOnlyDisk, NoRight };
    struct Case {
        const char* name;
        const char* folder; // under the test's output folder
        Lock lock;
    };
    // The last folder has no trailing slash, and the box repeats the configured path as given.
    const Case cases[] = {
        {"missing", "missing/", Lock::None},
        {"read-only", "locked/", Lock::Rights},
        {"on a read-only disk", "disk/", Lock::ReadOnlyDisk},
        {"without the right to write", "shared", Lock::NoRight},
    };
    // Prepared only once: every refused case must leave all three prepared invoices in place for
    // the next case.
    PrepareThree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = outputFolder + QLatin1Char('/') + QLatin1String(c.folder);
        if (c.lock != Lock::None) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        // Both guards are optional, so each case holds at most one of them, and it is released
        // when the iteration ends.
        std::optional<TestSupport::ReadOnlyPath> locked;
        std::optional<TestSupport::FailingFolder> failing;
        if (c.lock == Lock::Rights) {
            locked.emplace(folder);
            // When the rights do not stop this user from writing, the case cannot be shown, so it
            // is skipped.
            if (!locked->Holds())
                continue; // the file system lets this user write whatever the rights
        } else if (c.lock != Lock::None) {
            // EROFS stands for a read-only file system and EACCES for a missing permission.
            failing.emplace(folder, c.lock == Lock::ReadOnlyDisk ? EROFS : EACCES, 0);
        }
        settings.PDFOutputPath = folder;
        const QString before = Snapshot();
        desktop->boxes.clear();

        const PrintOutcome outcome = Print();

        EXPECT_FALSE(outcome.stored);
        EXPECT_TRUE(outcome.numbers.empty());
        ASSERT_EQ(desktop->boxes.size(), 1u);
        EXPECT_EQ(desktop->boxes[0].text,
                  QStringLiteral("PDFs cannot be written to this folder - nothing was printed: ") +
                      folder);
        EXPECT_EQ(desktop->boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(CountRows(QStringLiteral("InvoiceHeaders")), 0);
        EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 3);
        // No invoice is recorded as stored but unwritten, since nothing was stored.
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QString());
        // Hidden entries are listed too, so no part file was left behind either.
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}

// A killed run's part files are removed whichever language it ran in, and so are those any
// other writer ended part way left in the folder.
TEST_F(PrintingTest, ARunRemovesThePartFilesAKilledRunLeftAndNoLookAlike)
{
    // Leftovers are a dot, a name, .PDF and a tail of six letters or digits. A second form uses a
    // .part- tail, may carry any document's name and may end in -journal. Both forms are removed
    // whatever the language.
    PrepareThree();
    const QStringList leftovers = {
        ".Invoice_7.PDF.Ab12Cd",          ".Invoice_42.PDF.x9Y8z7",
        ".Rechnung_7.PDF.Ab12Cd",         ".Invoice_9.PDF.part-Ab12Cd",
        ".Session sheet.PDF.part-Ab12Cd", ".Session sheet.PDF.part-Ab12Cd-journal"};
    // Each look-alike breaks one part of that shape: a five-character tail, a letter after the
    // number, no number, no leading dot, a lower-case extension, a hyphen in the tail, -journal
    // without part-, an extra suffix, or another base name.
    const QStringList lookAlikes = {
        ".Invoice_7.PDF.Ab12C",          ".Invoice_7a.PDF.Ab12Cd",  ".Invoice_.PDF.Ab12Cd",
        "Invoice_7.PDF.Ab12Cd",          ".Invoice_7.pdf.Ab12Cd",   ".Invoice_7.PDF.Ab-2Cd",
        ".Invoice_7.PDF.Ab12Cd-journal", ".Invoice_7.PDF.Ab12Cd.x", ".Archive.PDF.Ab12Cd",
        ".Rechnung_7a.PDF.Ab12Cd",       ".MyInvoice_7.PDF.Ab12Cd", ".MeineRechnung_7.PDF.Ab12Cd"};
    for (const QString& name : leftovers + lookAlikes)
        TestSupport::WriteBytes(Pdf(name), "%PDF-1.3\n");
    // A directory with a matching name is not a part file, so it stays.
    QDir(outputFolder).mkdir(QStringLiteral(".Invoice_8.PDF.Zz99Zz"));

    EXPECT_EQ(Print().numbers, (std::vector<int64_t>{1, 2, 3}));

    // The expected listing is the look-alikes, the directory and the three new PDFs, sorted to
    // match the helper's listing.
    QStringList expected = lookAlikes;
    expected << ".Invoice_8.PDF.Zz99Zz"
             << "Invoice_1.PDF"
             << "Invoice_2.PDF"
             << "Invoice_3.PDF";
    expected.sort();
    EXPECT_EQ(TestSupport::FolderEntries(outputFolder), expected);
}

// The written invoices leave the run's record together: the print costs the database the same
// flushes for one invoice as for many.
TEST_F(PrintingTest, ThePrintsRecordCostsTheSameFlushesForOneInvoiceAsForMany)
{
    anna = AddClient(QStringLiteral("Anna"), QStringLiteral("Berg"), canada);
    OpenInvoicing();
    // The canonical path lets the count match synced paths that begin with it, including files
    // whose names extend it.
    const QString database = QFileInfo(DBLib::Current().Path()).canonicalFilePath();
    ASSERT_FALSE(database.isEmpty());
    // The day keeps counting across calls, so each new session gets its own date.
    int day = 0;
    // Adds the given number of sessions, prepares and prints them, and returns how many syncs
    // touched the database file or paths beginning with its name.
    const auto databaseFlushes = [&](int invoices) {
        for (int i = 0; i < invoices; ++i)
            AddSession(QStringLiteral("2024-03-%1").arg(++day, 2, 10, QLatin1Char('0')), 600, 650,
                       {{anna, 8000}});
        EXPECT_EQ(
            Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), invoicing.currencyId),
            Invoicing::PrepareResult::Prepared);
        // Only the syncs of this print are counted.
        TestSupport::ClearSyncedPaths();
        EXPECT_EQ(Print().numbers.size(), static_cast<size_t>(invoices));
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QString());
        const QStringList synced = TestSupport::SyncedPaths();
        return std::count_if(synced.begin(), synced.end(),
                             [&](const QString& path) { return path.startsWith(database); });
    };
    const auto one = databaseFlushes(1);
    EXPECT_GT(one, 0);
    // The second call prints five new invoices, because the first call's session is already
    // marked.
    EXPECT_EQ(databaseFlushes(5), one);
}

// Invoice 41 is stored after preparing and still sets the numbering, so the numbers are taken when
// printing, not when preparing.
TEST_F(PrintingTest, GermanInvoicesAreNamedInGerman)
{
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    AddLookup("CUR", "EUR", 0, "DE");
    PrepareThree();
    StoreInvoice(41);

    EXPECT_EQ(Print().numbers, (std::vector<int64_t>{42, 43, 44}));
    const QString file = Pdf(QStringLiteral("Rechnung_42.PDF"));
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("Rechnungsnummer")));
    EXPECT_TRUE(PdfText(file).contains(QStringLiteral("EUR")));
}

// With the clock set back the prepared invoices (dated today, 2024-03-15) would be numbered
// after an invoice dated later: the run asks first, and No numbers nothing.
TEST_F(PrintingTest, InvoicesDatedBeforeTheLastPrintedOneAreNumberedOnlyWhenTheUserSaysSo)
{
    // Stored invoice 12 carries lastDate; a question is expected only when that date is later than
    // the date of the prepared invoices.
    struct Case {
        const char* lastDate;
        std::optional<Platform::Answer> answer; // nothing: no question asked
        std::vector<int64_t> numbers;
    };
    // A last date later than the prepared invoices' date asks, and No prints nothing; the same day
    // or earlier asks nothing. Printed numbers follow 12 as 13 to 15.
    const Case cases[] = {
        {"2024-03-20", Platform::Answer::No, {}},
        {"2024-03-20", Platform::Answer::Yes, {13, 14, 15}},
        {"2024-03-16", Platform::Answer::No, {}},
        {"2024-03-15", std::nullopt, {13, 14, 15}},
        {"2024-02-01", std::nullopt, {13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lastDate));
        // Every case starts from empty invoice and session tables.
        ExecTestSQL(QStringLiteral("delete from InvoiceDetails; delete from InvoiceHeaders; "
                                   "delete from TempInvoiceDetails; delete from "
                                   "TempInvoiceHeaders; delete from SessionClients; delete from "
                                   "Sessions"));
        // The PDFs of the invoices gone, which a print would number after.
        ASSERT_TRUE(QDir(outputFolder).removeRecursively() && QDir().mkpath(outputFolder));
        // Invoice 11 is older; only the latest number's date is compared, and the question names
        // that invoice.
        TestSupport::Seed::Invoice(11, 1).Date("2024-01-10").Currency(currency).Add();
        TestSupport::Seed::Invoice(12, 1).Date(c.lastDate).Currency(currency).Add();
        PrepareThree();
        // The answers are set per case; an empty list stands for a case where no question is
        // expected.
        desktop->answers.clear();
        if (c.answer)
            desktop->answers = {*c.answer};
        const PrintOutcome outcome = Print();
        EXPECT_EQ(outcome.numbers, c.numbers);
        // Only Yes/No boxes count as questions.
        const auto questions =
            std::count_if(desktop->boxes.begin(), desktop->boxes.end(),
                          [](const auto& box) { return box.buttons == Platform::Buttons::YesNo; });
        if (!c.answer) {
            EXPECT_EQ(questions, 0);
            continue;
        }
        ASSERT_EQ(questions, 1);
        EXPECT_EQ(desktop->boxes[0].text,
                  QStringLiteral("Some prepared invoices are dated before the last printed "
                                 "invoice (number 12, dated %1) and will still be numbered after "
                                 "it. Continue?")
                      .arg(QLatin1String(c.lastDate)));
        // No is preselected, so an accidental confirm numbers nothing.
        EXPECT_EQ(desktop->boxes[0].preselected, Platform::Answer::No);
        // After a No, all three prepared invoices remain.
        if (c.numbers.empty()) {
            EXPECT_EQ(CountRows(QStringLiteral("TempInvoiceHeaders")), 3);
        }
    }

    // A date changed in the header editor counts as well; the question in German.
    settings.Language = QStringLiteral("DE");
    Languages::LoadLanguage();
    AddLookup("CUR", "EUR", 0, "DE");
    ExecTestSQL(QStringLiteral("delete from InvoiceDetails; delete from InvoiceHeaders; delete "
                               "from TempInvoiceDetails; delete from TempInvoiceHeaders; delete "
                               "from SessionClients; delete from Sessions"));
    TestSupport::Seed::Invoice(12, 1).Date("2024-03-10").Currency(currency).Add();
    PrepareThree();
    // Only one prepared invoice is dated a day before invoice 12 while the others stay after it,
    // and that one is enough to ask.
    ExecTestSQL(QStringLiteral("update TempInvoiceHeaders set Date = '2024-03-09' where ID = 2"));
    desktop->answers = {Platform::Answer::No};
    EXPECT_TRUE(Print().numbers.empty());
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes[0].text,
              QStringLiteral("Einige vorbereitete Rechnungen sind vor der zuletzt gedruckten "
                             "Rechnung (Nummer 12 vom 2024-03-10) datiert und werden trotzdem "
                             "nach ihr nummeriert. Fortsetzen?"));
}

TEST_F(PrintingTest, AnInvoiceIsPrintedInTheCurrencyItIsStoredWithAsItsReprintIs)
{
    PrepareThree();
    // Another currency comes first by the time the window is opened again to print.
    AddLookup("CUR", "CHF", -1);
    OpenInvoicing();
    ASSERT_EQ(invoicing.currency, QStringLiteral("CHF"));

    // The stored header keeps the prepared invoice's currency id, not the window's.
    ASSERT_TRUE(Print().stored);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select CurrencyID from InvoiceHeaders where "
                                            "InvoiceNumber = 1"))
                  .toLongLong(),
              currency);
    const QString first = PdfText(Pdf(QStringLiteral("Invoice_1.PDF")));
    EXPECT_TRUE(first.contains(QStringLiteral("CAD"))) << first;
    EXPECT_FALSE(first.contains(QStringLiteral("CHF"))) << first;

    Invoicing::ReprintInvoice(QStringLiteral("1"), invoicing);
    const QString reprint = PdfText(Pdf(QStringLiteral("InvoiceReprint_1.PDF")));
    // The reprint's text equals the first print's text, currency included.
    EXPECT_EQ(reprint, first);
}

TEST_F(PrintingTest, WithoutACurrencyNothingIsPrinted)
{
    // Removing the fixture's currency leaves only one in the other language, which the English
    // window ignores, so the window holds -1.
    ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(currency));
    AddLookup("CUR", "EUR", 0, "DE"); // a currency of the other language does not count
    OpenInvoicing();
    EXPECT_EQ(invoicing.currencyId, -1);
    EXPECT_FALSE(Print().stored);
    EXPECT_TRUE(BoxShown(QStringLiteral("A currency is required for invoicing")));
}

// Of the English currencies left, display order 1 wins over 2.
TEST_F(PrintingTest, TheCurrencyWithTheLowestDisplayOrderIsUsed)
{
    ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(currency));
    AddLookup("CUR", "EUR", 2);
    const int64_t chf = AddLookup("CUR", "CHF", 1);
    OpenInvoicing();
    EXPECT_EQ(invoicing.currencyId, chf);
    EXPECT_EQ(invoicing.currency, QStringLiteral("CHF"));
    // The company country name is loaded together with the currency.
    EXPECT_EQ(invoicing.companyCountryName, QStringLiteral("Canada"));
}

// With a blank output folder the invoices and their reprints go to the user's documents
// folder, made when missing, never to the program's own folder; the boxes name that folder,
// and the setting stays blank in the run and in the file.
TEST_F(PrintingTest, ABlankOutputFolderPrintsInvoicesAndReprintsToTheDocumentsFolder)
{
    PrepareThree();
    // The helper provides a documents folder under a test home, and its name contains a space.
    const TestSupport::DocumentsFolderInHome documents(QStringLiteral("Praxis Dokumente"));
    const QString folder = documents.Path() + QLatin1Char('/');
    const QString notice = QStringLiteral("The Report Output Folder has not been defined under "
                                          "Settings - PDFs will be generated here: \n") +
                           folder;
    // A value of spaces only counts as blank.
    settings.PDFOutputPath = QStringLiteral("  ");
    const PrintOutcome outcome = Print();
    ASSERT_TRUE(outcome.stored);
    // Two boxes appear: the notice naming the fallback folder, then the finished message naming
    // the same folder.
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes.front().text, notice);
    EXPECT_EQ(desktop->boxes.back().text,
              QStringLiteral("Invoicing finished - invoices were created in folder: \r\n\r\n") +
                  folder);
    for (int64_t number : outcome.numbers) {
        const QString file = folder + QStringLiteral("Invoice_%1.PDF").arg(number);
        EXPECT_TRUE(TestSupport::CheckedPdfText(file).contains("Invoice number")) << file;
        // No copy lands in the program's own folder.
        EXPECT_FALSE(QFileInfo::exists(Lib::AppPath() + QFileInfo(file).fileName()));
    }
    EXPECT_EQ(settings.PDFOutputPath, QStringLiteral("  "));
    // The stored setting is not filled in with the fallback folder either.
    EXPECT_EQ(QueryTestValue(QStringLiteral("select ValueStr from Settings where KeyStr = "
                                            "'PDFOutputPath'")),
              QString());

    desktop->boxes.clear();
    const int64_t number = outcome.numbers.front();
    // The reprint returns no status text and shows the same fallback notice before its own box.
    EXPECT_EQ(Invoicing::ReprintInvoice(QString::number(number), invoicing), QString());
    EXPECT_TRUE(
        TestSupport::CheckedPdfText(folder + QStringLiteral("InvoiceReprint_%1.PDF").arg(number))
            .contains("Invoice number"));
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes.front().text, notice);
}

} // namespace
} // namespace InvoicingTests
