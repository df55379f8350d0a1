/*
 * Checks the money formatting helpers in Lib against tables of exact strings, switching the
 * fixture's settings.DecimalSeparator between 0 and 1 to show which helpers follow it. FormatCents
 * and FormatCentsGrouped must both give grouped text that follows the setting on each call, while
 * FormatDecimal2 must give point-decimal text under either value.
 */
#include "foundation/lib.h"
#include "support/fixtures.h"

#include <limits>

namespace {

class Money : public TestSupport::ProgramTest {};

TEST_F(Money, CentsInBothSeparators)
{
    struct Case {
        int64_t cents;
        const char* point;
        const char* comma;
    };
    // The int64_t extremes are included: the minimum has no positive counterpart, so its magnitude
    // ends in .08, one cent more than the maximum's .07.
    const std::vector<Case> cases = {
        {0, "0.00", "0,00"},
        {5, "0.05", "0,05"},
        {99, "0.99", "0,99"},
        {100, "1.00", "1,00"},
        {1900, "19.00", "19,00"},
        {99999, "999.99", "999,99"},
        {100000, "1,000.00", "1.000,00"},
        {123450, "1,234.50", "1.234,50"},
        {-5, "-0.05", "-0,05"},
        {-100000, "-1,000.00", "-1.000,00"},
        {-123456789, "-1,234,567.89", "-1.234.567,89"},
        {123456789012345678, "1,234,567,890,123,456.78", "1.234.567.890.123.456,78"},
        {std::numeric_limits<int64_t>::max(), "92,233,720,368,547,758.07",
         "92.233.720.368.547.758,07"},
        {std::numeric_limits<int64_t>::min(), "-92,233,720,368,547,758.08",
         "-92.233.720.368.547.758,08"},
    };
    for (const Case& c : cases) {
        settings.DecimalSeparator = 0;
        EXPECT_EQ(Lib::FormatCentsGrouped(c.cents), c.point) << c.cents;
        EXPECT_EQ(Lib::FormatCents(c.cents), c.point) << c.cents;
        settings.DecimalSeparator = 1;
        EXPECT_EQ(Lib::FormatCentsGrouped(c.cents), c.comma) << c.cents;
        EXPECT_EQ(Lib::FormatCents(c.cents), c.comma) << c.cents;
    }
}

TEST_F(Money, Decimal2IsExactAndIgnoresTheSetting)
{
    // Halves round away from zero, so 2.675 gives 2.68 and -1.255 gives -1.26, which a binary
    // double would miss. A comma ends the number, so "1,5" gives 1.00. Unreadable text gives 0.00,
    // trailing junk is dropped, and a negative that rounds to zero loses its sign.
    const std::vector<std::pair<QString, QString>> cases = {
        {"12.345", "12.35"},
        {"7", "7.00"},
        {"1,5", "1.00"},
        {"", "0.00"},
        {"abc", "0.00"},
        {"  3.1", "3.10"},
        {"0.005", "0.01"},
        {"0.004999", "0.00"},
        {"2.675", "2.68"},
        {"9.995", "10.00"},
        {"99999999.999", "100000000.00"},
        {"16777217.01", "16777217.01"}, // beyond single precision
        {"123456789012345678901234.5", "123456789012345678901234.50"},
        {"-1.255", "-1.26"},
        {"-0.001", "0.00"},
        {"+4.5x", "4.50"},
        {".5", "0.50"},
        {"5.", "5.00"},
        {"007.1", "7.10"},
    };
    for (const int separator : {0, 1}) {
        settings.DecimalSeparator = separator;
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(Lib::FormatDecimal2(text), expected) << text;
    }
}

} // namespace
