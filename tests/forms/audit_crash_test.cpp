// Audited saves and a delete, killed at the database engine's write calls and after the last
// one: after every kill each stored change has all its audit rows, or neither the change nor any
// of its rows is there, and the deleted record is there whole or gone; both are met.
//
// The saves run in a process of their own: this test program started again on its child test,
// which reads the file, the window and the write call to die at from its environment.

#include "forms/form_providers.h"
#include "forms/form_therapists.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/ui/windows.h"
#include "support/database.h"
#include "support/record_window_test.h"
#include "support/seed.h"
#include "support/write_kill.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using TestSupport::CountRows;
using TestSupport::QueryTestValue;

const char* FileVariable = "TANDREVO_CRASH_FILE";
const char* WindowVariable = "TANDREVO_CRASH_WINDOW";
const char* KillVariable = "TANDREVO_CRASH_KILL_AT";
const char* CallsMark = "write calls: ";
constexpr int Saves = 2;
// The kills of one window: at every write call and after the last when there are no more,
// else as many spread evenly over them, the first call and the end included.
constexpr int MostKills = 40;
// Children running at once.
constexpr size_t AtOnce = 4;

// An audited column and its value after save k (0: as seeded), a text no tidying changes.
struct Column {
    const char* name;
    const char* field;
    const char* value; // with %1 for k
};

struct Audited {
    const char* name;
    int number;
    std::function<void()> open;
    QString table;
    std::vector<Column> columns;
    // Stores the record edited (first in the window's order) and the one deleted; their IDs.
    std::function<std::pair<int64_t, int64_t>(const std::vector<Column>&)> seed;
};

QString ValueAt(const Column& column, int k)
{
    return QString::fromLatin1(column.value).arg(k);
}

std::vector<Audited> AuditedWindows()
{
    return {
        {"Therapists",
         Windows::Therapists,
         Therapists::OpenForm_Therapists,
         QStringLiteral("Therapists"),
         {{"SignatureLine1", "SignatureLine1Field", "Line One Save %1"},
          {"SignatureLine2", "SignatureLine2Field", "Line Two Save %1"},
          {"SignatureLine3", "SignatureLine3Field", "Line Three Save %1"}},
         [](const std::vector<Column>& columns) {
             TestSupport::ExecTestSQL(QStringLiteral("delete from Therapists"));
             return std::pair{TestSupport::Seed::Therapist("Anna", "Adler")
                                  .Signature(ValueAt(columns[0], 0), ValueAt(columns[1], 0),
                                             ValueAt(columns[2], 0))
                                  .Login(QStringLiteral("anna"), QStringLiteral("password"))
                                  .Add(),
                              TestSupport::Seed::Therapist("Bert", "Berg")
                                  .Login(QStringLiteral("bert"), QStringLiteral("password"))
                                  .Add()};
         }},
        {"Providers",
         Windows::Providers,
         Providers::OpenForm_Providers,
         QStringLiteral("Providers"),
         {{"Name2", "Name2Field", "Branch %1"}, {"City", "CityField", "Town %1"}},
         [](const std::vector<Column>& columns) {
             TestSupport::ExecTestSQL(QStringLiteral("delete from Providers"));
             return std::pair{TestSupport::Seed::Provider(QStringLiteral("Alpha Care"))
                                  .Set("Name2", ValueAt(columns[0], 0))
                                  .Set("City", ValueAt(columns[1], 0))
                                  .Add(),
                              TestSupport::Seed::Provider(QStringLiteral("Beta Care")).Add()};
         }},
    };
}

const Audited& Window(const QString& name)
{
    static const std::vector<Audited> windows = AuditedWindows();
    for (const Audited& window : windows)
        if (QLatin1String(window.name) == name)
            return window;
    ADD_FAILURE() << "no window " << name.toStdString();
    return windows.front();
}

