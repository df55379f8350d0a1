/*
 * Checks the invoice arithmetic and the number reading against tables of cases. TaxCents truncates
 * toward zero and gives no value, rather than a wrapped one, when the tax leaves the 64-bit range.
 * AddCents gives no value for a sum that would overflow. ParseInvoiceNumber accepts only a
 * positive leading integer that fits in 64 bits, and LeadingInteger reads 0 when no digits lead.
 */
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
    // The Max row builds the exact result in two parts, whole ten-thousands times the rate plus
    // the remainder's share, which equals Max × 1900 / 10000 taken without overflow.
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
    // Max + 1 and Min − 1 would wrap, so no value is returned.
    EXPECT_EQ(AddCents(Max, 1), std::nullopt);
    EXPECT_EQ(AddCents(Min, -1), std::nullopt);
    EXPECT_EQ(AddCents(12345, 2345), 14690);
    // At 10000, which is 100 %, the tax equals the fee, so the sum is twice the largest fee:
    // 199999998 cents.
    EXPECT_EQ(AddCents(Lib::MaxFeeCents, *TaxCents(Lib::MaxFeeCents, 10000)), 199999998);
}

TEST(InvoiceNumberReader, TakesTheLeadingNumberAndRefusesTheRest)
{
    struct Case {
        const char* text;
        std::optional<int64_t> number;
    };
    // Zero, a sign of minus, a leading letter and a value one past the int64 maximum all give no
    // number, while trailing text and a leading plus are accepted.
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
    // Text without digits reads as 0, not as no value.
    EXPECT_EQ(LeadingInteger(QStringLiteral("abc")), 0);
    EXPECT_EQ(LeadingInteger(QStringLiteral(" 60 min")), 60);
    // Unlike ParseInvoiceNumber, this keeps a minus sign, so Min itself is read and only a value
    // below it gives no result.
    EXPECT_EQ(LeadingInteger(QStringLiteral("-9223372036854775808")), Min);
    EXPECT_EQ(LeadingInteger(QStringLiteral("-9223372036854775809")), std::nullopt);
}

} // namespace
