// The exact wording of the database helpers' failure boxes.
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/db_combos.h"
#include "support/database.h"

#include <QComboBox>
#include <QFile>

#include <functional>

using TestSupport::DatabaseTest;
using TestSupport::ExecTestSQL;

namespace {

// Fixture that runs the base setup, opens the test database and keeps the main connection's number
// in db for every helper call below.
class DatabaseBoxTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDatabase();
        db = DBLib::MainConnection;
    }
    // The one box shown since the last call.
    QString OnlyBox()
    {
        // Exactly one box must have been raised since the last call; with none, an empty string is
        // returned so the caller's text comparison fails as well.
        EXPECT_EQ(desktop->boxes.size(), 1u);
        if (desktop->boxes.empty())
            return {};
        const auto box = desktop->boxes.back();
        // Clearing here makes the next call see only boxes raised after this one, so a case that
        // raises an extra box fails itself rather than the case after it.
        desktop->boxes.clear();
        // All these failure boxes share this title, the error icon and a lone Ok button; only the
        // text differs between helpers.
        EXPECT_EQ(box.title, "Database error");
        EXPECT_EQ(box.icon, Platform::Icon::Error);
        EXPECT_EQ(box.buttons, Platform::Buttons::Ok);
        return box.text;
    }
    int64_t db = 0;
};

} // namespace

// Each helper is made to fail on a select from a missing table; its box is the helper's own
// prefix, then the statement, then the engine message, each on its own line, with every prefix
// compared literally, spacing included.
TEST_F(DatabaseBoxTest, HelpersNameTheirStatementAndTheEngineMessage)
{
    const QString bad = QStringLiteral("select x from nowhere");
    const QString engine = QStringLiteral("no such table: nowhere");
    QComboBox combo;
    std::vector<DBLib::IDTextEntry> list;
    struct Case {
        std::function<void()> call;
        QString text;
    };
    // LoadStringsFromTable names its table rather than a statement, and ExecScript gives only its
    // rollback note and the engine message, not the failing statement.
    const Case cases[] = {
        {[&] { DBLib::DBExec(db, bad); }, "DBExec failed: \n" + bad + "\n" + engine},
        {[&] { DBLib::GetDBInteger(db, bad, 0); },
         "GetDBInteger - query failed: \n" + bad + "\n" + engine},
        {[&] { DBLib::GetDBString(db, bad, ""); },
         "GetDBString -  query failed: \n" + bad + "\n" + engine},
        {[&] { DBLib::RecordCount(db, bad); },
         "RecordCount - query failed: \n" + bad + "\n" + engine},
        {[&] { DBLib::HaveRecordsFor(db, bad); },
         "HaveRecordsFor - query failed: \n" + bad + "\n" + engine},
        {[&] { DBLib::LoadComboBoxFromExpression(db, &combo, bad); },
         "Error loading combobox from expression.\n" + bad + "\n" + engine},
        {[&] { DBLib::LoadClientCombo(db, &combo, bad); },
         "Error loading combobox from expression.\n" + bad + "\n" + engine},
        {[&] { DBLib::LoadStringsFromTable(db, "nowhere", "x", "ID", list); },
         "Error loading strings from table: \nnowhere\n" + engine},
        {[&] { DBLib::ExecScript(db, "delete from Lookups;\n" + bad); },
         "Changes rolled back due to error\n" + engine},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(OnlyBox(), c.text);
    }
}

TEST_F(DatabaseBoxTest, ScriptThatCannotBeginNamesTheWholeScript)
{
    // This open transaction makes the script's own begin fail; it must raise no box itself, or
    // OnlyBox would count two.
    ASSERT_TRUE(DBLib::ExecSilently(db, "begin"));
    const QString script = QStringLiteral("delete from Lookups;\ndelete from Settings;");
    // The box carries the whole script as the statement text, and ExecScript returns false.
    EXPECT_FALSE(DBLib::ExecScript(db, script));
    EXPECT_EQ(OnlyBox(),
              "DBExec failed: \n" + script + "\ncannot start a transaction within a transaction");
}

TEST_F(DatabaseBoxTest, NextAutoIncIDWithoutSequenceTable)
{
    const QString path = TestSupport::HomeFolder() + "/bare.DB3";
    // Opening for writing creates a zero-length file, which opens as a database with no tables, so
    // sqlite_sequence does not exist and the helper returns 0.
    QFile(path).open(QIODevice::WriteOnly);
    ASSERT_TRUE(DBLib::OpenDatabase(db, path));
    EXPECT_EQ(DBLib::GetNextAutoIncIDForTable(db, "Clients"), 0);
    EXPECT_EQ(OnlyBox(), "GetNextAutoIncIDForTable - query failed: \n"
                         "select seq + 1 as NextID from sqlite_sequence where lower(name) = "
                         "lower(?)\nno such table: sqlite_sequence");
}

TEST_F(DatabaseBoxTest, IdentityCheckOfATextFile)
{
    const QString path = TestSupport::HomeFolder() + "/notes.DB3";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 28 bytes repeated 50 times gives 1400 bytes of text, so the file is not empty like the one
    // above and fails on the first read instead of opening as a blank database.
    file.write(QByteArray("Plain text, not a database.\n").repeated(50));
    file.close();
    ASSERT_TRUE(DBLib::OpenDatabase(db, path));
    EXPECT_FALSE(MakeDB::CheckIdentity(db));
    // What happened, in plain words, before the engine's own.
    EXPECT_EQ(OnlyBox(), "Error checking vendor ID.\nThe database file is damaged or is not a "
                         "database of this program. Please restore a backup.\nfile is not a "
                         "database");
    // The failed check leaves the connection not busy.
    EXPECT_FALSE(DBLib::IsBusy(db));
}

TEST_F(DatabaseBoxTest, LoginQueryFailure)
{
    // Without the Therapists table the login query fails, so Authenticate returns false and shows
    // that query.
    ExecTestSQL("drop table Therapists");
    EXPECT_FALSE(DBLib::Authenticate("tulip", "tulip"));
    EXPECT_EQ(OnlyBox(), "Error executing DB query: \n"
                         "select PasswordHash, Salt, Is_Active from Therapists where UserName = ?"
                         "\nno such table: Therapists");
}

TEST_F(DatabaseBoxTest, CreationFailuresNameThePath)
{
    // The fixture's file already exists, so CreateDatabase refuses it and names the path.
    EXPECT_FALSE(MakeDB::CreateDatabase(databaseFile));
    EXPECT_EQ(OnlyBox(), "Could not create database: " + databaseFile);

    const QString missing = TestSupport::HomeFolder() + "/none/Tandrevo.DB3";
    EXPECT_FALSE(MakeDB::CreateDatabase(missing));
    EXPECT_EQ(OnlyBox(), "Could not create database: " + missing);

    const QString path = TestSupport::HomeFolder() + "/new.DB3";
    // A creatable path with a script that inserts into a missing table gives a different message,
    // still naming the path.
    EXPECT_FALSE(MakeDB::CreateDatabase(path, QStringLiteral("insert into Nothing values (1);")));
    EXPECT_EQ(OnlyBox(), "Could not execute expression: " + path);
}
