// The database window's integrity check and rebuild on real database files.
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "maintenance/database_checks.h"
#include "support/before_statement.h"
#include "support/database.h"
#include "support/file_bytes.h"
#include "support/seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

#include <sqlite3.h>

namespace {

using TestSupport::ReadBytes;

// Forty sessions with their notes, over several pages of the Sessions table.
void SeedSessions()
{
    using namespace TestSupport::Seed;
    const int64_t type = SessionType("Individual").Add();
    const int64_t client = Client("Anna", "Berg").Add();
    const int64_t therapist = Therapist("Tom", "Grau").Add();
    for (int day = 1; day <= 40; ++day)
        Session(QString("2024-%1-%2")
                    .arg(day % 12 + 1, 2, 10, QChar('0'))
                    .arg(day % 28 + 1, 2, 10, QChar('0')),
                600, 650, type)
            .Client(client, 12000)
            .Therapist(therapist)
            .Notes(QString("Notes of session %1. ").arg(day).repeated(8))
            .Invoiced("2024-12-31")
            .Add();
}

// Every session that can be read on its own, by ID, with all its columns.
std::map<int64_t, QString> ReadableSessions()
{
    std::map<int64_t, QString> rows;
    for (int64_t id = 1; id <= 40; ++id) {
        const QString row = TestSupport::QueryTestValue(
            "select ID || '|' || Date || '|' || StartMinutes || '|' || EndMinutes || '|' || "
            "Notes || '|' || ifnull(InvoiceDate, '') || '|' || ifnull(Modified_On, '') "
            "from Sessions where ID = ?",
            {DBLib::Value::Integer(id)});
        if (!row.isEmpty())
            rows[id] = row;
    }
    return rows;
}

class DatabaseChecks : public TestSupport::DatabaseTest {};

TEST_F(DatabaseChecks, SoundFileAnswersOk)
{
    EXPECT_EQ(DatabaseInfo::IntegrityCheck(), std::optional<QString>("ok"));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DatabaseChecks, DamagedFileShowsTheEnginesFirstProblem)
{
    ASSERT_TRUE(TestSupport::DamageSettingsIndex());

    const std::optional<QString> result = DatabaseInfo::IntegrityCheck();
    ASSERT_TRUE(result.has_value());
    EXPECT_NE(*result, "ok");
    EXPECT_EQ(*result, TestSupport::QueryTestValue("pragma integrity_check"));
}

TEST_F(DatabaseChecks, RebuildFreesTheEmptyPagesAndKeepsTheRecords)
{
    TestSupport::ExecTestSQL(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
        "insert into Settings (KeyStr, ValueStr) select 'Filler' || i, hex(randomblob(100)) "
        "from n; delete from Settings where KeyStr like 'Filler%'");
    ASSERT_NE(TestSupport::QueryTestValue("pragma freelist_count"), "0");
    const QString settings = TestSupport::QueryTestValue("select count(*) from Settings");
    const qint64 before = QFile(databaseFile).size();

    const QByteArray original = ReadBytes(databaseFile);
    const DatabaseInfo::RepairResult result = DatabaseInfo::Repair();
    EXPECT_EQ(result.outcome, DatabaseInfo::RepairOutcome::Rebuilt);
    // The file as it was is kept beside it.
    EXPECT_EQ(result.copy, DatabaseInfo::RepairCopyPath(databaseFile));
    EXPECT_TRUE(result.copy.endsWith("/Tandrevo_BeforeRepair.DB3"));
    EXPECT_EQ(ReadBytes(result.copy), original);
    EXPECT_EQ(TestSupport::FileMode(databaseFile), TestSupport::FileMode(result.copy));
    EXPECT_EQ(TestSupport::QueryTestValue("pragma freelist_count"), "0");
    EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Settings"), settings);
    EXPECT_LT(QFile(databaseFile).size(), before);
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DatabaseChecks, ARepairOfADamagedIndexRebuildsItFromTheRowsAndKeepsThemAll)
{
    ASSERT_TRUE(TestSupport::DamageSettingsIndex());
    const QString settings = TestSupport::TableSnapshot("Settings");
    const QByteArray damaged = ReadBytes(databaseFile);
    const DatabaseInfo::RepairResult result = DatabaseInfo::Repair();
    EXPECT_EQ(result.outcome, DatabaseInfo::RepairOutcome::Rebuilt);
    EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
    EXPECT_EQ(TestSupport::TableSnapshot("Settings"), settings);
    EXPECT_EQ(ReadBytes(result.copy), damaged);
}

TEST_F(DatabaseChecks, ARepairOfADamagedSessionsPageLosesNoReadableRowAndSaysWhatIsTrue)
{
    SeedSessions();
    const QString dataFolder = QFileInfo(databaseFile).path();
    ASSERT_TRUE(TestSupport::DamageRowsPage("Sessions", 12));
    ASSERT_NE(DatabaseInfo::IntegrityCheck(), std::optional<QString>("ok"));
    const std::map<int64_t, QString> readable = ReadableSessions();
    ASSERT_FALSE(readable.empty());
    const QByteArray damaged = ReadBytes(databaseFile);

    const DatabaseInfo::RepairResult result = DatabaseInfo::Repair();
    // A rebuild would lose rows: the file stays exactly as it was, and so does the copy.
    EXPECT_EQ(result.outcome, DatabaseInfo::RepairOutcome::NotRepairable);
    EXPECT_EQ(ReadBytes(databaseFile), damaged);
    EXPECT_EQ(result.copy, DatabaseInfo::RepairCopyPath(databaseFile));
    EXPECT_EQ(ReadBytes(result.copy), damaged);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"Tandrevo.DB3", "Tandrevo_BeforeRepair.DB3"}));
    // Whatever a repair says, every session that could be read is there as it was.
    const std::map<int64_t, QString> after = ReadableSessions();
    for (const auto& [id, row] : readable) {
        ASSERT_TRUE(after.count(id)) << "session " << id << " was lost";
        EXPECT_EQ(after.at(id), row);
    }
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
    EXPECT_TRUE(desktop->boxes.empty());
}