class AuditCrash : public TestSupport::RecordWindowTest {
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        Images::Load();
    }

    // A child's result, with the file it worked on.
    struct Run {
        int killAt = 0;
        QString file;
        QProcess::ExitStatus status = QProcess::NormalExit;
        int calls = -1; // as the child said, when it ended by itself
        QString output;
    };
    // Runs the children, a few at once, each on a copy of the seeded file.
    std::vector<Run> RunChildren(const Audited& window, const std::vector<int>& killAts,
                                 const QString& folder)
    {
        std::vector<Run> runs;
        for (size_t from = 0; from < killAts.size(); from += AtOnce) {
            std::vector<std::unique_ptr<QProcess>> children;
            for (size_t i = from; i < std::min(killAts.size(), from + AtOnce); ++i) {
                Run run;
                run.killAt = killAts[i];
                run.file = folder + QStringLiteral("/run-%1.db3").arg(run.killAt);
                QFile::remove(run.file);
                EXPECT_TRUE(QFile::copy(seeded, run.file));
                children.push_back(TestSupport::StartChildTest(
                    QStringLiteral("AuditCrash.DISABLED_SavesOfTheChild"),
                    {{QLatin1String(FileVariable), run.file},
                     {QLatin1String(WindowVariable), QLatin1String(window.name)},
                     {QLatin1String(KillVariable), QString::number(run.killAt)}}));
                runs.push_back(run);
            }
            for (size_t i = 0; i < children.size(); ++i) {
                QProcess& child = *children[i];
                Run& run = runs[from + i];
                EXPECT_TRUE(child.waitForFinished(100000)) << "the child did not end";
                run.status = child.exitStatus();
                run.output = QString::fromLocal8Bit(child.readAll());
                const QRegularExpressionMatch calls =
                    QRegularExpression(QLatin1String(CallsMark) + QStringLiteral("(\\d+)"))
                        .match(run.output);
                if (calls.hasMatch() && run.status == QProcess::NormalExit && child.exitCode() == 0)
                    run.calls = calls.captured(1).toInt();
            }
        }
        return runs;
    }

    // The file after a run: whole, the edited record as one save left it with exactly the
    // audit rows of the saves up to that one, the deleted record there as seeded or gone, and
    // no audit row of it. The number of saves stored.
    int Check(const Audited& window, const QString& file, const QString& what)
    {
        UseDatabaseFile(file);
        EXPECT_EQ(QueryTestValue(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"))
            << what.toStdString();
        const QString row = QStringLiteral("select %1 from %2 where ID = %3");
        int saved = -1;
        for (int k = 0; k <= Saves; ++k)
            if (QueryTestValue(row.arg(QLatin1String(window.columns[0].name), window.table,
                                       QString::number(first))) == ValueAt(window.columns[0], k))
                saved = k;
        EXPECT_GE(saved, 0) << what.toStdString() << ": the edited record is not one save's";
        if (saved < 0)
            return saved;
        QStringList expected;
        for (const Column& column : window.columns) {
            EXPECT_EQ(QueryTestValue(row.arg(QLatin1String(column.name), window.table,
                                             QString::number(first))),
                      ValueAt(column, saved))
                << what.toStdString() << ": " << column.name << " is not of save " << saved;
            for (int k = 1; k <= saved; ++k)
                expected << QStringLiteral("%1|%2|%3|tester")
                                .arg(QLatin1String(column.name), ValueAt(column, k - 1),
                                     ValueAt(column, k));
        }
        expected.sort();
        const QString rows =
            QStringLiteral("select group_concat(C.ColumnName || '|' || L.OldContent || '|' || "
                           "L.NewContent || '|' || L.User, char(10)) from AuditLog L join "
                           "AuditColumns C on (L.AuditColumnID = C.ID) where lower(C.TableName) "
                           "= lower('%1') and L.DataRecordID = %2");
        QStringList written = QueryTestValue(rows.arg(window.table, QString::number(first)))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        written.sort();
        EXPECT_EQ(written, expected) << what.toStdString() << ": after save " << saved;
        EXPECT_EQ(QueryTestValue(rows.arg(window.table, QString::number(second))), QString())
            << what.toStdString();
        const QString deleted = TestSupport::QueryTestValue(
            QStringLiteral("select count(*) from %1 where ID = ?").arg(window.table),
            {DBLib::Value::Integer(second)});
        if (deleted == QStringLiteral("1"))
            EXPECT_EQ(QueryTestValue(QStringLiteral("select * from %1 where ID = %2")
                                         .arg(window.table, QString::number(second))),
                      secondAsSeeded)
                << what.toStdString();
        else
            EXPECT_EQ(deleted, QStringLiteral("0")) << what.toStdString();
        return saved;
    }

    // Seeds the window's two records and keeps the file as seeded.
    void Seed(const Audited& window, const QString& folder)
    {
        std::tie(first, second) = window.seed(window.columns);
        secondAsSeeded = QueryTestValue(QStringLiteral("select * from %1 where ID = %2")
                                            .arg(window.table, QString::number(second)));
        DBLib::CloseAllDatabases();
        seeded = folder + QStringLiteral("/seeded.db3");
        ASSERT_TRUE(QFile::copy(databaseFile, seeded));
    }

    void KillEverywhere(const char* name)
    {
        const Audited& window = Window(QLatin1String(name));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Seed(window, folder.path());

        // Unkilled, the child stores both saves and the delete and says how many write calls
        // they took.
        const Run whole = RunChildren(window, {0}, folder.path()).front();
        ASSERT_GT(whole.calls, 0) << whole.output.toStdString();
        EXPECT_EQ(Check(window, whole.file, QStringLiteral("unkilled")), Saves);
        EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from %1 where ID = %2")
                                     .arg(window.table, QString::number(second))),
                  QStringLiteral("0"));

        // Kill point calls + 1 lies past the last write: the delete has committed.
        const int points = whole.calls + 1;
        const int kills = std::min(points, MostKills);
        std::vector<int> killAts;
        for (int i = 0; i < kills; ++i)
            killAts.push_back(1 + i * (points - 1) / (kills - 1));
        std::vector<int> stored(Saves + 1, 0);
        int deleted = 0;
        for (const Run& run : RunChildren(window, killAts, folder.path())) {
            const QString what =
                QStringLiteral("killed at write call %1 of %2").arg(run.killAt).arg(whole.calls);
            EXPECT_EQ(run.status, QProcess::CrashExit) << what.toStdString() << "\n"
                                                       << run.output.toStdString();
            const int saved = Check(window, run.file, what);
            if (saved >= 0)
                ++stored[static_cast<size_t>(saved)];
            if (CountRows(window.table, QStringLiteral("ID = %1").arg(second)) == 0)
                ++deleted;
        }
        // The kills fell before, between and after the saves, and before and after the delete.
        std::printf("%s: %d write calls, %d kills; saves stored: none %d, one %d, both %d; "
                    "deleted %d\n",
                    name, whole.calls, kills, stored[0], stored[1], stored[2], deleted);
        EXPECT_GT(stored[0], 0);
        EXPECT_GT(stored[1], 0);
        EXPECT_GT(stored[2], 0);
        EXPECT_GT(deleted, 0);
        EXPECT_LT(deleted, kills);
    }

    QString seeded;
    int64_t first = 0;
    int64_t second = 0;
    QString secondAsSeeded;
};

} // namespace

