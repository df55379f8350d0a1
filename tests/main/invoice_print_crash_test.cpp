// Printing invoices killed at each of the database engine's write calls, at each flush of an
// invoice's PDF and just after each PDF is in place: the next start tells every numbered invoice
// whose PDF is missing, and no other, in ranges, and asks whether to write them; a print that
// wrote every PDF leaves nothing to tell. A file of an invoice's name that the run did not write
// (an older print's, of a file put back from a backup, come back after the run walked the output
// folder) never counts as its PDF, whatever the clock did. A
// print that a second copy of the program overtook (it printed the same invoices meanwhile)
// stores nothing and says so.
//
// The print runs in a process of its own: this test program started again on its child test,
// which reads the file, the output folder and where to die from its environment.

#include "foundation/database.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoice_printing.h"
#include "invoicing/invoicing_state.h"
#include "login_steps.h"
#include "main/form_main.h"
#include "main/ini_file.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "maintenance/restore_copy.h"
#include "program_end.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/fixtures.h"
#include "support/pdf_check.h"
#include "support/seed.h"
#include "support/window_driver.h"
#include "support/write_kill.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using TestSupport::QueryTestValue;

const char* FolderVariable = "TANDREVO_CRASH_FOLDER";
const char* KillVariable = "TANDREVO_CRASH_KILL_AT";
const char* FlushVariable = "TANDREVO_CRASH_FLUSH_AT";
const char* AfterFlushVariable = "TANDREVO_CRASH_AFTER_FLUSH";
const char* CallsMark = "write calls: ";
const char* FlushesMark = "PDF flushes: ";
// The part file an invoice's PDF is written to before it takes the PDF's name.
const QString PdfPartFile = QStringLiteral("/.Invoice_");
constexpr int Invoices = 3;
// The kills at write calls: every one when there are no more, else as many spread evenly, so
// that some fall into the numbering's commit and some into each PDF's record.
constexpr int MostKills = 16;
// Children running at once.
constexpr size_t AtOnce = 3;

class InvoicePrintCrash : public TestSupport::ProgramTest {
protected:
    void TearDown() override
    {
        EndProgram();
        ProgramTest::TearDown();
    }

    // A run's folder holds its database, as the preferences name it, and the PDFs' folder.
    static QString DatabaseIn(const QString& folder) { return folder + "/Tandrevo.DB3"; }
    static QString OutputIn(const QString& folder) { return folder + "/out/"; }
    // Where a run's folder keeps an older print's PDFs until its print has walked the output
    // folder.
    static QString AsideIn(const QString& folder) { return folder + "/aside/"; }

    // Invoices prepared in the seeded file, the copy each child starts from, each billing
    // 81.88.
    void Seed(int invoices = Invoices)
    {
        seeded = TestSupport::MakeFolder("seeded");
        // Another test of this program may have seeded one before.
        QFile::remove(DatabaseIn(seeded));
        ASSERT_TRUE(MakeDB::CreateDatabase(DatabaseIn(seeded)));
        UseDatabaseFile(DatabaseIn(seeded));
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        TestSupport::Seed::Lookup("CUR", "CAD").Add();
        const int64_t therapy = TestSupport::Seed::SessionType("Individual therapy").Add();
        const int64_t canada = TestSupport::Seed::Lookup("COU", "Canada").Add();
        for (int i = 1; i <= invoices; ++i) {
            const int64_t client = TestSupport::Seed::Client(QStringLiteral("Client"),
                                                             QStringLiteral("Number %1").arg(i))
                                       .Country(canada)
                                       .Add();
            TestSupport::Seed::Session(
                QStringLiteral("2024-03-%1").arg(1 + (i - 1) % 14, 2, 10, QLatin1Char('0')), 600,
                650, therapy)
                .Client(client, 8188)
                .Add();
        }
        const std::optional<Invoicing::InvoicingData> data = Invoicing::LoadInvoicingData();
        ASSERT_TRUE(data);
        ASSERT_EQ(Invoicing::PrepareInvoicesUpTo(QStringLiteral("2024-03-15"), data->currencyId),
                  Invoicing::PrepareResult::Prepared);
        DBLib::CloseAllDatabases();
        desktop->boxes.clear();
    }

