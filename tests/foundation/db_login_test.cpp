// The identity check of a database file and the login check.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/records.h"
#include "support/database.h"
#include "support/seed.h"

#include <QFile>

using TestSupport::DatabaseTest;
using TestSupport::ExecTestSQL;

namespace {

class IdentityTest : public DatabaseTest {
protected:
    bool Check(const QString& path)
    {
        EXPECT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, path));
        return MakeDB::CheckIdentity(DBLib::MainConnection);
    }
    QString Copy(const QString& name)
    {
        const QString path = TestSupport::HomeFolder() + "/" + name;
        EXPECT_TRUE(QFile::copy(databaseFile, path));
        return path;
    }
};

class AuthenticateTest : public DatabaseTest {};

} // namespace

TEST_F(IdentityTest, NewFilePasses)
{
    EXPECT_TRUE(Check(databaseFile));
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_TRUE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
}

TEST_F(IdentityTest, AlteredFilesFailWithoutABox)
{
    struct Case {
        const char* name;
        const char* change;
    };
    const Case cases[] = {
        {"extra.DB3", "create table Extra (ID integer)"},
        {"version.DB3", "PRAGMA user_version = 140259"},
        {"appid.DB3", "PRAGMA application_id = 0"},
        {"dropped.DB3", "drop table Settings"},
    };
    for (const Case& c : cases) {
        const QString path = Copy(c.name);
        UseDatabaseFile(path);
        ExecTestSQL(c.change);
        EXPECT_FALSE(Check(path)) << c.name;
    }
    // An empty file opens as an empty database: numbers 0, no tables.
    const QString empty = TestSupport::HomeFolder() + "/empty.DB3";
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(Check(empty));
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
