// The record of the invoices left without their PDF: each run's numbers follow the time they
// were stored; a run takes out what it wrote and puts in front what it could not write, so that
// of a killed run only its first few numbers can have a PDF of their own.
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/unwritten_invoices.h"
#include "support/database.h"

#include <gtest/gtest.h>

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

// The stored form: the numbers of no known run, then each run's mark and numbers. A number
// stands once, where it first stood; what is neither a number nor a mark goes. An older
// version's reader, which keeps what reads as a number, finds the numbers alone.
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
                EXPECT_TRUE(item.startsWith(QLatin1Char('@'))) << item.toStdString();
        }
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.numbers);
    }
}

TEST_F(UnwrittenRecordTest, ARunsWrittenInvoicesLeaveAndItsFailuresGoInFront)
{
    OpenDatabase();
    const int64_t db = DBLib::MainConnection;
    const auto add = [&](const std::vector<int64_t>& numbers, int64_t storedAt) {
        const DBLib::Statement statement = UnwrittenInvoices::AddStatement(numbers, storedAt);
        EXPECT_EQ(DBLib::DBExec(db, statement.sql, statement.params), 1);
    };
    const auto record = [&] {
        const std::optional<Record> read = UnwrittenInvoices::Read(db);
        EXPECT_TRUE(read);
        return read.value_or(Record{});
    };
    add(Span(1, 60), 1000);
    add({62, 61}, 2000);
    EXPECT_EQ(
        Stored(), QStringLiteral("@1000,") + [] {
            QStringList texts;
            for (const int64_t n : Span(1, 60))
                texts << QString::number(n);
            return texts.join(',');
        }() + QStringLiteral(",@2000,61,62"));
    // Of each run, the first few it may have written before it took any out.
    std::vector<int64_t> expected = Span(1, UnwrittenInvoices::WrittenPerRecordChange);
    expected.insert(expected.end(), {61, 62});
    EXPECT_EQ(MayHaveAPdf(record()), expected);

    // The run wrote 1 to 49 and could not write 50.
    ASSERT_TRUE(UnwrittenInvoices::Settle(db, Span(1, 49), {50}));
    EXPECT_TRUE(Stored().startsWith(QStringLiteral("50,@1000,51,52,"))) << Stored().toStdString();
    expected = Span(51, 60);
    expected.insert(expected.end(), {61, 62});
    EXPECT_EQ(MayHaveAPdf(record()), expected);
    EXPECT_EQ(record().Numbers().size(), 13u);

    // A run of their own for some; a number not recorded does not join it.
    ASSERT_TRUE(UnwrittenInvoices::Restamp(db, {50, 60, 99}, 3000));
    EXPECT_EQ(Stored(), QStringLiteral("@1000,51,52,53,54,55,56,57,58,59,@2000,61,62,@3000,50,60"));

    // Reprint takes one out; a run that wrote all the rest leaves no row.
    ASSERT_TRUE(UnwrittenInvoices::Remove(db, {61}));
    EXPECT_EQ(MayHaveAPdf(record()),
              (std::vector<int64_t>{51, 52, 53, 54, 55, 56, 57, 58, 59, 62, 50, 60}));
    ASSERT_TRUE(UnwrittenInvoices::Settle(db, record().Numbers()));
    EXPECT_EQ(Stored(), QStringLiteral("-"));
    DBLib::CloseDatabase(db);
}

} // namespace