    // Where a child is killed: at a write call, at a flush of a PDF, or at the first write call
    // after that flush; 0 for none.
    struct Kill {
        int call = 0;
        int flush = 0;
        int afterFlush = 0;
    };

    struct Run {
        QString what;
        QString folder;
        QProcess::ExitStatus status = QProcess::NormalExit;
        int calls = -1;   // as the child said, when it ended by itself
        int flushes = -1; // of the PDFs' part files
        QString output;
    };

    // Runs the children, a few at once, each on a folder of its own with a copy of the seeded
    // file, on which before works first.
    std::vector<Run> RunChildren(const std::vector<Kill>& kills,
                                 const std::function<void(const QString& folder)>& before = {})
    {
        std::vector<Run> runs;
        for (size_t from = 0; from < kills.size(); from += AtOnce) {
            std::vector<std::unique_ptr<QProcess>> children;
            for (size_t i = from; i < std::min(kills.size(), from + AtOnce); ++i) {
                const auto [call, flush, afterFlush] = kills[i];
                Run run;
                run.what = call > 0    ? QStringLiteral("killed at write call %1").arg(call)
                           : flush > 0 ? QStringLiteral("killed at PDF flush %1").arg(flush)
                           : afterFlush > 0
                               ? QStringLiteral("killed after PDF flush %1").arg(afterFlush)
                               : QStringLiteral("unkilled");
                run.folder = TestSupport::MakeFolder(
                    QStringLiteral("run-%1-%2-%3").arg(call).arg(flush).arg(afterFlush));
                EXPECT_TRUE(QDir().mkpath(OutputIn(run.folder)));
                QFile::remove(DatabaseIn(run.folder));
                EXPECT_TRUE(QFile::copy(DatabaseIn(seeded), DatabaseIn(run.folder)));
                if (before)
                    before(run.folder);
                children.push_back(TestSupport::StartChildTest(
                    QStringLiteral("InvoicePrintCrash.DISABLED_PrintOfTheChild"),
                    {{QLatin1String(FolderVariable), run.folder},
                     {QLatin1String(KillVariable), QString::number(call)},
                     {QLatin1String(FlushVariable), QString::number(flush)},
                     {QLatin1String(AfterFlushVariable), QString::number(afterFlush)}}));
                runs.push_back(run);
            }
            for (size_t i = 0; i < children.size(); ++i) {
                QProcess& child = *children[i];
                Run& run = runs[from + i];
                EXPECT_TRUE(child.waitForFinished(100000)) << "the child did not end";
                run.status = child.exitStatus();
                run.output = QString::fromLocal8Bit(child.readAll());
                const auto count = [&](const char* mark) {
                    const QRegularExpressionMatch match =
                        QRegularExpression(QLatin1String(mark) + QStringLiteral("(\\d+)"))
                            .match(run.output);
                    return match.hasMatch() && run.status == QProcess::NormalExit &&
                                   child.exitCode() == 0
                               ? match.captured(1).toInt()
                               : -1;
                };
                run.calls = count(CallsMark);
                run.flushes = count(FlushesMark);
            }
        }
        return runs;
    }

