// The database helpers on a real file: connections, statements, single values, loaders,
// the audit-log writer and the quoting of script literals.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/ui/db_combos.h"
#include "foundation/ui/master.h"
#include "support/database.h"
#include "support/seed.h"

#include <QComboBox>

#include <QFile>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using DBLib::Value;
using TestSupport::DatabaseTest;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

namespace {

// Fixture that runs the base setup, opens the test database and keeps the main connection's number
// in db.
class DBLibTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        OpenDatabase();
        db = DBLib::MainConnection;
    }
    // The last box, which must be a database error box.
    QString LastDatabaseBox() const
    {
        // Unlike OnlyBox, this neither counts nor clears boxes; with none it returns a marker so
        // contains or endsWith checks fail with readable text.
        if (desktop->boxes.empty())
            return QStringLiteral("<no box>");
        const auto& box = desktop->boxes.back();
        EXPECT_EQ(box.title, "Database error");
        EXPECT_EQ(box.icon, Platform::Icon::Error);
        return box.text;
    }
    int64_t db = 0;
};

void InsertLookup(const QString& description, int order)
{
    // The description goes inside single quotes as given, so the texts passed here hold no
    // apostrophes; IDs start at 1 in the empty Lookups table, as the later tests rely on.
    ExecTestSQL(QStringLiteral("insert into Lookups (LookupTypeID, Description, DisplayOrder) "
                               "values (1, '%1', %2)")
                    .arg(description)
                    .arg(order));
}

} // namespace

TEST_F(DBLibTest, OpeningANumberAgainReplacesItsConnection)
{
    EXPECT_TRUE(DBLib::IsDatabaseOpen(db));
    // Reopening the same number on the same file replaces the connection, and the seeded single
    // therapist is still counted.
    EXPECT_TRUE(DBLib::OpenDatabase(db, databaseFile));
    EXPECT_EQ(DBLib::GetDBInteger(db, "select count(*) from Therapists", -5), 1);

    // A missing file is never created, and the number is left without connection.
    const QString missing = TestSupport::HomeFolder() + "/missing.DB3";
    EXPECT_FALSE(DBLib::OpenDatabase(db, missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(db));
    EXPECT_FALSE(DBLib::LastEngineError().isEmpty());

    // Closing a number without a connection raises no box, which the empty box list below
    // confirms.
    DBLib::CloseDatabase(db); // nothing open: nothing happens
    ASSERT_TRUE(DBLib::OpenDatabase(db, databaseFile));
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::SecondConnection, databaseFile));
    DBLib::CloseAllDatabases();
    EXPECT_FALSE(DBLib::IsDatabaseOpen(db));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::SecondConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DBLibTest, DBExecCountsChangedRowsOfEveryStatement)
{
    InsertLookup("one", 1);
    InsertLookup("two", 2);
    InsertLookup("three", 3);
    // No row has ID 999, so the count is 0 rather than a failure.
    EXPECT_EQ(DBLib::DBExec(db, "update Lookups set DisplayOrder = 9 where ID = 999"), 0);
    // A trigger's own update is not counted; a select between does not repeat the count.
    EXPECT_EQ(DBLib::DBExec(db,
                            "update Lookups set Description = 'uno' where ID = 1;\n"
                            "select * from Lookups;  create table T (a);\n"
                            "delete from Lookups where ID > ?",
                            {Value::Integer(1)}),
              3);
    // The same parameter list is bound to each statement, so one value fills both inserts, and the
    // semicolon inside the bound text does not split the script.
    EXPECT_EQ(DBLib::DBExec(db, "insert into T values (?); insert into T values (?)",
                            {Value::Text("x;y")}),
              2);
    EXPECT_EQ(QueryTestValue("select group_concat(a, '|') from T"), "x;y|x;y");
    EXPECT_TRUE(desktop->boxes.empty());

    // The first failing statement ends the run; what ran before it stays.
    EXPECT_EQ(DBLib::DBExec(db, "insert into T values (1); insert into NoSuch values (2); "
                                "insert into T values (3)"),
              -1);
    EXPECT_EQ(QueryTestValue("select count(*) from T"), "3");
    const QString box = LastDatabaseBox();
    EXPECT_TRUE(box.contains("insert into NoSuch")) << box;
    EXPECT_TRUE(box.endsWith("\nno such table: NoSuch")) << box;
    // LastEngineError keeps the engine's text of the last failure without the helper's prefix.
    EXPECT_EQ(DBLib::LastEngineError(), "no such table: NoSuch");
}

