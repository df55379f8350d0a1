#include "documents/invoice_numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace Invoicing;

namespace {

constexpr int64_t Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Min = std::numeric_limits<int64_t>::min();

TEST(InvoiceArithmetic, TaxIsTruncatedTowardZeroAndNeverCutOff)
{
    struct Case {
        int64_t fee, rate;
        std::optional<int64_t> tax;
    };
    const Case cases[] = {
        {12345, 1900, 2345},   // 2345.55 truncated
        {10000, 750, 750},     // 7.50 % of 100.00
        {-12345, 1900, -2345}, // toward zero, not down
        {99, 1, 0},
        {0, 1900, 0},
        {12345, 0, 0},
        {Max, 1900, Max / 10000 * 1900 + (Max % 10000) * 1900 / 10000}, // needs 128 bits inside
        {Max, 20000, std::nullopt}, // beyond 64-bit cents: no amount rather than a cut-off one
        {Min, 20000, std::nullopt},
        {Lib::MaxFeeCents, 10000, Lib::MaxFeeCents}, // the largest fee a user enters, at 100 %
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaxCents(c.fee, c.rate), c.tax) << c.fee << " at " << c.rate;
    EXPECT_EQ(AddCents(Max, 1), std::nullopt);
    EXPECT_EQ(AddCents(Min, -1), std::nullopt);
    EXPECT_EQ(AddCents(12345, 2345), 14690);
    EXPECT_EQ(AddCents(Lib::MaxFeeCents, *TaxCents(Lib::MaxFeeCents, 10000)), 199999998);
}

TEST(InvoiceNumberReader, TakesTheLeadingNumberAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<int64_t> number;
    };
    const Case cases[] = {
        {"17", 17},
        {" 17 ", 17},
        {"17a", 17},
        {"+17", 17},
        {"", {}},
        {"0", {}},
        {"abc", {}},
        {"-5", {}},
        {"a17", {}},
        {"  ", {}},
        {"9223372036854775807", Max},
        {"9223372036854775808", {}},
        {"99999999999999999999999", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseInvoiceNumber(QString::fromUtf8(c.text)), c.number) << c.text;
}

TEST(InvoiceNumberReader, LeadingIntegerReadsZeroWithoutANumber)
{
    EXPECT_EQ(LeadingInteger(QStringLiteral("abc")), 0);
    EXPECT_EQ(LeadingInteger(QStringLiteral(" 60 min")), 60);
    EXPECT_EQ(LeadingInteger(QStringLiteral("-9223372036854775808")), Min);
    EXPECT_EQ(LeadingInteger(QStringLiteral("-9223372036854775809")), std::nullopt);
}

TEST(FeeReader, ReadsAmountsUnderEitherSeparator)
{
    struct Case {
        const char* text;
        int separator;
        std::optional<int64_t> cents;
    };
    const Case cases[] = {
        {"80", 0, 8000},
        {"80.5", 0, 8050},
        {"80,5", 1, 8050},
        {"1,234.50", 0, 123450},
        {"1.234,50", 1, 123450},
        {"  12.3", 0, 1230},
        {"1,2,3", 0, 12300},
        {"12.34.56", 0, 1234},
        {"12.34x", 0, 1234},
        {"abc", 0, 0},
        {"", 0, 0},
        {"0", 1, 0},
        {"12.345", 0, 1235},
        {"12.344", 0, 1234},
        {"12.3449", 0, 1234},
        {"-3.00", 0, -300},
        {"-0", 0, 0},
        {"-12,345", 1, -1235},
        {"92233720368547758.07", 0, Max},
        {"92233720368547758.08", 0, {}},
        {"99999999999999999999", 0, {}},
        {"-92233720368547758.08", 0, Min},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseFeeCents(QString::fromUtf8(c.text), c.separator), c.cents)
            << c.text << " with separator " << c.separator;
}

} // namespace