// A second copy of the program stores a session after the repair has read every table, before
// it rebuilds the file or while it checks the file it rebuilt: the repair finds that the file
// changed since it began to read, and leaves it as it is, the session in it, rather than put in
// a rebuilt file without it or take the rebuilt file's counts for rows lost.
TEST_F(DatabaseChecks, ARepairLeavesAChangeStoredMeanwhileInTheFile)
{
    SeedSessions();
    struct Moment {
        const char* statement; // the repair's, before which the session is stored
        const char* date;      // the session's
    };
    const Moment moments[] = {{"vacuum into ?", "2025-06-01"}, {"reindex", "2025-06-02"}};
    const QString count = QStringLiteral("select count(*) from Sessions");
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.statement);
        desktop->boxes.clear();
        const QString before = TestSupport::QueryTestValue(count);
        const QString date = QString::fromLatin1(moment.date);
        {
            const TestSupport::BeforeStatement meanwhile(
                QString::fromLatin1(moment.statement), [&date] {
                    TestSupport::Seed::Session(date, 600, 650, 1).Notes("stored meanwhile").Add();
                });
            const DatabaseInfo::RepairResult result = DatabaseInfo::Repair();
            EXPECT_TRUE(meanwhile.Looked());
            EXPECT_EQ(result.outcome, DatabaseInfo::RepairOutcome::ChangedMeanwhile);
        }
        EXPECT_EQ(TestSupport::QueryTestValue(count), QString::number(before.toInt() + 1));
        EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Sessions where Date = ?",
                                              {DBLib::Value::Text(date)}),
                  "1");
        EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
        EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));
        EXPECT_TRUE(desktop->boxes.empty());

        // Asked again with nothing stored meanwhile, it rebuilds the file.
        EXPECT_EQ(DatabaseInfo::Repair().outcome, DatabaseInfo::RepairOutcome::Rebuilt);
        EXPECT_EQ(TestSupport::QueryTestValue(count), QString::number(before.toInt() + 1));
    }
}