    static std::vector<int64_t> Numbers(const QString& sql)
    {
        std::vector<int64_t> numbers;
        // The marks of the runs (their times, what stood under their names) are no numbers.
        for (const QString& n : QueryTestValue(sql).split(',', Qt::SkipEmptyParts)) {
            bool number = false;
            const int64_t value = n.toLongLong(&number);
            if (number)
                numbers.push_back(value);
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The program started again on the run's folder, its PDFs' folder set, logged in: the boxes
    // it showed until the main window stood.
    std::vector<Platform::ScriptedServices::ShownBox> StartAgain(const QString& folder)
    {
        EndProgram();
        UseDatabaseFile(DatabaseIn(folder));
        TestSupport::ExecTestSQL("delete from Settings where KeyStr = 'PDFOutputPath'");
        TestSupport::Seed::Setting("PDFOutputPath", OutputIn(folder)).Add();
        settings = SettingsRecordData{};
        Languages::LoadLanguage();
        Main::IniFile ini;
        ini.SetValue("Database", "Path", folder + '/');
        ini.SetValue("Application", "FirstRun", "0");
        EXPECT_TRUE(QDir().mkpath(Main::PreferencesFolder()));
        EXPECT_TRUE(ini.Save(Main::PreferencesFilePath(), Main::IniFile::Style::Compact));
        desktop->boxes.clear();
        const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
        TestSupport::WindowSteps login{desktop};
        login.Run(Windows::Login, {LoginSteps::Enter(account.userName, account.password)});
        Main::OpenForm_Main();
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
        return desktop->boxes;
    }

    // The numbers in ranges with their counts, as the start tells them in English.
    static QString Ranges(const std::vector<int64_t>& numbers)
    {
        QStringList lines;
        for (size_t from = 0, to = 0; from < numbers.size(); from = ++to) {
            while (to + 1 < numbers.size() && numbers[to + 1] == numbers[to] + 1)
                ++to;
            lines << (to == from ? QStringLiteral("%1: 1 invoice").arg(numbers[from])
                                 : QStringLiteral("%1–%2: %3 invoices")
                                       .arg(numbers[from])
                                       .arg(numbers[to])
                                       .arg(to - from + 1));
        }
        if (lines.size() > 1)
            lines << QStringLiteral("In all: %1 invoices").arg(numbers.size());
        return lines.join(QStringLiteral("\r\n"));
    }

    // The question that tells the invoices of the run's folder.
    static QString Asked(const std::vector<int64_t>& numbers, const QString& folder)
    {
        return QStringLiteral("These invoices are numbered and stored, and their sessions count "
                              "as invoiced, but their PDFs were not written (printing was "
                              "interrupted, or a file could not be written):\r\n\r\n") +
               Ranges(numbers) +
               QStringLiteral("\r\n\r\nWrite their PDFs now, named as the print names them, "
                              "into this folder?\r\n") +
               OutputIn(folder) +
               QStringLiteral("\r\n\r\nNo: you are asked again at the next start and when "
                              "the Invoicing window opens.");
    }

    static std::vector<int64_t> Recorded()
    {
        return Numbers("select ValueStr from Settings where KeyStr = 'UnwrittenInvoiceNumbers'");
    }

    // The invoices whose PDF is missing from the run's folder; those there pass qpdf's check.
    static std::vector<int64_t> Missing(const QString& folder, int invoices)
    {
        std::vector<int64_t> missing;
        for (int number = 1; number <= invoices; ++number) {
            const QString pdf = OutputIn(folder) + QStringLiteral("Invoice_%1.PDF").arg(number);
            if (!QFileInfo::exists(pdf))
                missing.push_back(number);
            else
                EXPECT_EQ(TestSupport::QpdfCheck(pdf), 0) << pdf.toStdString();
        }
        return missing;
    }

    // The start asked about the numbers, Yes wrote each as the print names it, billing 81.88,
    // and said so naming the folder; the next start has nothing to tell.
    void ExpectAskedAndWritten(const QString& folder, const std::vector<int64_t>& numbers)
    {
        desktop->answers.push_back(Platform::Answer::Yes);
        const auto boxes = StartAgain(folder);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, Asked(numbers, folder));
        EXPECT_EQ(boxes[1].text,
                  QStringLiteral("The PDFs of these invoices were written into this folder:\r\n") +
                      OutputIn(folder) + QStringLiteral("\r\n\r\n") + Ranges(numbers));
        for (const int64_t number : numbers) {
            const QString text = TestSupport::CheckedPdfText(
                OutputIn(folder) + QStringLiteral("Invoice_%1.PDF").arg(number));
            EXPECT_TRUE(text.contains(QStringLiteral("81.88"))) << number << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("91.88"))) << number << text.toStdString();
        }
        EXPECT_TRUE(Recorded().empty());
        EXPECT_TRUE(StartAgain(folder).empty());
    }

    // In a child: an older print of the prepared invoices billing 91.88 into the run's folder,
    // then the backup made before it restored.
    void PrintOlderThenRestore(const QString& folder)
    {
        UseDatabaseFile(DatabaseIn(folder));
        settings.PDFOutputPath = OutputIn(folder);
        TestSupport::ExecTestSQL("update TempInvoiceDetails set FeeCents = 9188");
        const std::optional<Invoicing::InvoicingData> data = Invoicing::LoadInvoicingData();
        ASSERT_TRUE(data);
        EXPECT_TRUE(Invoicing::PrintInvoices(*data, QDate(2024, 3, 15)).stored);
        desktop->boxes.clear();
        DBLib::CloseAllDatabases();
        ASSERT_TRUE(Restore::ReplaceDatabase(DatabaseIn(seeded), DatabaseIn(folder)));
    }

    // In a child's folder: the restored file without the record of the numbers issued (as one
    // put back by hand, or by an older version, has none), and the older print's PDFs out of
    // the output folder while the run walks it, which would number after them: the run numbers
    // them again. They come back before it looks at what stands under its names, as a program
    // that keeps the folder in step with another might put them back.
    void HideFromTheWalk(const QString& folder)
    {
        TestSupport::ExecTestSQL(QStringLiteral("delete from Settings where KeyStr = '%1'")
                                     .arg(QLatin1String(IssuedNumbers::Key)));
        ASSERT_TRUE(QDir().mkpath(AsideIn(folder)));
        for (int number = 1; number <= Invoices; ++number) {
            const QString name = QStringLiteral("Invoice_%1.PDF").arg(number);
            ASSERT_TRUE(QFile::rename(OutputIn(folder) + name, AsideIn(folder) + name));
        }
    }

    QString seeded;
};

