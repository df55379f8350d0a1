// The identity check of a database file and the login check.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "schema_step_lists.h"
#include "support/database.h"
#include "support/seed.h"

#include <QFile>

using TestSupport::DatabaseTest;
using TestSupport::ExecTestSQL;

namespace {

class IdentityTest : public DatabaseTest {
protected:
    bool Check(const QString& path,
               const std::vector<MakeDB::SchemaStep>& steps = MakeDB::SchemaSteps())
    {
        EXPECT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, path));
        return MakeDB::CheckIdentity(DBLib::MainConnection, steps);
    }
    // A file of the first `count` steps, as the program's creation script makes it.
    QString FileOfSteps(const QString& name, const std::vector<MakeDB::SchemaStep>& steps,
                        size_t count)
    {
        const QString path = TestSupport::HomeFolder() + "/" + name;
        SchemaTesting::MakeFileOfSteps(path, steps, count);
        return path;
    }
};

class IdentityOfSteps : public IdentityTest,
                        public ::testing::WithParamInterface<SchemaTesting::StepList> {};

class AuthenticateTest : public DatabaseTest {};

} // namespace

TEST_F(IdentityTest, NewFilePasses)
{
    EXPECT_TRUE(Check(databaseFile));
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

// Over the program's steps and over steps whose last one creates a table: a file is ours when
// the steps can bring it up to date, whatever its table count.
TEST_P(IdentityOfSteps, AlteredFilesFailWithoutABox)
{
    const std::vector<MakeDB::SchemaStep>& steps = GetParam().steps();
    struct Case {
        const char* name;
        const char* change;
    };
    const Case cases[] = {
        {"extra.DB3", "create table Extra (ID integer)"},
        {"version.DB3", "PRAGMA user_version = 140259"},
        {"appid.DB3", "PRAGMA application_id = 0"},
        {"dropped.DB3", "drop table Settings"},
        // As many tables as a file of ours, one of the first release among them missing.
        {"replaced.DB3", "drop table Settings; create table Extra (ID integer)"},
        {"renamed.DB3", "alter table Sessions rename to Meetings"},
        // A file whose sessions cannot be read, and one with a column no step makes.
        {"column-dropped.DB3", "alter table Sessions drop column Created_By"},
        {"column-added.DB3", "alter table Sessions add column Mood varchar"},
        // A later step half there: the upgrade could not add the column that is missing.
        {"half-step.DB3", "alter table InvoiceHeaders drop column TaxName"},
    };
    for (const Case& c : cases) {
        const QString path = FileOfSteps(c.name, steps, steps.size());
        UseDatabaseFile(path);
        ExecTestSQL(c.change);
        EXPECT_FALSE(Check(path, steps)) << c.name;
    }
    // An empty file opens as an empty database: numbers 0, no tables.
    const QString empty = TestSupport::HomeFolder() + "/empty.DB3";
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(Check(empty, steps));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_P(IdentityOfSteps, FilesTheStepsCanUpgradePass)
{
    const std::vector<MakeDB::SchemaStep>& steps = GetParam().steps();
    for (size_t count = 1; count <= steps.size(); ++count) {
        const QString path = FileOfSteps(QStringLiteral("steps%1.DB3").arg(count), steps, count);
        EXPECT_TRUE(Check(path, steps)) << count;
    }
    // Names are compared as the engine compares them, without regard to case.
    const QString path = FileOfSteps("case.DB3", steps, steps.size());
    UseDatabaseFile(path);
    ExecTestSQL("alter table Settings rename to Tmp; alter table Tmp rename to SETTINGS; "
                "alter table Sessions rename column Created_By to CREATED_BY");
    EXPECT_TRUE(Check(path, steps));
    EXPECT_TRUE(desktop->boxes.empty());
}

// The columns the check expects are those a new file has, in the order it has them.
TEST_P(IdentityOfSteps, TheStepsColumnsAreThoseOfANewFile)
{
    const std::vector<MakeDB::SchemaStep>& steps = GetParam().steps();
    const QString path = FileOfSteps("columns.DB3", steps, steps.size());
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, path));
    const std::vector<MakeDB::TableColumns> tables = MakeDB::SchemaColumns(steps);
    EXPECT_EQ(static_cast<qsizetype>(tables.size()), MakeDB::SchemaTables(steps).size());
    for (const MakeDB::TableColumns& table : tables) {
        DBLib::Query query(DBLib::MainConnection, "select name from pragma_table_info(?)",
                           {DBLib::Value::Text(table.table)});
        QStringList inFile;
        while (query.Next())
            inFile << query.Text("name");
        EXPECT_EQ(table.created + table.added, inFile) << table.table.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, IdentityOfSteps, ::testing::ValuesIn(SchemaTesting::StepLists),
                         SchemaTesting::StepListName);

// A file that a later version made, with a table this version's steps do not know, is refused.
TEST_F(IdentityTest, AFileWithATableOfALaterStepIsRefused)
{
    const auto& later = SchemaTesting::StepsWithATable();
    const QString path = FileOfSteps("later.DB3", later, later.size());
    EXPECT_TRUE(Check(path, later));
    EXPECT_FALSE(Check(path));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(IdentityTest, FileHeldByAnotherProgramIsBusyNotInvalid)
{
    DBLib::SetBusyTimeout(50);
    {
        TestSupport::ExclusiveHolder other(databaseFile);
        ASSERT_TRUE(other.IsHeld());
        EXPECT_FALSE(Check(databaseFile));
        EXPECT_TRUE(DBLib::IsBusy(DBLib::MainConnection));
        // The caller tells the user: the check's own failure boxes are for damaged files.
        EXPECT_TRUE(desktop->boxes.empty());
    }
    EXPECT_TRUE(Check(databaseFile));
    EXPECT_FALSE(DBLib::IsBusy(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(IdentityTest, ForeignSQLiteFileFails)
{
    const QString path = TestSupport::HomeFolder() + "/foreign.DB3";
    QFile(path).open(QIODevice::WriteOnly);
    UseDatabaseFile(path);
    ExecTestSQL("PRAGMA application_id = 1002; create table A (x); create table B (y)");
    EXPECT_FALSE(Check(path));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(IdentityTest, TextFileFailsWithTheVendorIDBox)
{
    const QString path = TestSupport::HomeFolder() + "/notes.DB3";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("These are plain notes, not a database at all.\n").repeated(40));
    file.close();
    EXPECT_FALSE(Check(path));
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().title, "Database error");
    EXPECT_TRUE(desktop->boxes.back().text.endsWith("\nfile is not a database"))
        << desktop->boxes.back().text;
}

TEST_F(AuthenticateTest, ChecksUserNameAndPasswordExactly)
{
    struct Case {
        const char* user;
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"tulip", "tulip", true},  {"tulip", "tulips", false}, {"tulip", "Tulip", false},
        {"Tulip", "tulip", false}, {"nobody", "tulip", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBLib::Authenticate(c.user, c.password), c.accepted)
            << c.user << " / " << c.password;
        EXPECT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    }
    EXPECT_TRUE(desktop->boxes.empty());
    // The connection it left open is replaced by the next unit of work.
    EXPECT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, databaseFile));
}

TEST_F(AuthenticateTest, InactiveTherapistIsRefused)
{
    TestSupport::Seed::Therapist("Anna", "Berg").Login("anna", "pw").Add();
    EXPECT_TRUE(DBLib::Authenticate("anna", "pw"));
    ExecTestSQL("update Therapists set Is_Active = 0 where FirstName = 'Anna'");
    EXPECT_FALSE(DBLib::Authenticate("anna", "pw"));
    EXPECT_TRUE(DBLib::Authenticate("tulip", "tulip"));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(AuthenticateTest, BrokenDatabaseShowsTheErrorBox)
{
    ExecTestSQL("drop table Therapists");
    EXPECT_FALSE(DBLib::Authenticate("tulip", "tulip"));
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().title, "Database error");
    EXPECT_TRUE(desktop->boxes.back().text.endsWith("\nno such table: Therapists"));
}

TEST_F(AuthenticateTest, UnopenableFileEndsTheProgram)
{
    UseDatabaseFile(TestSupport::HomeFolder() + "/gone.DB3");
    EXPECT_PROGRAM_ENDS(DBLib::Authenticate("tulip", "tulip"), -1);
    ASSERT_FALSE(desktop->boxes.empty());
    EXPECT_EQ(desktop->boxes.back().title, "Database error");
    EXPECT_TRUE(desktop->boxes.back().text.contains("Authenticate"));
}
