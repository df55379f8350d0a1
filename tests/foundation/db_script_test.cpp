// Scripts run in one transaction: all of their statements or none.
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "support/database.h"

#include <sqlite3.h>

using TestSupport::DatabaseTest;
using TestSupport::QueryTestValue;

namespace {

// Each test starts with the main connection open, and db holds its identifier for DBLib calls.
class ExecScriptTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDatabase();
        // db is a connection identifier, not a sqlite3 pointer; DBLib::Handle turns it into one
        // for sqlite3_get_autocommit and sqlite3_busy_timeout.
        db = DBLib::MainConnection;
    }
    static QString Lookups()
    {
        // group_concat yields NULL on an empty table, and coalesce turns that into an empty
        // string, so "no rows" compares equal to "".
        return QueryTestValue("select coalesce(group_concat(Description, ','), '') from "
                              "(select Description from Lookups order by ID)");
    }
    int64_t db = 0;
};

QString Insert(const QString& description)
{
    // SQLQuote puts the description into one literal, so semicolons and quotes inside it test the
    // splitter rather than break the SQL.
    return "insert into Lookups (LookupTypeID, Description) values (1, " +
           DBLib::SQLQuote(description) + ")";
}

} // namespace

TEST_F(ExecScriptTest, RunsEveryStatementAndSkipsEmptyOnes)
{
    struct Case {
        QString script;
        QString stored;
    };
    // Empty scripts, stray semicolons and whitespace-only statements must succeed and store
    // nothing; semicolons inside quotes or comments must not end a statement.
    const Case cases[] = {
        {"", ""},
        {";", ""},
        {" ;\r\n ; ", ""},
        {Insert("aaa") + ";\r\n" + Insert("bbb") + ";\r\n", "aaa,bbb"},
        {Insert("aaa") + ";;\n" + Insert("bbb"), "aaa,bbb"}, // an empty statement in between
        {";" + Insert("aaa"), "aaa"},
        {Insert("a;b") + "; " + Insert("it's; \"quoted\"") + ";", "a;b,it's; \"quoted\""},
        {"-- a comment; still a comment\n" + Insert("ccc") + "; /* ; */", "ccc"},
    };
    for (const Case& c : cases) {
        // Clearing the table first makes each expected value the result of that script alone.
        TestSupport::ExecTestSQL("delete from Lookups");
        EXPECT_TRUE(DBLib::ExecScript(db, c.script)) << c.script;
        EXPECT_EQ(Lookups(), c.stored) << c.script;
    }
    EXPECT_TRUE(desktop->boxes.empty());
    // Autocommit being on again shows that every script closed its own transaction.
    EXPECT_TRUE(sqlite3_get_autocommit(DBLib::Handle(db)));
}

TEST_F(ExecScriptTest, FailureInTheThirdStatementRollsBackEverything)
{
    // The third description, "no", has two characters, so the length check rejects it after two
    // inserts have already succeeded.
    const QString script = Insert("first") + ";\r\n" + Insert("second") + ";\r\n" + Insert("no") +
                           ";\r\n" + Insert("fourth") + ";\r\n";
    EXPECT_FALSE(DBLib::ExecScript(db, script));
    EXPECT_EQ(Lookups(), "");
    // With no Lookups row in sqlite_sequence, even the AUTOINCREMENT counter moved by the first
    // two inserts was rolled back.
    EXPECT_EQ(QueryTestValue("select count(*) from sqlite_sequence where name = 'Lookups'"), "0");
    ASSERT_FALSE(desktop->boxes.empty());
    const auto& box = desktop->boxes.back();
    EXPECT_EQ(box.title, "Database error");
    // No statement text: only the message and the engine's words.
    EXPECT_FALSE(box.text.contains("insert")) << box.text;
    EXPECT_TRUE(box.text.endsWith("\nCHECK constraint failed: LENGTH(Description) >= 3"))
        << box.text;
    EXPECT_TRUE(sqlite3_get_autocommit(DBLib::Handle(db)));

    // The connection goes on working.
    EXPECT_TRUE(DBLib::ExecScript(db, Insert("later")));
    EXPECT_EQ(Lookups(), "later");
}

TEST_F(ExecScriptTest, FailedBeginRunsNothing)
{
    // A transaction already open makes "begin" fail; the script must not run outside its own.
    ASSERT_TRUE(DBLib::ExecSilently(db, "begin transaction"));
    EXPECT_FALSE(DBLib::ExecScript(db, Insert("aaa")));
    EXPECT_FALSE(desktop->boxes.empty());
    ASSERT_TRUE(DBLib::ExecSilently(db, "commit transaction"));
    // Committing the outer transaction would have kept the insert; the empty table shows it never
    // ran.
    EXPECT_EQ(Lookups(), "");
}

TEST_F(ExecScriptTest, FailedCommitRollsBackAndFails)
{
    // A deferred foreign key makes the commit itself fail.
    ASSERT_TRUE(DBLib::ExecSilently(db, "PRAGMA foreign_keys = on"));
    // The child row names a parent that does not exist; because the key is deferred, the insert
    // passes and only the commit fails.
    const QString script = "create table P (id integer primary key);\n"
                           "create table C (p integer references P (id) "
                           "deferrable initially deferred);\n"
                           "insert into C values (5);\n" +
                           Insert("aaa");
    EXPECT_FALSE(DBLib::ExecScript(db, script));
    EXPECT_EQ(Lookups(), "");
    // The created tables are gone as well, so the DDL sat inside the same rolled-back transaction.
    EXPECT_EQ(QueryTestValue("select count(*) from sqlite_master where name in ('P', 'C')"), "0");
    ASSERT_FALSE(desktop->boxes.empty());
    // Unlike a failing statement, a failed commit reports the whole script text.
    EXPECT_TRUE(desktop->boxes.back().text.contains(script)) << desktop->boxes.back().text;
    EXPECT_TRUE(sqlite3_get_autocommit(DBLib::Handle(db)));
}

TEST_F(ExecScriptTest, BusyDatabaseFailsAfterTheWait)
{
    // Another connection holds the write lock; the script fails as a whole.
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::SecondConnection, databaseFile));
    // With a 50 ms busy timeout, the main connection waits that long for the lock and then fails,
    // which keeps the test short.
    sqlite3_busy_timeout(DBLib::Handle(db), 50);
    // begin immediate takes the write lock on the second connection at once.
    ASSERT_TRUE(DBLib::ExecSilently(DBLib::SecondConnection, "begin immediate"));
    EXPECT_FALSE(DBLib::ExecScript(db, Insert("aaa")));
    ASSERT_TRUE(DBLib::ExecSilently(DBLib::SecondConnection, "rollback"));
    EXPECT_EQ(Lookups(), "");
}
