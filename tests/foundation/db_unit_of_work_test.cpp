// The unit of work: opening and closing its connection, the transaction it rolls back unless
// committed, the ID an insert gave, and reports that name the reporting line.
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "support/database.h"
#include "support/full_disk.h"

using DBLib::UnitOfWork;
using DBLib::Value;
using TestSupport::DatabaseTest;
using TestSupport::QueryTestValue;

namespace {

const QString InsertPhrase = QStringLiteral(
    "insert into Phrases (CategoryID, Name, Phrase, DisplayOrder) values (1, ?, 'text', 1)");

class UnitOfWorkTest : public DatabaseTest {
protected:
    static QString PhraseNames()
    {
        return QueryTestValue("select coalesce(group_concat(Name, ','), '') from "
                              "(select Name from Phrases order by ID)");
    }
    QString OnlyBox() const
    {
        EXPECT_EQ(desktop->boxes.size(), 1u);
        return desktop->boxes.empty() ? QString() : desktop->boxes.back().text;
    }
};

TEST_F(UnitOfWorkTest, OpensTheOrdinaryConnectionAndClosesItAtTheEnd)
{
    {
        UnitOfWork work({"Main", "Test"});
        EXPECT_FALSE(work.IsOpen());
        ASSERT_TRUE(work.Open());
        EXPECT_TRUE(work.IsOpen());
        EXPECT_EQ(work.Connection(), DBLib::MainConnection);
        EXPECT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    }
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(UnitOfWorkTest, CommittedWorkStaysAndItsIDsComeFromTheInserts)
{
    // A deleted last row must not make the next ID guessable from max(ID).
    TestSupport::ExecTestSQL("insert into Phrases (CategoryID, Name, Phrase, DisplayOrder) "
                             "values (1, 'gone', 'x', 1); delete from Phrases");
    int64_t first = 0;
    int64_t second = 0;
    {
        UnitOfWork work({"Main", "Test"});
        ASSERT_TRUE(work.Open());
        ASSERT_TRUE(work.Begin());
        ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("a")}), 1);
        first = work.LastInsertID();
        ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("b")}), 1);
        second = work.LastInsertID();
        ASSERT_TRUE(work.Commit());
    }
    EXPECT_EQ(PhraseNames(), "a,b");
    EXPECT_EQ(QueryTestValue(QStringLiteral("select Name from Phrases where ID = %1").arg(first)),
              "a");
    EXPECT_EQ(second, first + 1);
    EXPECT_GT(first, 1); // after the deleted row, not a reused number
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(UnitOfWorkTest, WorkNotCommittedIsRolledBackAtTheEnd)
{
    {
        UnitOfWork work({"Main", "Test"});
        ASSERT_TRUE(work.Open());
        ASSERT_TRUE(work.Begin());
        ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("lost")}), 1);
    }
    EXPECT_EQ(PhraseNames(), "");
    // Kept open: the transaction still goes, the connection stays for the next unit.
    {
        UnitOfWork work({"Main", "Test"});
        work.Keep();
        ASSERT_TRUE(work.Open());
        ASSERT_TRUE(work.Begin());
        ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("lost too")}), 1);
    }
    EXPECT_EQ(PhraseNames(), "");
    ASSERT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_EQ(DBLib::DBExec(DBLib::MainConnection, InsertPhrase, {Value::Text("c")}), 1);
    EXPECT_EQ(PhraseNames(), "c"); // no transaction was left behind
}

TEST_F(UnitOfWorkTest, AFailedStatementIsReportedWithItsLineAndNothingStays)
{
    UnitOfWork work({"Main", "InsertRecord"});
    ASSERT_TRUE(work.Open());
    ASSERT_TRUE(work.Begin());
    ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("first")}), 1);
    const QString bad = QStringLiteral("insert into Phrases (Nowhere) values (1)");
    ASSERT_EQ(work.Exec(bad), -1);
    ASSERT_EQ(desktop->boxes.size(), 1u); // the helper's own box
    desktop->boxes.clear();
    const int line = __LINE__ + 1;
    work.Fail("Insert failed");
    const QString text = OnlyBox();
    EXPECT_EQ(desktop->boxes.back().title, "Database error");
    EXPECT_TRUE(text.contains("Insert failed\r\n\r\n" + bad)) << text;
    EXPECT_TRUE(text.contains("Module: Main\r\n\r\nProcedure: InsertRecord\r\n\r\nLine: " +
                              QString::number(line)))
        << text;
    EXPECT_TRUE(text.contains("Database: " + DBLib::Current().Path())) << text;
    EXPECT_EQ(PhraseNames(), ""); // rolled back at once
}

