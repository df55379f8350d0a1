#pragma once

// The schema tests run over two lists of steps: the program's own, and the program's with one
// more step that creates a table with audited columns (as a new record window's table comes),
// so that the identity check and the upgrade are shown to hold for such a step without a test
// edit.

#include "foundation/column_map.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace SchemaTesting {

// A table, its index and its update trigger, written as the first step writes them.
inline const QStringList TableStepStatements = {
    R"sql(CREATE TABLE Bookings (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    Room VARCHAR NOT NULL,
    Seats INTEGER DEFAULT (0),
    Modified_On DATETIME NOT NULL DEFAULT (DATETIME('now', 'localtime'))
))sql",
    R"sql(CREATE INDEX BookingsByRoom ON Bookings (Room))sql",
    R"sql(CREATE TRIGGER IF NOT EXISTS UT_Bookings AFTER UPDATE OF
        Room, Seats ON Bookings
    BEGIN
        UPDATE Bookings SET Modified_On = DATETIME('now', 'localtime') WHERE ID = NEW.ID;
    END)sql"};

struct BookingRecord {
    int64_t ID = 0;
    QString Room;
    int64_t Seats = 0;
};

inline const Columns::Map<BookingRecord>& BookingColumns()
{
    static const Columns::Map<BookingRecord> map(
        "Bookings", {{"Room", &BookingRecord::Room}, {"Seats", &BookingRecord::Seats}},
        {"Room", "Seats"});
    return map;
}

inline const std::vector<MakeDB::SchemaStep>& StepsWithATable()
{
    static const std::vector<MakeDB::SchemaStep> steps = [] {
        std::vector<MakeDB::SchemaStep> all = MakeDB::SchemaSteps();
        all.push_back(MakeDB::MakeStep(QStringLiteral("Bookings"), TableStepStatements,
                                       {MakeDB::MappedTableOf(BookingColumns())}));
        return all;
    }();
    return steps;
}

struct StepList {
    const char* name;
    const std::vector<MakeDB::SchemaStep>& (*steps)();
};

inline const StepList StepLists[] = {{"TheProgramsSteps", MakeDB::SchemaSteps},
                                     {"WithATableStep", StepsWithATable}};

inline void PrintTo(const StepList& list, std::ostream* out)
{
    *out << list.name;
}

inline std::string StepListName(const ::testing::TestParamInfo<StepList>& info)
{
    return info.param.name;
}

// A file at the path as the first `count` steps make it, first rows included, the way an earlier
// version made it (a new file when count is all of them).
inline void MakeFileOfSteps(const QString& path, const std::vector<MakeDB::SchemaStep>& steps,
                            size_t count)
{
    constexpr int64_t connection = 9997;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(DBLib::OpenDatabase(connection, path));
    EXPECT_TRUE(DBLib::ExecSilently(
        connection, MakeDB::CreationScript({"alice", "secret"}, count, QString(), steps)));
    DBLib::CloseDatabase(connection);
}

} // namespace SchemaTesting
