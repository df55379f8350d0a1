// The record of the invoices left without their PDF: each run's numbers follow the time they
// were stored; a run takes out what it wrote and puts in front what it could not write, so that
// of a killed run only its first few numbers can have a PDF of their own.
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/unwritten_invoices.h"
#include "support/database.h"

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace {

using TestSupport::DatabaseTest;
using TestSupport::QueryTestValue;
using UnwrittenInvoices::Record;

std::vector<int64_t> Span(int64_t from, int64_t to)
{
    std::vector<int64_t> numbers(static_cast<size_t>(to - from + 1));
    std::iota(numbers.begin(), numbers.end(), from);
    return numbers;
}

QString Stored()
{
    return QueryTestValue(QStringLiteral("select ifnull((select ValueStr from Settings where "
                                         "KeyStr = 'UnwrittenInvoiceNumbers'), '-')"));
}

std::vector<int64_t> MayHaveAPdf(const Record& record)
{
    std::vector<int64_t> numbers;
    for (const auto& candidate : record.MayHaveAPdf())
        numbers.push_back(candidate.number);
    return numbers;
}

class UnwrittenRecordTest : public DatabaseTest {};

// The stored form: the numbers of no known run, then each run's mark and numbers, and whether it
// noted what stood under their names, with those files. A number stands once, where it first
// stood; what is neither a number nor a mark goes, and so do files of no number of the run. An
// older version's reader, which keeps what reads as a number, finds the numbers alone.
TEST_F(UnwrittenRecordTest, TheStoredFormKeepsEachRunsTimeBeforeItsNumbers)
{
    const struct {
        const char* stored;
        const char* joined;
        std::vector<int64_t> numbers;
    } cases[] = {
        {"3,1,2", "1,2,3", {1, 2, 3}},
        {"7,@1000,301,300,@2000,5", "7,@1000,300,301,@2000,5", {5, 7, 300, 301}},
        {"@1000", "", {}},
        {"3, x,@y,2,@1000,2,4,@,9", "2,3,@1000,4,9", {2, 3, 4, 9}},
        {"", "", {}},
        {"@1000,5,4,~5,~5:7:8:9,~4:7:2:3,~9:7:1:1,~x,~4:7",
         "@1000,4,5,~5,~4:7:2:3,~5:7:8:9",
         {4, 5}},
        {"@1000,4,~4:7:2:3", "@1000,4", {4}}, // not noted: judged by time
        {"~1,~1:7:2:3,1,@1000,2,~2", "1,@1000,2,~2", {1, 2}},
        {"@1000,1,~1,@2000,2", "@1000,1,~1,@2000,2", {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const Record record = UnwrittenInvoices::Parsed(QLatin1String(c.stored));
        const QString joined = UnwrittenInvoices::Joined(record);
        EXPECT_EQ(joined, QLatin1String(c.joined));
        EXPECT_EQ(record.Numbers(), c.numbers);
        EXPECT_EQ(record.Empty(), c.numbers.empty());
        std::vector<int64_t> read;
        for (const QString& item : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool number = false;
            const int64_t value = item.toLongLong(&number);
            if (number)
                read.push_back(value);
            else
                EXPECT_TRUE(item.startsWith(QLatin1Char('@')) || item.startsWith(QLatin1Char('~')))
                    << item.toStdString();
        }
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.numbers);
    }
}

// A run notes what stands under the names of the few numbers it writes next, before it writes
// them: when it is recorded and at each change it makes; those files leave with their numbers. A
// number beyond the last looked at counts as not reached.
TEST_F(UnwrittenRecordTest, ARunsWrittenInvoicesLeaveAndItsFailuresGoInFront)
{
    OpenDatabase();
    const int64_t db = DBLib::MainConnection;
    // The files under the numbers' names, by their inodes.
    const std::map<int64_t, std::vector<uint64_t>> held = {
        {1, {1, 2}}, {50, {3}}, {55, {5}}, {60, {6}}, {99, {9}}};
    std::vector<std::vector<int64_t>> asked;
    const UnwrittenInvoices::Look look = [&](const std::vector<int64_t>& numbers) {
        asked.push_back(numbers);
        std::vector<UnwrittenInvoices::Stood> stood;
        for (const int64_t number : numbers)
            if (const auto files = held.find(number); files != held.end())
                for (const uint64_t inode : files->second)
                    stood.push_back({number, {7, inode, int64_t(inode) * 10, true}});
        return stood;
    };
    const auto add = [&](const std::vector<int64_t>& numbers, int64_t storedAt) {
        const DBLib::Statement statement = UnwrittenInvoices::AddStatement(numbers, storedAt, look);
        EXPECT_EQ(DBLib::DBExec(db, statement.sql, statement.params), 1);
    };
    const auto record = [&] {
        const std::optional<Record> read = UnwrittenInvoices::Read(db);
        EXPECT_TRUE(read);
        return read.value_or(Record{});
    };
    const auto texts = [](const std::vector<int64_t>& numbers) {
        QStringList texts;
        for (const int64_t n : numbers)
            texts << QString::number(n);
        return texts.join(',');
    };
    add(Span(1, 60), 1000);
    add({62, 61}, 2000);
    EXPECT_EQ(asked, (std::vector<std::vector<int64_t>>{Span(1, 50), {61, 62}}));
    EXPECT_EQ(Stored(), QStringLiteral("@1000,") + texts(Span(1, 60)) +
                            QStringLiteral(",~50,~1:7:1:10,~1:7:2:20,~50:7:3:30,@2000,61,62,~62"));
    // Of each run, the first few it may have written before it took any out, with what stood
    // under their names.
    std::vector<int64_t> expected = Span(1, UnwrittenInvoices::WrittenPerRecordChange);
    expected.insert(expected.end(), {61, 62});
    EXPECT_EQ(MayHaveAPdf(record()), expected);
    for (const auto& candidate : record().MayHaveAPdf()) {
        EXPECT_TRUE(candidate.noted && candidate.reached) << candidate.number;
        std::vector<uint64_t> inodes;
        for (const Platform::FileIdentity& file : candidate.stood)
            inodes.push_back(file.inode);
        const auto files = held.find(candidate.number);
        EXPECT_EQ(inodes, files != held.end() ? files->second : std::vector<uint64_t>())
            << candidate.number;
    }

    // The run wrote 1 to 49 and could not write 50; it looks at its next few.
    asked.clear();
    ASSERT_TRUE(UnwrittenInvoices::Settle(db, Span(1, 49), {50}, look));
    EXPECT_EQ(asked, std::vector<std::vector<int64_t>>{Span(51, 60)});
    EXPECT_EQ(Stored(), QStringLiteral("50,@1000,") + texts(Span(51, 60)) +
                            QStringLiteral(",~60,~55:7:5:50,~60:7:6:60,@2000,61,62,~62"));
    expected = Span(51, 60);
    expected.insert(expected.end(), {61, 62});
    EXPECT_EQ(MayHaveAPdf(record()), expected);
    EXPECT_EQ(record().Numbers().size(), 13u);

    // A run of their own for some; a number not recorded does not join it.
    asked.clear();
    ASSERT_TRUE(UnwrittenInvoices::Restamp(db, {50, 60, 99}, 3000, look));
    EXPECT_EQ(asked, (std::vector<std::vector<int64_t>>{{50, 60}}));
    EXPECT_EQ(Stored(), QStringLiteral("@1000,") + texts(Span(51, 59)) +
                            QStringLiteral(",~60,~55:7:5:50,@2000,61,62,~62,@3000,50,60,~60,"
                                           "~50:7:3:30,~60:7:6:60"));

    // Reprint takes one out; the start takes out what a killed run wrote, which moves no look:
    // the numbers after its last looked at were never reached.
    ASSERT_TRUE(UnwrittenInvoices::Remove(db, {61}));
    EXPECT_EQ(MayHaveAPdf(record()),
              (std::vector<int64_t>{51, 52, 53, 54, 55, 56, 57, 58, 59, 62, 50, 60}));
    add(Span(100, 170), 4000);
    asked.clear();
    ASSERT_TRUE(UnwrittenInvoices::Remove(db, Span(100, 119)));
    EXPECT_TRUE(asked.empty());
    std::vector<int64_t> unreached;
    for (const auto& candidate : record().MayHaveAPdf())
        if (candidate.storedAtMs == 4000 && !candidate.reached)
            unreached.push_back(candidate.number);
    EXPECT_EQ(unreached, Span(150, 169));

    // A run that wrote all the rest leaves no row.
    ASSERT_TRUE(UnwrittenInvoices::Settle(db, record().Numbers(), {}, look));
    EXPECT_EQ(Stored(), QStringLiteral("-"));
    DBLib::CloseDatabase(db);
}

} // namespace