TEST_F(InvoicePrintCrash, TheNextStartNamesTheInvoicesAKilledPrintLeftWithoutPdfs)
{
    Seed();

    // Unkilled, the child prints all three and says how many write calls and PDF flushes it
    // made; it leaves nothing recorded, and the next start says nothing.
    const Run whole = RunChildren({{0, 0}}).front();
    ASSERT_GT(whole.calls, 0) << whole.output.toStdString();
    ASSERT_EQ(whole.flushes, Invoices) << whole.output.toStdString();
    UseDatabaseFile(DatabaseIn(whole.folder));
    EXPECT_EQ(QueryTestValue("select count(*) from InvoiceHeaders"), "3");
    EXPECT_EQ(TestSupport::RecordedUnwritten(), "");
    EXPECT_TRUE(StartAgain(whole.folder).empty());

    std::vector<Kill> kills;
    const int calls = std::min(whole.calls, MostKills);
    for (int i = 0; i < calls; ++i)
        kills.push_back({.call = 1 + i * whole.calls / calls});
    for (int flush = 1; flush <= Invoices; ++flush) {
        kills.push_back({.flush = flush});
        // The PDF in place, its invoice not yet taken out of the record.
        kills.push_back({.afterFlush = flush});
    }
    int partlyWritten = 0;
    int recordedWithPdf = 0;
    for (const Run& run : RunChildren(kills)) {
        SCOPED_TRACE(run.what.toStdString());
        EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
        EndProgram();
        UseDatabaseFile(DatabaseIn(run.folder));
        EXPECT_EQ(QueryTestValue("pragma integrity_check"), "ok");
        const std::vector<int64_t> stored = Numbers("select group_concat(InvoiceNumber) from "
                                                    "InvoiceHeaders");
        const std::vector<int64_t> recorded = Recorded();
        // A PDF takes its name once it is whole: one that is there passes the check.
        std::vector<int64_t> missing;
        for (const int64_t number : stored) {
            const QString pdf = OutputIn(run.folder) + QStringLiteral("Invoice_%1.PDF").arg(number);
            if (!QFileInfo::exists(pdf))
                missing.push_back(number);
            else
                EXPECT_EQ(TestSupport::QpdfCheck(pdf), 0) << pdf.toStdString();
        }
        if (stored.empty()) {
            // Killed before the numbering was committed: still prepared, nothing to tell.
            EXPECT_EQ(QueryTestValue("select count(*) from TempInvoiceHeaders"), "3");
            EXPECT_TRUE(recorded.empty());
        } else {
            EXPECT_EQ(stored, (std::vector<int64_t>{1, 2, 3}));
            EXPECT_EQ(QueryTestValue("select count(*) from Sessions where InvoiceDate is null"),
                      "0");
            // Every invoice without its PDF is recorded; those written are recorded too until
            // the run's end takes them out, all at once.
            EXPECT_TRUE(
                std::includes(recorded.begin(), recorded.end(), missing.begin(), missing.end()));
            EXPECT_TRUE(recorded == stored || recorded == missing);
            if (!missing.empty() && missing.size() < stored.size())
                ++partlyWritten;
            if (recorded.size() > missing.size())
                ++recordedWithPdf;
        }

        // The start tells the invoices without their PDF alone, and the record keeps no other.
        const auto boxes = StartAgain(run.folder);
        EXPECT_EQ(Recorded(), missing);
        if (missing.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Asked(missing, run.folder));
        EXPECT_EQ(boxes[0].icon, Platform::Icon::Warning);
        EXPECT_EQ(boxes[0].buttons, Platform::Buttons::YesNo);
        EXPECT_TRUE(Windows::IsOpen(Windows::Main));
    }
    std::printf("%d write calls, %d PDFs; kills that left some PDFs written and some not: %d, "
                "a written PDF's invoice recorded: %d\n",
                whole.calls, Invoices, partlyWritten, recordedWithPdf);
    // Some kills fell between the PDFs: some written, some not; and some between a PDF put in
    // place and its invoice taken out of the record.
    EXPECT_GT(partlyWritten, 0);
    EXPECT_GE(recordedWithPdf, Invoices);
}

