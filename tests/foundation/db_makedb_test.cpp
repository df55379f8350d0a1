// A new database file: schema, first rows, identity numbers, constraints, update stamps and
// the refusal to overwrite or to leave a half-built file.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "schema_step_lists.h"
#include "support/database.h"
#include "support/file_bytes.h"
#include "support/fresh_tables.h"
#include "support/local_zone.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using TestSupport::DatabaseTest;
using TestSupport::ExecTestSQL;
using TestSupport::QueryTestValue;

namespace {

const char* const ClientColumns =
    "insert into Clients (FirstName, LastName, Address1, City, Province, PostalCode, Birthdate";

class MakeDBTest : public DatabaseTest {};

// The creation's failure box names the path (its wording is checked with the other boxes).
void ExpectFailureBox(const Platform::ScriptedServices& desktop, const QString& path)
{
    ASSERT_FALSE(desktop.boxes.empty());
    EXPECT_EQ(desktop.boxes.back().title, "Database error");
    EXPECT_TRUE(desktop.boxes.back().text.endsWith(path)) << desktop.boxes.back().text;
    EXPECT_EQ(desktop.boxes.back().icon, Platform::Icon::Error);
}

} // namespace

TEST_F(MakeDBTest, NewFileHasTheTablesOfItsStepsAndTheIdentityNumbers)
{
    EXPECT_EQ(QueryTestValue("PRAGMA user_version"), "140258");
    EXPECT_EQ(QueryTestValue("PRAGMA application_id"), "1002");
    // The nineteen tables by which other programs know the file, and no more.
    EXPECT_EQ(QueryTestValue("select group_concat(name, ',') from (select name from sqlite_master "
                             "where type = 'table' and name not like 'sqlite?_%' escape '?' "
                             "order by lower(name))")
                  .split(','),
              TestSupport::FreshTables);
    EXPECT_EQ(QueryTestValue("select count(*) from sqlite_master where type = 'table' and name "
                             "not like 'sqlite?_%' escape '?'"),
              TestSupport::FreshTableCount);
    EXPECT_EQ(QueryTestValue("select group_concat(name, ',') from (select name from sqlite_master "
                             "where type = 'table' and name not like 'sqlite?_%' escape '?' "
                             "order by rowid)"),
              MakeDB::SchemaTables().join(','));
    // What the steps say they make is what the file has, no more and no less: a step is
    // recognised as applied by it.
    QStringList made;
    for (const MakeDB::SchemaStep& step : MakeDB::SchemaSteps())
        for (const MakeDB::SchemaObject& object : step.makes)
            if (object.kind != MakeDB::SchemaObject::Kind::Column)
                made << object.name;
            else
                EXPECT_EQ(QueryTestValue(
                              "select count(*) from pragma_table_info(?) where name = ?",
                              {DBLib::Value::Text(object.table), DBLib::Value::Text(object.name)}),
                          "1")
                    << object.name.toStdString();
    made.sort();
    EXPECT_EQ(QueryTestValue("select group_concat(name, ',') from (select name from sqlite_master "
                             "where name not like 'sqlite?_%' escape '?' order by name)"),
              made.join(','));
    // Each kind as the steps make it.
    for (const auto& [kind, type] : {std::pair{MakeDB::SchemaObject::Kind::Trigger, "trigger"},
                                     std::pair{MakeDB::SchemaObject::Kind::Index, "index"}}) {
        QStringList ofKind;
        for (const MakeDB::SchemaStep& step : MakeDB::SchemaSteps())
            for (const MakeDB::SchemaObject& object : step.makes)
                if (object.kind == kind)
                    ofKind << object.name;
        ofKind.sort();
        EXPECT_FALSE(ofKind.isEmpty()) << type;
        EXPECT_EQ(QueryTestValue("select group_concat(name, ',') from (select name from "
                                 "sqlite_master where type = ? and name not like 'sqlite?_%' "
                                 "escape '?' order by name)",
                                 {DBLib::Value::Text(type)}),
                  ofKind.join(','))
            << type;
    }
    EXPECT_EQ(QueryTestValue("select sql from sqlite_master where name = 'Column'"),
              "CREATE UNIQUE INDEX Column ON AuditColumns (TableName, ColumnName)");
    // The odd spellings are part of the format.
    EXPECT_EQ(QueryTestValue("select name from pragma_table_info('InvoiceHeaders') "
                             "where lower(name) = 'clientid'"),
              "ClientiD");
    EXPECT_EQ(QueryTestValue("select name from pragma_table_info('TempInvoiceHeaders') "
                             "where lower(name) = 'clientlastname'"),
              "ClientlastName");
    // The first release's clients have 47 columns; later steps may add to them.
    int addedToClients = 0;
    for (const MakeDB::SchemaStep& step : MakeDB::SchemaSteps())
        for (const MakeDB::SchemaObject& object : step.makes)
            addedToClients += object.kind == MakeDB::SchemaObject::Kind::Column &&
                              object.table.compare("Clients", Qt::CaseInsensitive) == 0;
    EXPECT_EQ(QueryTestValue("select count(*) from pragma_table_info('Clients')"),
              QString::number(47 + addedToClients));
}