// A second copy of the program restores a backup while the repair checks the file it rebuilt:
// the repair finds, under the lock, another file in place of the one it read, leaves that file
// as it is, and says so in plain words, not as a database error.
TEST_F(DatabaseChecks, ARepairLeavesAFileARestorePutInItsPlaceAsItIs)
{
    SeedSessions();
    const QString database = DBLib::Current().Path();
    const QString restored =
        TestSupport::MakeFolder(QStringLiteral("restored")) + QStringLiteral("/backup.DB3");
    ASSERT_TRUE(QFile::copy(database, restored));
    TestSupport::Seed::Session("2024-06-01", 600, 650, 1).Notes("not in the backup").Add();
    const TestSupport::BeforeStatement meanwhile(QStringLiteral("reindex"), [&] {
        EXPECT_TRUE(TestSupport::RestoredElsewhere(database, restored));
    });
    const DatabaseInfo::RepairResult result = DatabaseInfo::Repair();
    EXPECT_TRUE(meanwhile.Looked());
    EXPECT_EQ(result.outcome, DatabaseInfo::RepairOutcome::RestoredMeanwhile);
    EXPECT_EQ(ReadBytes(database), ReadBytes(restored));
    ASSERT_EQ(desktop->boxes.size(), 1u) << desktop->boxes.front().text.toStdString();
    EXPECT_EQ(desktop->boxes[0].title, Languages::Language("Shared", "Warning"));
    EXPECT_EQ(desktop->boxes[0].text, Languages::Language("Database", "RepairRestoredMeanwhile"));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    // Asked again, it rebuilds the file in place.
    desktop->boxes.clear();
    EXPECT_EQ(DatabaseInfo::Repair().outcome, DatabaseInfo::RepairOutcome::Rebuilt);
    EXPECT_TRUE(desktop->boxes.empty());
}

// A second copy of the program has the file open across the repair, as its unit of work may: the
// rebuilt file is written into the file it holds, so what it stores afterwards is in the file
// every copy reads, and nothing goes to a file no longer in its place.
TEST_F(DatabaseChecks, AConnectionOpenAcrossARepairWritesIntoTheRepairedFile)
{
    SeedSessions();
    TestSupport::ExecTestSQL(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
        "insert into Settings (KeyStr, ValueStr) select 'Filler' || i, hex(randomblob(100)) "
        "from n; delete from Settings where KeyStr like 'Filler%'");
    // A connection of its own, which no closing of this program's connections reaches.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databaseFile).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "select count(*) from Sessions", nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_EQ(DatabaseInfo::Repair().outcome, DatabaseInfo::RepairOutcome::Rebuilt);
    EXPECT_EQ(TestSupport::QueryTestValue("pragma freelist_count"), "0");
    EXPECT_EQ(sqlite3_exec(other,
                           "insert into Settings (KeyStr, ValueStr) values ('AfterRepair', 'kept')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
    EXPECT_EQ(
        TestSupport::QueryTestValue("select ValueStr from Settings where KeyStr = 'AfterRepair'"),
        "kept");
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Sessions"), "40");
    EXPECT_EQ(TestSupport::QueryTestValue("pragma integrity_check"), "ok");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DatabaseChecks, AMissingFileIsReportedByBoth)
{
    UseDatabaseFile(databaseFile + ".gone");
    EXPECT_FALSE(DatabaseInfo::IntegrityCheck().has_value());
    EXPECT_EQ(DatabaseInfo::Repair().outcome, DatabaseInfo::RepairOutcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(DatabaseInfo::RepairCopyPath(DBLib::Current().Path())));
    ASSERT_EQ(desktop->boxes.size(), 2u);
    for (const auto& box : desktop->boxes) {
        EXPECT_TRUE(box.text.contains("Error opening database: ")) << box.text;
        EXPECT_TRUE(box.text.contains("Module: DatabaseInfo")) << box.text;
    }
}

} // namespace