TEST_F(DBLibTest, BoundValuesAreStoredAsGiven)
{
    const QString odd = QStringLiteral("O'Brien \"x\"; drop table Lookups; --");
    // The odd text is bound, so quotes, semicolons and the comment marker are stored verbatim, and
    // Value::Null stores a real null.
    EXPECT_EQ(DBLib::DBExec(db, "insert into Settings (KeyStr, ValueStr) values (?, ?), (?, ?)",
                            {Value::Text("A"), Value::Text(odd), Value::Text("B"), Value::Null()}),
              2);
    EXPECT_EQ(DBLib::GetDBString(db, "select ValueStr from Settings where KeyStr = ?", "-",
                                 {Value::Text("A")}),
              odd);
    EXPECT_EQ(QueryTestValue("select count(*) from Settings where ValueStr is null"), "1");
    // Text of blanks only becomes Null; any other text keeps its padding.
    EXPECT_EQ(Value::TextOrNull("   ").kind(), Value::Kind::Null);
    EXPECT_EQ(Value::TextOrNull(" a ").text(), " a ");
}

TEST_F(DBLibTest, SingleValueHelpersGiveTheirDefaultsAndSentinels)
{
    ExecTestSQL("insert into Settings (KeyStr, ValueStr) values ('Null', null), "
                "('Empty', ''), ('Blanks', '   '), ('Padded', '  value  '), ('Number', '42')");
    const QString byKey = QStringLiteral("select ValueStr from Settings where KeyStr = ?");
    auto key = [](const char* k) { return DBLib::Params{Value::Text(k)}; };

    // A missing row gives the default, 7.
    EXPECT_EQ(DBLib::GetDBInteger(db, byKey, 7, key("None")), 7);
    // A null value gives 0, not the default, so 0 cannot tell a null from a stored zero.
    EXPECT_EQ(DBLib::GetDBInteger(db, byKey, 7, key("Null")), 0);
    EXPECT_EQ(DBLib::GetDBInteger(db, byKey, 7, key("Number")), 42);
    // A missing row, a null, an empty text and blanks all fall back to the default.
    for (const char* k : {"None", "Null", "Empty", "Blanks"})
        EXPECT_EQ(DBLib::GetDBString(db, byKey, "dflt", key(k)), "dflt") << k;
    // Found text is trimmed before it is returned.
    EXPECT_EQ(DBLib::GetDBString(db, byKey, "dflt", key("Padded")), "value");
    EXPECT_EQ(DBLib::RecordCount(db, "select count(*) from Settings"), 5);
    // A query with no rows counts as 0.
    EXPECT_EQ(DBLib::RecordCount(db, "select 1 from Settings where 0"), 0);
    // A row whose value is null still counts as a record.
    EXPECT_EQ(DBLib::HaveRecordsFor(db, byKey, key("Null")), 1);
    EXPECT_EQ(DBLib::HaveRecordsFor(db, byKey, key("None")), 0);
    EXPECT_TRUE(desktop->boxes.empty());

    struct Failure {
        std::function<bool()> call;
        const char* name;
    };
    const QString bad = QStringLiteral("select x from nowhere");
    // On failure the integer helpers return -1 and the string helper its default, each with a box
    // ending in the statement and the engine message.
    const Failure failures[] = {
        {[&] { return DBLib::GetDBInteger(db, bad, 7) == -1; }, "GetDBInteger"},
        {[&] { return DBLib::GetDBString(db, bad, "dflt") == "dflt"; }, "GetDBString"},
        {[&] { return DBLib::RecordCount(db, bad) == -1; }, "RecordCount"},
        {[&] { return DBLib::HaveRecordsFor(db, bad) == -1; }, "HaveRecordsFor"},
    };
    for (const Failure& failure : failures) {
        // Cleared so LastDatabaseBox reads the box of this call only.
        desktop->boxes.clear();
        EXPECT_TRUE(failure.call()) << failure.name;
        const QString box = LastDatabaseBox();
        EXPECT_TRUE(box.endsWith("\n" + bad + "\nno such table: nowhere")) << box.toStdString();
    }
}