// After a print killed part way, Yes to the start's question writes the PDFs it left, each
// under the name the print gives it.
TEST_F(InvoicePrintCrash, YesToTheStartsQuestionWritesThePdfsAKilledPrintLeft)
{
    Seed();
    const Run run = RunChildren({{.flush = 2}}).front();
    EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
    EndProgram();
    UseDatabaseFile(DatabaseIn(run.folder));
    ASSERT_EQ(Missing(run.folder, Invoices), (std::vector<int64_t>{2, 3}));
    ExpectAskedAndWritten(run.folder, {2, 3});
}

// A print killed before it wrote a PDF, in a folder that holds the PDFs of an older print of the
// same numbers billing other amounts (a backup made before that print was put back since, and
// the PDFs came back after the run walked the folder): those files are not the run's, so the
// start tells every invoice, and Yes writes their own.
TEST_F(InvoicePrintCrash, AnOlderPrintsPdfOfTheSameNumberIsNotTheRuns)
{
    Seed();
    const Run run = RunChildren({{.flush = 1}}, [&](const QString& folder) {
                        PrintOlderThenRestore(folder);
                        HideFromTheWalk(folder);
                    }).front();
    EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
    EndProgram();
    UseDatabaseFile(DatabaseIn(run.folder));
    EXPECT_EQ(Recorded(), (std::vector<int64_t>{1, 2, 3}));
    for (int number = 1; number <= Invoices; ++number)
        EXPECT_TRUE(TestSupport::CheckedPdfText(OutputIn(run.folder) +
                                                QStringLiteral("Invoice_%1.PDF").arg(number))
                        .contains(QStringLiteral("91.88")));
    ExpectAskedAndWritten(run.folder, {1, 2, 3});
}