// A failure of the disk is told once: by the unit's report, which opens with the reason, or,
// where no report follows, by the helper's box at the end of the unit; a rollback the engine
// already made is no second failure.
TEST_F(UnitOfWorkTest, AFullDiskIsToldOnceByTheReportOrAtTheEnd)
{
    const QString reason = Languages::Language("DBLib", "ReasonFull");
    for (const bool reported : {true, false}) {
        SCOPED_TRACE(reported ? "reported" : "not reported");
        desktop->boxes.clear();
        {
            const TestSupport::FullDatabaseDisk full;
            UnitOfWork work({"Main", "InsertRecord"});
            ASSERT_TRUE(work.Open());
            ASSERT_TRUE(work.Begin());
            ASSERT_EQ(work.Exec(InsertPhrase, {Value::Text("first")}), -1);
            EXPECT_TRUE(desktop->boxes.empty());
            if (reported)
                work.Fail("Insert failed");
        }
        const QString text = OnlyBox();
        EXPECT_EQ(text.count(reason), 1) << text;
        EXPECT_FALSE(text.contains("insert into", Qt::CaseInsensitive)) << text;
        EXPECT_TRUE(text.contains("database or disk is full")) << text;
        EXPECT_TRUE(reported ? text.startsWith(reason + "\r\n\r\nInsert failed")
                             : text.startsWith(Languages::Language("DBLib", "DBExecFailed") + "\n" +
                                               reason))
            << text;
        EXPECT_EQ(PhraseNames(), "");
    }
}

TEST_F(UnitOfWorkTest, AFileThatCannotBeOpenedIsReportedOrLeftToTheCaller)
{
    const QString missing = TestSupport::HomeFolder() + "/none.DB3";
    {
        UnitOfWork work(DBLib::SecondConnection, missing, {"Lookups", "LoadLookups"});
        const int line = __LINE__ + 1;
        EXPECT_FALSE(work.Open());
        const QString text = OnlyBox();
        EXPECT_TRUE(text.contains("Error opening database: \r\n\r\n" + missing)) << text;
        EXPECT_TRUE(text.contains("Procedure: LoadLookups\r\n\r\nLine: " + QString::number(line)))
            << text;
        EXPECT_FALSE(work.IsOpen());
    }
    desktop->boxes.clear();
    UnitOfWork work(DBLib::SecondConnection, missing, {"Lookups", "LoadLookups"});
    EXPECT_FALSE(work.TryOpen());
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(work.Exec("select 1"), -1); // no connection: the helper's box, no crash
    EXPECT_EQ(work.LastInsertID(), 0);
}

TEST_F(UnitOfWorkTest, ReuseJoinsTheCallersConnectionAndLeavesItOpen)
{
    OpenDatabase();
    ASSERT_TRUE(DBLib::ExecSilently(DBLib::MainConnection, "create temp table Mark (x)"));
    {
        UnitOfWork inner({"Main", "Test"}, UnitOfWork::Opening::ReuseOpen);
        ASSERT_TRUE(inner.Open());
        // The same connection: its temporary table is still there.
        EXPECT_EQ(inner.Exec("insert into Mark values (1)"), 1);
    }
    ASSERT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_EQ(DBLib::GetDBInteger(DBLib::MainConnection, "select count(*) from Mark", 0), 1);

    // A fresh unit replaces the caller's connection, as every unit of work does.
    {
        UnitOfWork fresh({"Main", "Test"});
        ASSERT_TRUE(fresh.Open());
        EXPECT_EQ(DBLib::ExecSilently(fresh.Connection(), "select * from Mark"), false);
    }
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    // Nothing open to join: the unit opens its own and closes it again.
    {
        UnitOfWork own({"Main", "Test"}, UnitOfWork::Opening::ReuseOpen);
        ASSERT_TRUE(own.Open());
    }
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

TEST_F(UnitOfWorkTest, ReportsOutsideAUnitNameTheirLine)
{
    const int line = __LINE__ + 1;
    Lib::ReportDatabaseError("Lost", "detail", {"Main", "LoadRecords"});
    const QString withDatabase = OnlyBox();
    EXPECT_EQ(desktop->boxes.back().title, "Database error");
    EXPECT_TRUE(
        withDatabase.contains("Procedure: LoadRecords\r\n\r\nLine: " + QString::number(line)))
        << withDatabase;
    desktop->boxes.clear();
    Lib::ReportFailure("Lost", "", {"Main", "Print"});
    EXPECT_EQ(desktop->boxes.back().title, "Application error");
    EXPECT_FALSE(OnlyBox().contains("Database: "));
    EXPECT_PROGRAM_ENDS(
        Lib::ReportDatabaseError("Broken", "", {"Main", "X"}, Lib::Ending::Shutdown), -1);
}

} // namespace