TEST_F(MakeDBTest, NewFileHoldsTheFirstRowsAndSequences)
{
    EXPECT_EQ(QueryTestValue("select group_concat(name || '=' || seq, ',') from (select * from "
                             "sqlite_sequence where name <> 'AuditColumns' order by name)"),
              "LookupTypes=12,Therapists=1");
    EXPECT_EQ(QueryTestValue("select count(*) || ' ' || min(ID) from Therapists"), "1 1");
    EXPECT_EQ(QueryTestValue("select FirstName || '|' || length(LastName) || '|' || "
                             "SignatureLine1 || '|' || coalesce(SignatureLine2, 'NULL') || '|' || "
                             "coalesce(SignatureLine3, 'NULL') || '|' || Is_Active || '|' || "
                             "Created_By || '|' || coalesce(SalutationID, 'NULL') from Therapists"),
              "System|5|-|NULL|NULL|1|SYSTEM|NULL");
    EXPECT_EQ(Crypto::Decode(QueryTestValue("select Username from Therapists")), "tulip");
    const QString salt = QueryTestValue("select Salt from Therapists");
    EXPECT_EQ(salt.size(), 73);
    EXPECT_EQ(QueryTestValue("select PasswordHash from Therapists"),
              Lib::HashPassword("tulip", salt));

    EXPECT_EQ(QueryTestValue("select group_concat(ID || LookupType || Language, ',') from "
                             "(select * from LookupTypes order by ID)"),
              "1COUEN,2GENEN,3PHCEN,4SALEN,5SETEN,6CUREN,7COUDE,8GENDE,9PHCDE,10SALDE,11SETDE,"
              "12CURDE");
    EXPECT_EQ(QueryTestValue("select Description from LookupTypes where ID = 12"),
              QString::fromUtf8("W\xc3\xa4hrungen"));
    EXPECT_EQ(QueryTestValue("select Description from LookupTypes where ID = 7"),
              QString::fromUtf8("L\xc3\xa4nder"));

    // The audited columns are numbered from 1 without a gap, as far as their sequence; stored
    // logs refer to them by number (the rows below).
    EXPECT_EQ(QueryTestValue("select count(*) = max(ID) and max(ID) = (select seq from "
                             "sqlite_sequence where name = 'AuditColumns') from AuditColumns"),
              "1");
    struct Row {
        int id;
        const char* pair;
    };
    for (const Row& row : {Row{1, "Providers.Name1"}, Row{18, "Providers.Is_Active"},
                           Row{23, "Templates.AssignedClients"}, Row{28, "Phrases.Description"},
                           Row{35, "Therapists.UserName"}, Row{45, "Sessions.InvoiceNumber"},
                           Row{47, "Lookups.LookupTypeID"}, Row{51, "Clients.SalutationID"},
                           Row{69, "Clients.IntakeDate"}, Row{92, "Clients.Is_Active"}}) {
        EXPECT_EQ(QueryTestValue(QStringLiteral("select TableName || '.' || ColumnName from "
                                                "AuditColumns where ID = %1")
                                     .arg(row.id)),
                  row.pair);
    }
    for (const char* empty : {"Lookups", "Settings", "Clients", "Sessions", "AuditLog"})
        EXPECT_EQ(QueryTestValue(QStringLiteral("select count(*) from ") + empty), "0") << empty;
}

TEST_F(MakeDBTest, ConstraintsRefuseBadRows)
{
    OpenDatabase();
    const int64_t db = DBLib::MainConnection;
    struct Case {
        const char* sql;
        bool accepted;
    };
    const Case cases[] = {
        {"insert into Lookups (LookupTypeID, Description) values (1, 'ab')", false},
        {"insert into Lookups (LookupTypeID, Description) values (1, 'abc')", true},
        {"insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID) "
         "values ('2024-01-02', 600, 600, 1)",
         false},
        {"insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID) "
         "values ('2024-1-2', 600, 660, 1)",
         false},
        // References are not enforced.
        {"insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID) "
         "values ('2024-01-02', 600, 660, 999)",
         true},
        {"insert into LookupTypes (LookupType, Description, Language) "
         "values ('COU', 'Again', 'EN')",
         false},
        {"insert into LookupTypes (LookupType, Description, Language) "
         "values ('XYZ', 'Other', 'FR')",
         false},
        {"insert into Templates (SessionTypeID, Name) values (1, 'Same')", true},
        {"insert into Templates (SessionTypeID, Name) values (1, 'Same')", false},
        {"insert into Lookups (LookupTypeID, Description, Is_Active) values (1, 'abc', 2)", false},
        {"insert into AuditColumns (TableName, ColumnName) values ('Providers', 'Name1')", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBLib::ExecSilently(db, c.sql), c.accepted) << c.sql;
    }
    const QString client = QString::fromLatin1(ClientColumns);
    EXPECT_FALSE(
        DBLib::ExecSilently(db, client + ") values ('a', 'b', 'c', 'd', 'ONT', 'p', 'x')"));
    EXPECT_TRUE(DBLib::ExecSilently(db, client + ") values ('a', 'b', 'c', 'd', 'ON', 'p', 'x')"));
    EXPECT_FALSE(DBLib::ExecSilently(
        db, client + ", Intakedate) values ('a', 'b', 'c', 'd', 'ON', 'p', 'x', '2024-1-1')"));
}

