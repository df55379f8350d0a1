// Printing invoices killed at each of the database engine's write calls, at each flush of an
// invoice's PDF and just after each PDF is in place: the next start names every numbered invoice
// whose PDF is missing, and no other, and points to Reprint; a print that wrote every PDF leaves
// nothing to name.
//
// The print runs in a process of its own: this test program started again on its child test,
// which reads the file, the output folder and where to die from its environment.

#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/windows.h"
#include "invoicing/form_invoicing.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoicing_state.h"
#include "login_steps.h"
#include "main/form_main.h"
#include "main/ini_file.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "program_end.h"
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
#include <memory>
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

    // Three invoices prepared in the seeded file, the copy each child starts from.
    void Seed()
    {
        seeded = TestSupport::MakeFolder("seeded");
        ASSERT_TRUE(MakeDB::CreateDatabase(DatabaseIn(seeded)));
        UseDatabaseFile(DatabaseIn(seeded));
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 0));
        TestSupport::Seed::Lookup("CUR", "CAD").Add();
        const int64_t therapy = TestSupport::Seed::SessionType("Individual therapy").Add();
        const int64_t canada = TestSupport::Seed::Lookup("COU", "Canada").Add();
        for (int i = 1; i <= Invoices; ++i) {
            const int64_t client = TestSupport::Seed::Client(QStringLiteral("Client"),
                                                             QStringLiteral("Number %1").arg(i))
                                       .Country(canada)
                                       .Add();
            TestSupport::Seed::Session(QStringLiteral("2024-03-0%1").arg(i), 600, 650, therapy)
                .Client(client, 8000)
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
    // file.
    std::vector<Run> RunChildren(const std::vector<Kill>& kills)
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
        for (const QString& n : QueryTestValue(sql).split(',', Qt::SkipEmptyParts))
            numbers.push_back(n.toLongLong());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The program started again on the run's folder, its PDFs' folder set, logged in: the boxes
    // it showed until the main window stood.
    std::vector<Platform::ScriptedServices::ShownBox> StartAgain(const QString& folder)
    {
        EndProgram();
        UseDatabaseFile(DatabaseIn(folder));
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

    // The box that names the invoices, in the language of the run.
    static QString Named(const std::vector<int64_t>& numbers)
    {
        QStringList named;
        for (const int64_t number : numbers)
            named << QString::number(number);
        return Languages::Language("Invoicing", "UnwrittenInvoices")
            .arg(named.join(QStringLiteral(", ")), Languages::Language("Main", "MiscMenu"),
                 Languages::Language("Main", "Invoicing"),
                 Languages::Language("Invoicing", "ReprintInvoice"));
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
        const std::vector<int64_t> recorded = Numbers("select ValueStr from Settings where "
                                                      "KeyStr = 'UnwrittenInvoiceNumbers'");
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

        // The start names the invoices without their PDF alone, and the record keeps no other.
        const auto boxes = StartAgain(run.folder);
        EXPECT_EQ(Numbers("select ValueStr from Settings where KeyStr = "
                          "'UnwrittenInvoiceNumbers'"),
                  missing);
        if (missing.empty()) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, Named(missing));
        EXPECT_EQ(boxes[0].icon, Platform::Icon::Warning);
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