TEST_F(DBLibTest, NextAutoIncIDFollowsTheSequence)
{
    // With no client rows the next ID is 1; the twelve seeded lookup types give 13; table names
    // match case-insensitively.
    EXPECT_EQ(DBLib::GetNextAutoIncIDForTable(db, "Clients"), 1);
    EXPECT_EQ(DBLib::GetNextAutoIncIDForTable(db, "lookuptypes"), 13);
    EXPECT_EQ(DBLib::GetNextAutoIncIDForTable(db, "Therapists"), 2);
    InsertLookup("one", 1);
    InsertLookup("two", 2);
    ExecTestSQL("delete from Lookups where ID = 2");
    // Rows 1 and 2 were added and 2 deleted, yet the next ID is 3 because the sequence keeps the
    // highest ID issued.
    EXPECT_EQ(DBLib::GetNextAutoIncIDForTable(db, "LOOKUPS"), 3);
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DBLibTest, QueryReadsRowByRow)
{
    InsertLookup("bbb", 2);
    InsertLookup("aaa", 1);
    ExecTestSQL("update Lookups set DisplayOrder = null where Description = 'bbb'");
    // Ordered by description, aaa (ID 2) comes first and bbb, with its null display order, second.
    DBLib::Query query(db,
                       "select ID, Description, DisplayOrder from Lookups "
                       "where LookupTypeID = ? order by Description",
                       {Value::Integer(1)});
    ASSERT_TRUE(query.IsValid());
    ASSERT_TRUE(query.Next());
    EXPECT_EQ(query.ColumnCount(), 3);
    EXPECT_EQ(query.Integer(0), 2);
    EXPECT_EQ(query.Text(1), "aaa");
    ASSERT_TRUE(query.Next());
    EXPECT_TRUE(query.IsNull(2));
    // A null column reads as 0 and as an empty text.
    EXPECT_EQ(query.Integer(2), 0);
    EXPECT_EQ(query.Text(2), "");
    EXPECT_FALSE(query.Next());
    EXPECT_FALSE(query.Failed());

    // A statement that fails to prepare yields no rows, reports Failed with the engine text, and
    // raises no box.
    DBLib::Query bad(db, "select * from nowhere");
    EXPECT_FALSE(bad.IsValid());
    EXPECT_FALSE(bad.Next());
    EXPECT_TRUE(bad.Failed());
    EXPECT_EQ(bad.Error(), "no such table: nowhere");

    // Number 999 has no connection, so the query fails at once.
    DBLib::Query closed(999, "select 1");
    EXPECT_TRUE(closed.Failed());
    EXPECT_TRUE(desktop->boxes.empty());
}

// By name: the alias, else the column's own name (without its table's prefix), case not
// counting; a name the query does not have ends the program.
TEST_F(DBLibTest, QueryReadsByColumnName)
{
    InsertLookup("aaa", 1);
    ExecTestSQL("update Lookups set DisplayOrder = null");
    DBLib::Query query(db, "select L.ID, Description as Shown, DisplayOrder from Lookups L");
    EXPECT_EQ(query.ColumnNames(), QStringList({"ID", "Shown", "DisplayOrder"}));
    ASSERT_TRUE(query.Next());
    EXPECT_GT(query.Integer("id"), 0);
    EXPECT_EQ(query.Integer("ID"), query.Integer(0));
    EXPECT_EQ(query.Text("Shown"), "aaa");
    EXPECT_EQ(query.Utf8("SHOWN"), QByteArrayView("aaa"));
    EXPECT_TRUE(query.IsNull("DisplayOrder"));
    EXPECT_EQ(query.Integer("DisplayOrder"), 0);
    // The threadsafe style reruns the test binary in the child for the death test instead of
    // forking the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(static_cast<void>(query.Text("Description")), "no column \"Description\"");

    // A failed query has no column names, and reading one by name returns empty text instead of
    // ending the program.
    DBLib::Query bad(db, "select * from nowhere");
    EXPECT_TRUE(bad.ColumnNames().isEmpty());
    EXPECT_EQ(bad.Text("ID"), "");
}