TEST_F(MakeDBTest, IntakeDateDefaultsToTheLocalDate)
{
    // In a zone whose date is not the universal one: twelve hours behind before universal
    // noon, fourteen ahead after it.
    const bool morning = QDateTime::currentDateTimeUtc().time().hour() < 12;
    const TestSupport::LocalZone zone(morning ? "Etc/GMT+12" : "Etc/GMT-14");
    // The insert may fall on either side of a midnight.
    const QString before = QDate::currentDate().toString(Qt::ISODate);
    ExecTestSQL(QString::fromLatin1(ClientColumns) +
                ") values ('a', 'b', 'c', 'd', 'ON', 'p', 'x')");
    const QString after = QDate::currentDate().toString(Qt::ISODate);
    const QString stored = QueryTestValue("select Intakedate from Clients");
    EXPECT_TRUE(stored == before || stored == after)
        << stored.toStdString() << " is neither " << before.toStdString() << " nor "
        << after.toStdString();
    EXPECT_EQ(QueryTestValue("select Fee1Cents || Is_Active || EmailOptedIn from Clients"), "010");
}

TEST_F(MakeDBTest, UpdateTriggersStampOnlyTheirListedColumns)
{
    const QString old = QStringLiteral("2000-01-01 00:00:00");
    ExecTestSQL(QString::fromLatin1(ClientColumns) +
                ", Modified_On) values ('a', 'b', 'c', 'd', 'ON', 'p', 'x', '" + old + "')");
    ExecTestSQL("insert into Lookups (LookupTypeID, Description, Modified_On) values (1, 'abc', '" +
                old + "')");
    ExecTestSQL("insert into Providers (Name1, Address1, City, Province, PostalCode, Modified_On) "
                "values ('n', 'a', 'c', 'ON', 'p', '" +
                old + "')");
    ExecTestSQL("update Therapists set Modified_On = '" + old + "'");

    struct Case {
        const char* update;
        const char* table;
        bool stamps;
    };
    const Case cases[] = {
        {"update Clients set Fee1Cents = 5000", "Clients", false},
        // Left out by the first release's triggers, stamped by a later step's.
        {"update Lookups set LookupTypeID = 2", "Lookups", true},
        {"update Providers set Notes = 'n'", "Providers", true},
        {"update Providers set Phone1 = '1'", "Providers", true},
        {"update Lookups set DisplayOrder = 3", "Lookups", true},
        {"update Clients set City = 'Elsewhere'", "Clients", true},
        {"update Therapists set Created_By = 'x'", "Therapists", true},
    };
    for (const Case& c : cases) {
        ExecTestSQL(c.update);
        const QString stamp = QueryTestValue(QStringLiteral("select Modified_On from ") + c.table);
        if (c.stamps) {
            EXPECT_NE(stamp, old) << c.update;
            EXPECT_EQ(stamp.size(), 19) << c.update;
        } else {
            EXPECT_EQ(stamp, old) << c.update;
        }
    }
}

// A step that stamps columns of a table gets a trigger of its own, also when its first column is
// that of an earlier trigger: a name met before would make the statement a silent no-op. The
// triggers of one column keep the names that the files hold.
TEST_F(MakeDBTest, EveryStampTriggerIsOneOfItsOwn)
{
    const auto made = [](const QStringList& columns) {
        const MakeDB::SchemaStep step =
            MakeDB::MakeStep("Stamps", {MakeDB::StampTrigger("Providers", columns)});
        return step.makes.empty() ? QString() : step.makes.front().name;
    };
    EXPECT_EQ(made({"Notes"}), "UT_Providers_Notes");
    const QStringList sets[] = {{"Phone1"}, {"Phone1", "Phone2"}, {"Phone1", "Fax"}};
    QStringList names;
    for (const QStringList& columns : sets) {
        const QString name = made(columns);
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
        names << name;
        ExecTestSQL(MakeDB::StampTrigger("Providers", columns));
    }
    EXPECT_EQ(QueryTestValue("select count(*) from sqlite_master where type = 'trigger' and "
                             "name like 'UT_Providers_Phone1%'"),
              "3");

    // Nothing of the program's steps is made twice.
    QStringList objects;
    for (const MakeDB::SchemaStep& step : MakeDB::SchemaSteps())
        for (const MakeDB::SchemaObject& object : step.makes) {
            const QString key = QStringLiteral("%1 %2.%3")
                                    .arg(static_cast<int>(object.kind))
                                    .arg(object.table, object.name);
            EXPECT_FALSE(objects.contains(key, Qt::CaseInsensitive)) << key.toStdString();
            objects << key;
        }
}