// The same with the clock set back since that older print, by an hour or a day (its PDFs are
// newer than the run), the run killed before its first PDF, its second or its third (those it
// wrote still recorded): only a PDF the run wrote counts, so the start tells every invoice
// without one, and Yes writes each with its stored amount.
TEST_F(InvoicePrintCrash, AnOlderPrintsPdfIsNotTheRunsWhateverTheClockDid)
{
    Seed();
    const struct {
        Kill kill;
        int clockBackSeconds;
        std::vector<int64_t> told;
    } cases[] = {
        {{.flush = 1}, 3600, {1, 2, 3}},
        {{.flush = 2}, 86400, {2, 3}},
        {{.flush = 3}, 3600, {3}},
    };
    std::vector<Kill> kills;
    for (const auto& c : cases)
        kills.push_back(c.kill);
    size_t prepared = 0;
    const std::vector<Run> runs = RunChildren(kills, [&](const QString& folder) {
        // ... and the clock set back.
        PrintOlderThenRestore(folder);
        const QDateTime ahead =
            QDateTime::currentDateTimeUtc().addSecs(cases[prepared++].clockBackSeconds);
        for (int number = 1; number <= Invoices; ++number) {
            QFile pdf(OutputIn(folder) + QStringLiteral("Invoice_%1.PDF").arg(number));
            ASSERT_TRUE(pdf.open(QIODevice::ReadWrite));
            ASSERT_TRUE(pdf.setFileTime(ahead, QFileDevice::FileModificationTime));
        }
        HideFromTheWalk(folder);
    });
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(run.what.toStdString());
        EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
        EndProgram();
        UseDatabaseFile(DatabaseIn(run.folder));
        EXPECT_EQ(Recorded(), (std::vector<int64_t>{1, 2, 3}));
        for (int number = 1; number <= Invoices; ++number) {
            const bool told = std::find(cases[i].told.begin(), cases[i].told.end(), number) !=
                              cases[i].told.end();
            EXPECT_TRUE(TestSupport::CheckedPdfText(OutputIn(run.folder) +
                                                    QStringLiteral("Invoice_%1.PDF").arg(number))
                            .contains(told ? QStringLiteral("91.88") : QStringLiteral("81.88")))
                << number;
        }
        ExpectAskedAndWritten(run.folder, cases[i].told);
        for (int number = 1; number <= Invoices; ++number)
            EXPECT_TRUE(TestSupport::CheckedPdfText(OutputIn(run.folder) +
                                                    QStringLiteral("Invoice_%1.PDF").arg(number))
                            .contains(QStringLiteral("81.88")))
                << number;
    }
}

// A long print takes its written invoices out of the record as it goes, a few at a time: killed
// after its first few, it leaves only the rest recorded; killed as it takes them out, the start
// finds their PDFs by looking at those few alone.
TEST_F(InvoicePrintCrash, ALongPrintTakesItsWrittenInvoicesOutAsItGoes)
{
    constexpr int Many = 53;
    constexpr int Few = 50; // the PDFs a run writes before it takes them out of the record
    Seed(Many);
    const std::vector<int64_t> rest = {51, 52, 53};
    const struct {
        Kill kill;
        std::vector<int64_t> recorded; // before the next start
    } cases[] = {
        {{.flush = Few + 1}, rest},
        {{.afterFlush = Few},
         [] {
             std::vector<int64_t> all(Many);
             std::iota(all.begin(), all.end(), 1);
             return all;
         }()},
    };
    std::vector<Kill> kills;
    for (const auto& c : cases)
        kills.push_back(c.kill);
    const std::vector<Run> runs = RunChildren(kills);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        SCOPED_TRACE(run.what.toStdString());
        EXPECT_EQ(run.status, QProcess::CrashExit) << run.output.toStdString();
        EndProgram();
        UseDatabaseFile(DatabaseIn(run.folder));
        EXPECT_EQ(Missing(run.folder, Many), rest);
        EXPECT_EQ(Recorded(), cases[i].recorded);
        const auto boxes = StartAgain(run.folder);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Asked(rest, run.folder));
        EXPECT_EQ(Recorded(), rest);
    }
}

