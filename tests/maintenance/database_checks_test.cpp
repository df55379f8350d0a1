// The database window's integrity check and rebuild on real database files.
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "maintenance/database_checks.h"
#include "support/database.h"

#include <QFile>

namespace {

class DatabaseChecks : public TestSupport::DatabaseTest {};

TEST_F(DatabaseChecks, SoundFileAnswersOk)
{
    EXPECT_EQ(DatabaseInfo::IntegrityCheck(), std::optional<QString>("ok"));
    EXPECT_FALSE(DBLib::IsDatabaseOpen(AppState.DatabaseNumber));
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

    EXPECT_TRUE(DatabaseInfo::Rebuild());
    EXPECT_EQ(TestSupport::QueryTestValue("pragma freelist_count"), "0");
    EXPECT_EQ(TestSupport::QueryTestValue("select count(*) from Settings"), settings);
    EXPECT_LT(QFile(databaseFile).size(), before);
    EXPECT_FALSE(DBLib::IsDatabaseOpen(AppState.DatabaseNumber));
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(DatabaseChecks, AMissingFileIsReportedByBoth)
{
    AppState.DatabaseFile = databaseFile + ".gone";
    EXPECT_FALSE(DatabaseInfo::IntegrityCheck().has_value());
    EXPECT_FALSE(DatabaseInfo::Rebuild());
    ASSERT_EQ(desktop->boxes.size(), 2u);
    for (const auto& box : desktop->boxes) {
        EXPECT_TRUE(box.text.contains("Error opening database: ")) << box.text;
        EXPECT_TRUE(box.text.contains("Module: DatabaseInfo")) << box.text;
    }
}

} // namespace