TEST_F(MakeDBTest, ScriptHasItsStatementsInOrder)
{
    const QString script = MakeDB::CreationScript({"alice", "secret"});
    EXPECT_TRUE(script.startsWith("PRAGMA foreign_keys = off;\r\nBEGIN TRANSACTION;\r\n"));
    EXPECT_TRUE(script.endsWith("COMMIT TRANSACTION;\r\nPRAGMA synchronous  = full;\r\n"
                                "PRAGMA foreign_keys = on;\r\nPRAGMA user_version = 140258;\r\n"
                                "PRAGMA application_id = 1002;\r\n"));
    EXPECT_TRUE(script.contains(
        "INSERT INTO Therapists (FirstName, LastName, SignatureLine1, SignatureLine2, "
        "SignatureLine3, UserName, PasswordHash, Salt) VALUES ('System', '"));
    EXPECT_TRUE(script.contains("'-', null, null, '" + Crypto::Encode("alice") + "', '"));
    EXPECT_TRUE(script.contains("INSERT INTO AuditColumns (TableName, ColumnName) SELECT "
                                "'Clients', 'Is_Active' WHERE NOT EXISTS"));
    EXPECT_NE(script, MakeDB::CreationScript({"alice", "secret"})); // a new salt each time
}

TEST_F(MakeDBTest, InitialAccountComesFromTheEnvironment)
{
    EXPECT_EQ(MakeDB::InitialAccountUsed().userName, "tulip");
    EXPECT_EQ(MakeDB::InitialAccountUsed().password, "tulip");

    qputenv("TANDREVO_INITIAL_USER", "anna");
    qputenv("TANDREVO_INITIAL_PASSWORD", "Long pass phrase");
    const QString path = TestSupport::CreateTestDatabase();
    qunsetenv("TANDREVO_INITIAL_USER");
    qunsetenv("TANDREVO_INITIAL_PASSWORD");
    ASSERT_FALSE(path.isEmpty());
    UseDatabaseFile(path);
    EXPECT_EQ(MakeDB::InitialAccountUsed().userName, "anna");
    EXPECT_EQ(MakeDB::InitialAccountUsed().password, "Long pass phrase");
    EXPECT_EQ(Crypto::Decode(QueryTestValue("select Username from Therapists")), "anna");
    EXPECT_TRUE(DBLib::Authenticate("anna", "Long pass phrase"));
    EXPECT_FALSE(DBLib::Authenticate("tulip", "tulip"));
}

TEST_F(MakeDBTest, RefusesAnExistingFileAndLeavesItUntouched)
{
    ExecTestSQL(QString::fromLatin1(ClientColumns) +
                ") values ('a', 'b', 'c', 'd', 'ON', 'p', 'x')");
    const qint64 size = QFileInfo(databaseFile).size();

    EXPECT_FALSE(MakeDB::CreateDatabase(databaseFile));
    ExpectFailureBox(*desktop, databaseFile);
    EXPECT_EQ(QFileInfo(databaseFile).size(), size);
    EXPECT_EQ(QueryTestValue("select count(*) from Clients"), "1");
}