// Two copies of the program print the same prepared invoices. This one, held after it read them,
// or after it counted them but before it read them, finds that the other printed them meanwhile
// (in a process of its own), or that they were prepared again with other fees, or that another
// invoice was stored: it stores nothing, says so in plain words (no fault to report), and its
// windows read the invoices again. Every share is billed once.
TEST_F(InvoicePrintCrash, APrintOvertakenByASecondCopyStoresNothingAndSaysSo)
{
    Seed();
    const QString read = QStringLiteral("begin immediate transaction");
    const QString counted =
        QStringLiteral("select InvoiceNumber from InvoiceHeaders order by InvoiceNumber");
    enum class Meanwhile { Printed, PreparedAgain, AnotherStored };
    const struct {
        const char* what;
        QString heldAt; // the statement this copy begins next
        Meanwhile meanwhile;
        const char* language = "EN";
    } cases[] = {
        {"printed after this copy read them", read, Meanwhile::Printed},
        {"printed after this copy counted them", counted, Meanwhile::Printed},
        {"prepared again with other fees", read, Meanwhile::PreparedAgain},
        {"another invoice stored", read, Meanwhile::AnotherStored},
        {"another invoice stored, told in German", read, Meanwhile::AnotherStored, "DE"},
    };
    const std::map<QString, QString> told = {
        {"EN", "This copy printed nothing: the prepared invoices were printed or prepared "
               "again meanwhile, by a second copy of this program running at the same time (at "
               "another workstation, perhaps). This print has stored nothing.\r\n\r\n"
               "Please look at the invoices, and prepare them again if needed."},
        {"DE", "Es wurde nichts gedruckt und nichts gespeichert: Eine zweite, gleichzeitig "
               "laufende Kopie dieses Programms (etwa an einem anderen Arbeitsplatz) hat die "
               "vorbereiteten Rechnungen inzwischen gedruckt oder neu generiert.\r\n\r\nBitte "
               "sehen Sie sich die Rechnungen an und generieren Sie sie bei Bedarf neu."},
    };
    const QStringList tables = {"InvoiceHeaders", "InvoiceDetails",     "Sessions",
                                "SessionClients", "TempInvoiceHeaders", "TempInvoiceDetails",
                                "Settings"};
    const auto snapshot = [&tables] {
        QString all;
        for (const QString& table : tables)
            all += TestSupport::TableSnapshot(table);
        return all;
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EndProgram();
        const QString folder = TestSupport::MakeFolder(QStringLiteral("meanwhile-%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(OutputIn(folder)));
        QFile::remove(DatabaseIn(folder));
        ASSERT_TRUE(QFile::copy(DatabaseIn(seeded), DatabaseIn(folder)));
        UseDatabaseFile(DatabaseIn(folder));
        settings.PDFOutputPath = OutputIn(folder);
        settings.Language = QLatin1String(c.language);
        Languages::LoadLanguage();
        // Lookups are kept per language: invoicing in German needs a currency of its own.
        if (settings.Language != QLatin1String("EN"))
            TestSupport::Seed::Lookup("CUR", "EUR").Language(c.language).Add();
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        Invoicing::OpenForm_Invoicing();
        TestSupport::WindowDriver window{desktop};
        ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
        PrepareInvoices::OpenForm_PrepareInvoices();
        ASSERT_TRUE(Windows::IsOpen(Windows::PrepareInvoices));
        window.ForgetBoxes();

        QString afterTheOther;
        TestSupport::BeforeStatement held(c.heldAt, [&] {
            switch (c.meanwhile) {
            case Meanwhile::Printed: {
                const std::unique_ptr<QProcess> other = TestSupport::StartChildTest(
                    QStringLiteral("InvoicePrintCrash.DISABLED_PrintOfTheChild"),
                    {{QLatin1String(FolderVariable), folder},
                     {QLatin1String(KillVariable), QStringLiteral("0")},
                     {QLatin1String(FlushVariable), QStringLiteral("0")},
                     {QLatin1String(AfterFlushVariable), QStringLiteral("0")}});
                EXPECT_TRUE(other->waitForFinished(100000));
                EXPECT_EQ(other->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(other->exitCode(), 0) << other->readAll().toStdString();
                break;
            }
            case Meanwhile::PreparedAgain:
                TestSupport::ExecTestSQL("update TempInvoiceDetails set FeeCents = 9188");
                break;
            case Meanwhile::AnotherStored:
                TestSupport::Seed::Invoice(
                    1, QueryTestValue("select min(ID) from Clients").toLongLong())
                    .Add();
                break;
            }
            afterTheOther = snapshot();
        });
        window.Click("PrintButton");
        QApplication::processEvents();
        ASSERT_TRUE(held.Looked());

        EXPECT_EQ(window.BoxTexts(), std::vector<QString>{told.at(settings.Language)});
        EXPECT_EQ(snapshot(), afterTheOther);
        const bool printed = c.meanwhile == Meanwhile::Printed;
        EXPECT_EQ(QueryTestValue("select group_concat(InvoiceNumber) from (select InvoiceNumber "
                                 "from SessionClients order by InvoiceNumber)"),
                  printed ? "1,2,3" : "");
        EXPECT_EQ(QueryTestValue("select count(*) from InvoiceDetails"), printed ? "3" : "0");
        EXPECT_EQ(TestSupport::RecordedUnwritten(), "");
        const QStringList pdfs = {"Invoice_1.PDF", "Invoice_2.PDF", "Invoice_3.PDF"};
        EXPECT_EQ(QDir(OutputIn(folder)).entryList(QDir::Files), printed ? pdfs : QStringList());
        // The prepared invoices are read again, as after a print: none left, or as stored.
        EXPECT_EQ(Windows::IsOpen(Windows::PrepareInvoices), !printed);
        Invoicing::CloseForm();
        PrepareInvoices::CloseForm();
        QApplication::processEvents();
    }
}

// The child's part: the invoicing window's Print on the file of its folder, killed where it is
// told or, told nothing, saying how many write calls and PDF flushes the print made.
TEST_F(InvoicePrintCrash, DISABLED_PrintOfTheChild)
{
    const QString folder = qEnvironmentVariable(FolderVariable);
    ASSERT_FALSE(folder.isEmpty());
    UseDatabaseFile(DatabaseIn(folder));
    settings.PDFOutputPath = OutputIn(folder);
    desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
    Invoicing::OpenForm_Invoicing();
    TestSupport::WindowDriver window{desktop};
    ASSERT_NE(window.AttachWindow(Windows::Invoicing), nullptr);
    ASSERT_TRUE(window.BoxTexts().empty());

    // An older print's PDFs put aside come back once the print has walked the output folder,
    // as it reads the numbers issued.
    std::optional<TestSupport::BeforeStatement> putBack;
    if (QDir(AsideIn(folder)).exists())
        putBack.emplace(QStringLiteral("select InvoiceNumber from InvoiceHeaders order by "
                                       "InvoiceNumber"),
                        [folder] {
                            for (const QString& name : QDir(AsideIn(folder)).entryList(QDir::Files))
                                QFile::rename(AsideIn(folder) + name, OutputIn(folder) + name);
                        });
    TestSupport::KillAtWriteCall(qEnvironmentVariableIntValue(KillVariable));
    TestSupport::KillAtFlushOf(PdfPartFile, qEnvironmentVariableIntValue(FlushVariable));
    TestSupport::KillAtWriteAfterFlush(qEnvironmentVariableIntValue(AfterFlushVariable));
    window.Click("PrintButton");
    ASSERT_EQ(window.BoxTexts().size(), 1u);
    std::printf("%s%d\n%s%d\n", CallsMark, TestSupport::WriteCalls(), FlushesMark,
                TestSupport::FlushesOf());
    std::fflush(stdout);
    Invoicing::CloseForm();
}

} // namespace