TEST_F(DBLibTest, QueryOutlivingItsConnectionIsHarmless)
{
    auto query = std::make_unique<DBLib::Query>(db, "select ID from LookupTypes order by ID");
    ASSERT_TRUE(query->Next());
    DBLib::CloseDatabase(db);
    // After CloseDatabase the live query still steps to its second row, ID 2; once it is destroyed
    // the number reports no open connection.
    EXPECT_TRUE(query->Next());
    EXPECT_EQ(query->Integer(0), 2);
    query.reset();
    EXPECT_FALSE(DBLib::IsDatabaseOpen(db));
}

TEST_F(DBLibTest, ComboLoadersAppendTheirRows)
{
    InsertLookup("Second", 2);
    InsertLookup("First", 1);
    QComboBox combo;
    // Rows are appended after this item, and the current index stays on it.
    combo.addItem("kept", -1);
    EXPECT_TRUE(DBLib::LoadComboBoxFromExpression(
        db, &combo,
        "select L.ID, L.Description from Lookups L join LookupTypes T on "
        "(L.LookupTypeID = T.ID) where T.LookupType = 'COU' and T.Language = ? "
        "order by L.DisplayOrder",
        {Value::Text("EN")}));
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), "First");
    // First was inserted second, so its ID is 2; rows follow DisplayOrder, not insert order.
    EXPECT_EQ(combo.itemData(1).toInt(), 2);
    EXPECT_EQ(combo.itemText(2), "Second");
    EXPECT_EQ(combo.currentIndex(), 0);

    auto client = [](const QString& first, const QString& last) {
        // Names are stored through Crypto::Encode, and LoadClientCombo shows them as last name,
        // comma, first name.
        ExecTestSQL("insert into Clients (FirstName, LastName, Address1, City, Province, "
                    "PostalCode, Birthdate) values ('" +
                    Crypto::Encode(first) + "', '" + Crypto::Encode(last) +
                    "', 'a', 'c', 'ON', 'p', 'b')");
    };
    client("John", "Doe");
    client("Anna", "de Vries");
    client("Zoe", "Adams");
    QComboBox clients;
    EXPECT_TRUE(
        DBLib::LoadClientCombo(db, &clients, "select ID, FirstName, LastName from Clients"));
    ASSERT_EQ(clients.count(), 3);
    // The order is case-insensitive: de Vries falls between Adams and Doe, and its ID 2 shows the
    // statement's own row order is not what counts.
    EXPECT_EQ(clients.itemText(0), "Adams, Zoe");
    EXPECT_EQ(clients.itemText(1), "de Vries, Anna");
    EXPECT_EQ(clients.itemText(2), "Doe, John");
    EXPECT_EQ(clients.itemData(1).toInt(), 2);
    EXPECT_TRUE(desktop->boxes.empty());

    // A failed load leaves the items already in the combo untouched.
    EXPECT_FALSE(DBLib::LoadComboBoxFromExpression(db, &combo, "select x from nowhere"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_TRUE(LastDatabaseBox().contains("\nselect x from nowhere\n"));
    EXPECT_FALSE(DBLib::LoadClientCombo(db, &clients, "select x from nowhere"));
    EXPECT_EQ(clients.count(), 3);
}

// A lookup chooser lists the type's lookups of the current language only, in their display
// order (neither the order they were added in nor that of their texts).
TEST_F(DBLibTest, LookupLoaderAppendsTheTypesLookupsOfTheLanguageInDisplayOrder)
{
    using TestSupport::Seed::Lookup;
    const int64_t spain = Lookup("COU", "Spain").Order(2).Add();
    const int64_t austria = Lookup("COU", "Austria").Order(3).Add();
    const int64_t canada = Lookup("COU", "Canada").Order(1).Add();
    const int64_t spanien = Lookup("COU", "Spanien").Order(1).Language("DE").Add();
    const int64_t belgien = Lookup("COU", "Belgien").Order(2).Language("DE").Add();
    Lookup("SAL", "Mister").Order(0).Add();
    Lookup("SAL", "Herrn").Order(0).Language("DE").Add();

    using Items = std::vector<std::pair<QString, int64_t>>;
    const std::pair<const char*, Items> cases[] = {
        {"EN", {{"kept", -1}, {"Canada", canada}, {"Spain", spain}, {"Austria", austria}}},
        {"DE", {{"kept", -1}, {"Spanien", spanien}, {"Belgien", belgien}}},
    };
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        // The loader picks the lookups of the language in settings, so each pass changes only
        // this.
        settings.Language = language;
        QComboBox combo;
        combo.addItem("kept", -1);
        EXPECT_TRUE(DBLib::LoadLookupCombo(db, &combo, "COU"));
        Items items;
        for (int i = 0; i < combo.count(); ++i)
            items.emplace_back(combo.itemText(i), combo.itemData(i).toLongLong());
        EXPECT_EQ(items, expected);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DBLibTest, LoadStringsFromTableFillsOrEmptiesTheList)
{
    // The stale entry is discarded: the list is replaced, not appended to.
    std::vector<DBLib::IDTextEntry> list{{99, "stale"}};
    // The count of rows read is returned; by ID descending the first entry is ID 12 and the last
    // is ID 1, Countries.
    EXPECT_EQ(DBLib::LoadStringsFromTable(db, "LookupTypes", "Description", "ID desc", list), 12);
    ASSERT_EQ(list.size(), 12u);
    EXPECT_EQ(list.front().ID, 12);
    EXPECT_EQ(list.back().Text, "Countries");

    // A failed load returns 0, leaves the list empty and names the table in the box.
    EXPECT_EQ(DBLib::LoadStringsFromTable(db, "NoTable", "Description", "ID", list), 0);
    EXPECT_TRUE(list.empty());
    const QString box = LastDatabaseBox();
    EXPECT_TRUE(box.endsWith("\nNoTable\nno such table: NoTable")) << box;
}

TEST_F(DBLibTest, WriteAuditLogWritesOnlyAuditedColumns)
{
    // Keys are the table and column in lower case joined by a dash, mapped to their AuditColumnID,
    // so mixed-case names match.
    DBLib::Current().SetAuditColumns({{"providers-careof", 5}, {"templates-name", 21}});
    EXPECT_TRUE(DBLib::WriteAuditLog(7, "Providers", "CareOf", "old", "new", "2024-03-01 10:00:00",
                                     "anna"));
    EXPECT_TRUE(
        DBLib::WriteAuditLog(7, "providers", "careof", "", "x'y", "2024-03-01 10:00:01", "anna"));
    // A column not in the map is not written and returns false without a box.
    EXPECT_FALSE(DBLib::WriteAuditLog(7, "Providers", "Notes2", "a", "b", "t", "anna"));
    // An empty old value is stored as empty text, not null, or the concatenation for the second
    // row would be null and dropped.
    EXPECT_EQ(QueryTestValue("select group_concat(DataRecordID || '|' || AuditColumnID || '|' || "
                             "OldContent || '|' || NewContent || '|' || Timestamp || '|' || "
                             "User, ';') from AuditLog"),
              "7|5|old|new|2024-03-01 10:00:00|anna;7|5||x'y|2024-03-01 10:00:01|anna");
    EXPECT_TRUE(desktop->boxes.empty());

    // A failed insert is a failure.
    ExecTestSQL("drop table AuditLog");
    // Once the table is gone the insert fails, returning false with a box.
    EXPECT_FALSE(DBLib::WriteAuditLog(1, "Templates", "Name", "a", "b", "t", "anna"));
    EXPECT_TRUE(LastDatabaseBox().endsWith("no such table: AuditLog"));
}

TEST(DBLibQuoting, QuotesForScriptLiterals)
{
    EXPECT_EQ(DBLib::SQLQuote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(DBLib::SQLQuote(""), "''");
    EXPECT_EQ(DBLib::SQLStringOrNull("   "), "null");
    EXPECT_EQ(DBLib::SQLStringOrNull(""), "null");
    EXPECT_EQ(DBLib::SQLStringOrNull(" a "), "' a '");
    // Both single and double quotes become backticks instead of being doubled as in SQLQuote.
    EXPECT_EQ(DBLib::ReplaceQuotes("it's \"x\""), "it`s `x`");
}

TEST_F(DBLibTest, ShutdownClosesEveryConnection)
{
    // Shutdown needs Master initialised before it can run.
    Master::Initialise({}, Master::Wiring{});
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, databaseFile));
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::SecondConnection, databaseFile));
    // Shutdown is expected to end the program with status 0, and by then both connections are
    // closed.
    EXPECT_PROGRAM_ENDS(Master::Shutdown(), 0);
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::SecondConnection));
}