TEST_F(MakeDBTest, MissingFolderIsRefused)
{
    const QString path = TestSupport::HomeFolder() + "/no/such/folder/Tandrevo.DB3";
    EXPECT_FALSE(MakeDB::CreateDatabase(path));
    ExpectFailureBox(*desktop, path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(MakeDBTest, FailedScriptLeavesNoFileBehind)
{
    const QString path = TestSupport::MakeFolder("broken") + "/Tandrevo.DB3";
    EXPECT_FALSE(
        MakeDB::CreateDatabase(path, QStringLiteral("insert into NoSuchTable values (1);")));
    ExpectFailureBox(*desktop, path);
    EXPECT_FALSE(QFile::exists(path));
    // The path is free for the next attempt.
    EXPECT_TRUE(MakeDB::CreateDatabase(path));
}

namespace {

constexpr int64_t UpgradeConnection = 9998;
using SchemaTesting::StepList;
using Steps = std::vector<MakeDB::SchemaStep>;

// Runs the schema steps the file lacks on a connection of its own, as start-up, restore and
// repair do.
bool UpgradeOnce(const QString& path = DBLib::Current().Path(),
                 const Steps& steps = MakeDB::SchemaSteps())
{
    EXPECT_TRUE(DBLib::OpenDatabase(UpgradeConnection, path));
    const bool done = MakeDB::UpgradeFile(UpgradeConnection, steps);
    DBLib::CloseDatabase(UpgradeConnection);
    return done;
}

bool IsOurs(const QString& path, const Steps& steps = MakeDB::SchemaSteps())
{
    EXPECT_TRUE(DBLib::OpenDatabase(UpgradeConnection, path));
    const bool ours = MakeDB::CheckIdentity(UpgradeConnection, steps);
    DBLib::CloseDatabase(UpgradeConnection);
    return ours;
}

// A file as an earlier version made it: the first steps only, with the first rows.
QString MakeFileOfSteps(const Steps& steps, size_t count)
{
    static int made = 0;
    const QString path =
        TestSupport::MakeFolder(QStringLiteral("steps%1").arg(++made)) + "/Tandrevo.DB3";
    SchemaTesting::MakeFileOfSteps(path, steps, count);
    return path;
}

// The lines the query joins from the file at the path, one line each.
QString Lines(const QString& path, const char* lines)
{
    constexpr int64_t connection = 9998;
    EXPECT_TRUE(DBLib::OpenDatabase(connection, path));
    const QString joined = DBLib::GetDBString(
        connection,
        QStringLiteral("select group_concat(line, char(10)) from (%1)").arg(QLatin1String(lines)),
        QString());
    DBLib::CloseDatabase(connection);
    return joined;
}

// Everything the engine keeps of the file's schema except where it put it.
QString Master(const QString& path)
{
    return Lines(path, "select type || ' ' || name || ' ' || tbl_name || ' ' || ifnull(sql, '-') "
                       "as line from sqlite_master order by type, name");
}

// The file's audited-column rows with their IDs.
QString AuditRows(const QString& path)
{
    return Lines(path, "select ID || ' ' || TableName || '.' || ColumnName as line from "
                       "AuditColumns order by ID");
}

// The audited names of the steps' maps, "Table.Column", in their order.
QStringList MappedAuditRows(const Steps& steps)
{
    QStringList rows;
    for (const MakeDB::MappedTable& map : MakeDB::SchemaMaps(steps))
        for (const QString& column : map.audited)
            rows << map.table + "." + column;
    return rows;
}

class SchemaStepsTest : public MakeDBTest, public ::testing::WithParamInterface<StepList> {};

} // namespace

// Files made by earlier versions, each with fewer of the steps, are taken for ours, upgraded
// once to exactly the schema of a new file, and then left alone; the same holds when the last
// step creates a table.
TEST_P(SchemaStepsTest, AFileOfEarlierStepsIsUpgradedOnceToTheSchemaOfANewFile)
{
    const Steps& steps = GetParam().steps();
    const QString newFile = MakeFileOfSteps(steps, steps.size());
    const QString fresh = Master(newFile);
    const QString freshRows = AuditRows(newFile);
    // A new file numbers the rows of the steps' maps from 1, in the steps' order.
    QStringList numbered;
    for (const QString& row : MappedAuditRows(steps))
        numbered << QString::number(numbered.size() + 1) + " " + row;
    EXPECT_EQ(freshRows, numbered.join('\n'));
    // The program's creation code makes the same file.
    if (&steps == &MakeDB::SchemaSteps()) {
        EXPECT_EQ(Master(databaseFile), fresh);
    }
    ASSERT_GE(steps.size(), 3u);
    for (size_t count = 1; count < steps.size(); ++count) {
        const QString path = MakeFileOfSteps(steps, count);
        ASSERT_NE(Master(path), fresh) << count;
        EXPECT_TRUE(IsOurs(path, steps)) << count;

        EXPECT_TRUE(UpgradeOnce(path, steps)) << count;
        EXPECT_EQ(Master(path), fresh) << count;
        EXPECT_EQ(AuditRows(path), freshRows) << count;
        EXPECT_TRUE(IsOurs(path, steps)) << count;
        // A second start runs nothing: not a byte of the file changes.
        const QByteArray upgraded = TestSupport::ReadBytes(path);
        EXPECT_TRUE(UpgradeOnce(path, steps)) << count;
        EXPECT_EQ(TestSupport::ReadBytes(path), upgraded) << count;
    }
    // A new file has every step already.
    const QByteArray made = TestSupport::ReadBytes(newFile);
    EXPECT_TRUE(UpgradeOnce(newFile, steps));
    EXPECT_EQ(TestSupport::ReadBytes(newFile), made);
    EXPECT_TRUE(desktop->boxes.empty());
}

// Every column of a table's map moves its row's Modified_On when an update writes it alone,
// whichever step brought it: a step that adds a column adds the trigger that stamps it. The
// fee columns of Clients alone are left out: the first release's trigger misnames them, and a
// fee changed alone leaves the client's stamp as it was.
TEST_P(SchemaStepsTest, AnUpdateOfAnyMappedColumnMovesTheUpdateStamp)
{
    const Steps& steps = GetParam().steps();
    const QString path = MakeFileOfSteps(steps, steps.size());
    constexpr int64_t connection = 9995;
    ASSERT_TRUE(DBLib::OpenDatabase(connection, path));
    const auto text = [](const QString& value) { return DBLib::Value::Text(value); };
    // One row in each table, whatever its checks ask.
    ASSERT_TRUE(DBLib::ExecSilently(connection, "PRAGMA ignore_check_constraints = 1"));
    const QStringList leftOut = {"Clients.Fee1Cents", "Clients.Fee2Cents", "Clients.Fee3Cents"};
    const QStringList stamps = {"ID", "Created_On", "Created_By", "Modified_On", "Modified_By"};
    const QString old = QStringLiteral("2000-01-01 00:00:00");
    QStringList checked;
    for (const MakeDB::MappedTable& map : MakeDB::SchemaMaps(steps)) {
        const QString& table = map.table;
        if (DBLib::RecordCount(connection,
                               "select count(*) from pragma_table_info(?) where name = "
                               "'Modified_On'",
                               {text(table)}) != 1)
            continue;
        if (DBLib::RecordCount(connection, "select count(*) from " + table) == 0) {
            const QString required = DBLib::GetDBString(
                connection,
                "select group_concat(name, ', ') from pragma_table_info(?) where \"notnull\" "
                "and dflt_value is null and not pk",
                QString(), {text(table)});
            QStringList ones;
            for (qsizetype i = 0; i < required.split(',').size(); ++i)
                ones << "'1'";
            const QString insert = required.isEmpty()
                                       ? "insert into " + table + " default values"
                                       : QStringLiteral("insert into %1 (%2) values (%3)")
                                             .arg(table, required, ones.join(", "));
            ASSERT_TRUE(DBLib::ExecSilently(connection, insert))
                << table.toStdString() << ": " << DBLib::EngineError(connection).toStdString();
        }
        for (const QString& column : map.columns) {
            if (stamps.contains(column, Qt::CaseInsensitive))
                continue;
            const QString name = table + "." + column;
            ASSERT_TRUE(DBLib::ExecSilently(connection, "update " + table + " set Modified_On = ?",
                                            {text(old)}));
            ASSERT_TRUE(DBLib::ExecSilently(
                connection, QStringLiteral("update %1 set %2 = %2").arg(table, column)))
                << name.toStdString();
            const QString stamp = DBLib::GetDBString(
                connection, "select Modified_On from " + table + " order by ID", QString());
            EXPECT_EQ(stamp != old, !leftOut.contains(name)) << name.toStdString();
            checked << name;
        }
    }
    DBLib::CloseDatabase(connection);
    // The tables of the record windows are among them.
    for (const char* name : {"Clients.City", "Lookups.LookupTypeID", "Templates.StartMinutes"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(Steps, SchemaStepsTest, ::testing::ValuesIn(SchemaTesting::StepLists),
                         SchemaTesting::StepListName);

// A file that lacks rows of audited columns (a column audited anew since it was made) gets them
// at the upgrade, after the rows it has; its own rows keep their IDs, to which its audit log
// refers, and a row it spells in another letter case is not written twice.
// A file that the program with one more step made is of a later version, which this one cannot
// take and can tell as such; a file of its own steps, or of fewer, is not.
TEST_F(MakeDBTest, AFileOfMoreStepsThanTheProgramsIsOfALaterVersion)
{
    const Steps& more = SchemaTesting::StepsWithATable();
    const Steps& ours = MakeDB::SchemaSteps();
    const struct {
        const char* name;
        QString path;
        bool later;
    } cases[] = {
        {"one step more", MakeFileOfSteps(more, more.size()), true},
        {"every step", MakeFileOfSteps(ours, ours.size()), false},
        {"the first step", MakeFileOfSteps(ours, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBLib::OpenDatabase(UpgradeConnection, c.path));
        EXPECT_EQ(MakeDB::IsOfALaterVersion(UpgradeConnection), c.later);
        EXPECT_EQ(MakeDB::CheckIdentity(UpgradeConnection), !c.later);
        DBLib::CloseDatabase(UpgradeConnection);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

namespace {

// The identity by which other programs know a file: its application id, its user_version and
// the number of its tables, the engine's own not counted.
QString Identity(const QString& path)
{
    return Lines(path, "select (select application_id from pragma_application_id) || ' ' || "
                       "(select user_version from pragma_user_version) || ' ' || (select "
                       "count(*) from sqlite_master where type = 'table' and name not like "
                       "'sqlite?_%' escape '?') as line");
}

const QString OurIdentity = "1002 140258 " + TestSupport::FreshTableCount;

} // namespace

// The build before added a twentieth table to every file, of the invoices a print left without
// their PDF. Such a file is ours; its upgrade carries the table's numbers into their record, with
// those the record holds, and drops the table: the file is again as a new one, identity and all.
TEST_F(MakeDBTest, AFileOfTheBuildBeforeGetsItsTablesBackWithItsRecord)
{
    const Steps& ours = MakeDB::SchemaSteps();
    const QString fresh = Master(MakeFileOfSteps(ours, ours.size()));
    const struct {
        const char* name;
        std::vector<int64_t> inTable;
        const char* inRecord;
        const char* recorded;
    } cases[] = {
        {"the table alone", {3, 2}, nullptr, "2,3"},
        {"the table and the record", {4, 1}, "1,7", "1,4,7"},
        {"an empty table", {}, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFileOfSteps(ours, ours.size());
        UseDatabaseFile(path);
        TestSupport::MakeLastBuildsUnwrittenTable(c.inTable);
        if (c.inRecord)
            ExecTestSQL(QStringLiteral("insert into Settings (KeyStr, ValueStr) values "
                                       "('UnwrittenInvoiceNumbers', '%1')")
                            .arg(QLatin1String(c.inRecord)));
        ASSERT_NE(Identity(path), OurIdentity);
        EXPECT_TRUE(IsOurs(path));
        ASSERT_TRUE(DBLib::OpenDatabase(UpgradeConnection, path));
        EXPECT_FALSE(MakeDB::IsOfALaterVersion(UpgradeConnection));
        DBLib::CloseDatabase(UpgradeConnection);

        EXPECT_TRUE(UpgradeOnce(path));
        EXPECT_EQ(Identity(path), OurIdentity);
        EXPECT_EQ(Master(path), fresh);
        EXPECT_EQ(QueryTestValue("select count(*) from sqlite_sequence where name = "
                                 "'UnwrittenInvoices'"),
                  "0");
        EXPECT_EQ(TestSupport::RecordedUnwritten(), QLatin1String(c.recorded));
        EXPECT_TRUE(IsOurs(path));
        // A second start runs nothing.
        const QByteArray upgraded = TestSupport::ReadBytes(path);
        EXPECT_TRUE(UpgradeOnce(path));
        EXPECT_EQ(TestSupport::ReadBytes(path), upgraded);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

// A file that cannot be written needs no upgrade to be used: one of the nineteen tables, and one
// of the build before whose table stays until a start can write.
TEST_F(MakeDBTest, AnUpgradeOfAFileThatCannotBeWrittenLeavesItAsItIs)
{
    const Steps& ours = MakeDB::SchemaSteps();
    for (const bool lastBuilds : {false, true}) {
        SCOPED_TRACE(lastBuilds ? "the build before's" : "nineteen tables");
        const QString path = MakeFileOfSteps(ours, ours.size());
        UseDatabaseFile(path);
        ExecTestSQL("DROP TABLE IF EXISTS UnwrittenInvoices");
        if (lastBuilds)
            TestSupport::MakeLastBuildsUnwrittenTable({2});
        const QByteArray before = TestSupport::ReadBytes(path);
        ASSERT_TRUE(DBLib::OpenDatabaseReadOnly(UpgradeConnection, path));
        EXPECT_TRUE(MakeDB::CheckIdentity(UpgradeConnection));
        EXPECT_TRUE(MakeDB::UpgradeFile(UpgradeConnection));
        DBLib::CloseDatabase(UpgradeConnection);
        EXPECT_EQ(TestSupport::ReadBytes(path), before);
    }
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(MakeDBTest, AnUpgradeAddsTheAuditedColumnRowsAFileLacksAndKeepsItsOwn)
{
    ExecTestSQL("update AuditColumns set ColumnName = 'NAME1' where ID = 1");
    ExecTestSQL("delete from AuditColumns where ID in (28, 91)");
    ExecTestSQL("insert into AuditLog (DataRecordID, AuditColumnID, OldContent, NewContent, "
                "Timestamp) values (1, 35, 'a', 'b', '2024-01-01 10:00:00')");
    const QString kept = QueryTestValue("select group_concat(ID || TableName || ColumnName) from "
                                        "(select * from AuditColumns order by ID)");

    EXPECT_TRUE(UpgradeOnce());
    const QStringList expected = MappedAuditRows(MakeDB::SchemaSteps());
    const qsizetype count = expected.size();
    EXPECT_EQ(QueryTestValue("select count(*) from AuditColumns"), QString::number(count));
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ID || TableName || ColumnName) "
                                            "from (select * from AuditColumns where ID <= %1 "
                                            "order by ID)")
                                 .arg(count)),
              kept);
    EXPECT_EQ(QueryTestValue(QStringLiteral("select group_concat(ID || ' ' || TableName || '.' || "
                                            "ColumnName) from (select * from AuditColumns where "
                                            "ID > %1 order by ID)")
                                 .arg(count)),
              QStringLiteral("%1 %2,%3 %4")
                  .arg(count + 1)
                  .arg(expected.at(27))
                  .arg(count + 2)
                  .arg(expected.at(90)));
    EXPECT_EQ(QueryTestValue("select C.TableName || '.' || C.ColumnName from AuditLog L join "
                             "AuditColumns C on (C.ID = L.AuditColumnID)"),
              "Therapists.UserName");

    // Once they are all there, nothing is written; nor to a file whose rows were all taken out,
    // which keeps its audit off.
    for (const bool emptied : {false, true}) {
        if (emptied)
            ExecTestSQL("delete from AuditColumns");
        const QByteArray upgraded = TestSupport::ReadBytes(databaseFile);
        EXPECT_TRUE(UpgradeOnce(databaseFile)) << emptied;
        EXPECT_EQ(TestSupport::ReadBytes(databaseFile), upgraded) << emptied;
    }
    EXPECT_EQ(QueryTestValue("select count(*) from AuditColumns"), "0");
    EXPECT_TRUE(desktop->boxes.empty());
}

// A step's statements run alike in a new file and in an upgrade: a table's text keeps its lines.
TEST_F(MakeDBTest, AStepKeepsItsStatementsAsAFileStoresThem)
{
    const MakeDB::SchemaStep step =
        MakeDB::MakeStep("Rooms", {"CREATE TABLE Rooms (\n    ID INTEGER,\r\n    Name VARCHAR\n)",
                                   "CREATE UNIQUE INDEX RoomsByName ON Rooms (Name)",
                                   "ALTER TABLE Rooms ADD COLUMN Seats INTEGER"});
    EXPECT_EQ(step.statements.first(),
              "CREATE TABLE Rooms (\r\n    ID INTEGER,\r\n    Name VARCHAR\r\n)");
    ASSERT_EQ(step.makes.size(), 3u);
    EXPECT_EQ(MakeDB::TablesOf(step), QStringList{"Rooms"});
    EXPECT_EQ(step.makes[1].name, "RoomsByName");
    EXPECT_EQ(step.makes[1].table, "Rooms");
    EXPECT_EQ(step.makes[2].kind, MakeDB::SchemaObject::Kind::Column);
    EXPECT_EQ(step.makes[2].name, "Seats");
}

TEST_F(MakeDBTest, AFileOfTheOldShapeIsUpgradedOnceToTheShapeOfANewFile)
{
    const QString fresh = TestSupport::SchemaShape();
    EXPECT_TRUE(fresh.contains("Encrypted INTEGER 1 0 0, TaxRate INTEGER 0 - 0, "
                               "TaxName VARCHAR 0 - 0\n"))
        << fresh.toStdString();
    ExecTestSQL("INSERT INTO InvoiceHeaders (InvoiceNumber, Date, ClientiD, Name1, Address1, "
                "City, Province, Postal, CurrencyID) VALUES (7, '2024-03-01', 1, 'N', 'A', "
                "'C', 'P', 'Z', 1)");
    TestSupport::MakeOldInvoiceShape();
    const QString old = TestSupport::SchemaShape();
    ASSERT_NE(old, fresh);
    // The old shape is still taken for one of ours.
    EXPECT_TRUE(IsOurs(DBLib::Current().Path()));

    EXPECT_TRUE(UpgradeOnce());
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);
    // The old invoice keeps its row and carries no tax of its own.
    EXPECT_EQ(QueryTestValue("select InvoiceNumber || '/' || ifnull(TaxRate, 'null') || '/' || "
                             "ifnull(TaxName, 'null') from InvoiceHeaders"),
              "7/null/null");
    // A file that has the columns is left alone.
    EXPECT_TRUE(UpgradeOnce());
    EXPECT_EQ(TestSupport::SchemaShape(), fresh);
}

TEST_F(MakeDBTest, AnUpgradeThatFailsHalfwayLeavesTheFileAsItWas)
{
    // Half of the change already there: the second column cannot be added, so neither is.
    ExecTestSQL("ALTER TABLE InvoiceHeaders DROP COLUMN TaxRate");
    const QString before = TestSupport::SchemaShape();
    EXPECT_FALSE(UpgradeOnce());
    EXPECT_EQ(TestSupport::SchemaShape(), before);

    // A file of the old shape that another program holds is not changed either.
    ExecTestSQL("ALTER TABLE InvoiceHeaders DROP COLUMN TaxName");
    const QString old = TestSupport::SchemaShape();
    DBLib::SetBusyTimeout(50);
    {
        TestSupport::ExclusiveHolder holder(DBLib::Current().Path());
        EXPECT_TRUE(holder.IsHeld());
        EXPECT_FALSE(UpgradeOnce());
    }
    DBLib::SetBusyTimeout(20000);
    EXPECT_EQ(TestSupport::SchemaShape(), old);
    EXPECT_TRUE(desktop->boxes.empty());
}