TEST_F(AuditCrash, TherapistsSignatureLinesAndADeleteKilledAtEachWriteCall)
{
    KillEverywhere("Therapists");
}

TEST_F(AuditCrash, ProvidersAndADeleteKilledAtEachWriteCall)
{
    KillEverywhere("Providers");
}

// The child's part: two audited saves of the first record, then the delete of the other, on
// the file it is given; killed at the write call given (past the last: after it), or, given 0,
// saying how many it made.
TEST_F(AuditCrash, DISABLED_SavesOfTheChild)
{
    const QString file = qEnvironmentVariable(FileVariable);
    ASSERT_FALSE(file.isEmpty());
    const Audited& window = Window(qEnvironmentVariable(WindowVariable));
    UseDatabaseFile(file);
    settings.LogChanges = 1;
    OpenWindow(window.open, window.number);
    // The record edited is the first; the other is deleted.
    ASSERT_EQ(driver.Text(QStringLiteral("RecordCountField")), QStringLiteral("2"));

    TestSupport::KillAtWriteCall(qEnvironmentVariableIntValue(KillVariable));
    for (int k = 1; k <= Saves; ++k) {
        driver.Click(QStringLiteral("EditButton"));
        for (const Column& column : window.columns)
            driver.Type(QLatin1String(column.field), ValueAt(column, k));
        driver.Click(QStringLiteral("SaveButton"));
        ASSERT_EQ(driver.Status(1),
                  QStringLiteral(" ") + Languages::Language("Shared", "BrowseMode"));
    }
    driver.Click(QStringLiteral("NextButton"));
    driver.Answer(Platform::Answer::Yes);
    driver.Click(QStringLiteral("DeleteButton"));
    ASSERT_EQ(driver.Text(QStringLiteral("RecordCountField")), QStringLiteral("1"));
    TestSupport::KillPastTheLastWrite();
    std::printf("%s%d\n", CallsMark, TestSupport::WriteCalls());
    std::fflush(stdout);
}
