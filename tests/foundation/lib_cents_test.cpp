// Amounts read back into cents exactly, in both separator settings.

#include "foundation/lib.h"
#include "support/fixtures.h"

#include <limits>
#include <optional>

namespace {

// Uses the program fixture so the round-trip test can set settings.DecimalSeparator.
class Cents : public TestSupport::ProgramTest {};

TEST_F(Cents, ReadAlikeWithEitherMarkUnderEitherSetting)
{
    // An empty optional marks a text the parser refuses.
    const std::optional<int64_t> refused;
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    struct Case {
        const char* text;
        std::optional<int64_t> point; // DecimalSeparator 0: 1,234.50
        std::optional<int64_t> comma; // DecimalSeparator 1: 1.234,50
    };
    // Traces: under setting 0 the point is the decimal mark, so 12.345 is 1234.5 cents and rounds
    // half away from zero to 1235; under setting 1 the point groups thousands, so the same text
    // reads as 12345.00, that is 1234500. Under setting 1, 12.3449 is refused because the group
    // after the point must have three digits. 92233720368547758.075 is 9223372036854775807.5
    // cents, past the largest value, so it is held at max.
    const Case cases[] = {
        {"", 0, 0},
        {"  ", 0, 0},
        {"45", 4500, 4500},
        {"12.5", 1250, 1250},
        {"12,5", 1250, 1250}, // either mark before one or two digits is the decimal mark
        {"12.50", 1250, 1250},
        {"12,50", 1250, 1250},
        {" 12.50 ", 1250, 1250},
        {"0.05", 5, 5},
        {".5", 50, 50},
        {",5", 50, 50},
        {"5.", 500, refused}, // the setting's mark may end the amount; the other mark groups
        {"5,", refused, 500},
        // After the setting's mark a third decimal rounds, half away from zero; after the other
        // mark three digits are thousands.
        {"12.345", 1235, 1234500},
        {"12,345", 1234500, 1235},
        {"-12.345", -1235, -1234500},
        {"12.3449", 1234, refused},
        {"12,3449", refused, 1234},
        {"1,234.565", 123457, refused},
        {"0.995", 100, refused},
        {"999,999.995", 100000000, refused},
        {"92233720368547758.079", max, refused},
        // A grouped amount never begins with a 0.
        {"0,001", refused, 0},
        {"0.001", 0, refused},
        {"00,001", refused, 0},
        {"0,001,000", refused, refused},
        {"0,01", 1, 1},
        {"1234.50", 123450, 123450},
        {"1,234.50", 123450, refused},
        {"1.234,50", refused, 123450},
        {"1,234.5", 123450, refused},
        {"1,234,567.89", 123456789, refused},
        {"1.234.567,89", refused, 123456789},
        {"1.000.000,00", refused, 100000000},
        {"1,000,000", 100000000, refused},
        {"1.234", 123, 123400},
        {"1,234", 123400, 123},
        {"1,23.00", refused, refused},
        {"1,0000", refused, 100},
        {"1.2.3", refused, refused},
        {"12,5.0", refused, refused},
        {",000", refused, 0},
        {"-12.50", -1250, -1250},
        {"-1.234,50", refused, -123450},
        {"+7", 700, 700},
        {"abc", refused, refused},
        {"12abc", refused, refused},
        {"1 234", refused, refused},
        {".", refused, refused},
        {",", refused, refused},
        {"-", refused, refused},
        {"1e17", refused, refused},
        {"1e3", refused, refused},
        {"12345678901234567", 1234567890123456700, 1234567890123456700},
        {"92,233,720,368,547,758.07", max, refused},
        {"92233720368547758.07", max, max},
        {"92.233.720.368.547.758,07", refused, max},
        {"-92233720368547758.08", min, min},
        // Beyond 64-bit cents the amount is held at the end of the range.
        {"92233720368547758.08", max, max},
        {"99999999999999999999999", max, max},
        {"-99999999999999999999999", min, min},
        {"92233720368547758.075", max, refused},
    };
    // The second argument picks the setting directly: 0 for a decimal point, 1 for a decimal
    // comma.
    for (const Case& c : cases) {
        EXPECT_EQ(Lib::ParseCentsEitherMark(QString::fromLatin1(c.text), 0), c.point) << c.text;
        EXPECT_EQ(Lib::ParseCentsEitherMark(QString::fromLatin1(c.text), 1), c.comma) << c.text;
    }
}

TEST_F(Cents, WhatIsShownReadsBackAsTheSameAmount)
{
    // Includes both ends of the int64_t range, so the limits must read back exactly too.
    const int64_t amounts[] = {0,
                               5,
                               99,
                               100000,
                               123450,
                               -123456789,
                               4500,
                               std::numeric_limits<int64_t>::max(),
                               std::numeric_limits<int64_t>::min()};
    // The one-argument ParseCentsEitherMark is called after settings.DecimalSeparator is set, and
    // both the grouped and the plain text must read back under each setting.
    for (int64_t separator : {0, 1}) {
        settings.DecimalSeparator = separator;
        for (int64_t cents : amounts) {
            EXPECT_EQ(Lib::ParseCentsEitherMark(Lib::FormatCentsGrouped(cents)), cents)
                << separator;
            EXPECT_EQ(Lib::ParseCentsEitherMark(Lib::PlainCents(cents)), cents) << separator;
        }
    }
    // The loop leaves DecimalSeparator at 1, yet PlainCents still writes a point and no grouping;
    // a small negative keeps its leading zero, -5 becoming -0.05.
    EXPECT_EQ(Lib::PlainCents(123450), QStringLiteral("1234.50"));
    EXPECT_EQ(Lib::PlainCents(-5), QStringLiteral("-0.05"));
}

} // namespace
