#pragma once

// The arithmetic of invoice amounts and the readers of the numbers a user types for invoicing.
// Money is integer cents; tax rates are hundredths of a percent.

#include <QString>

#include <cstdint>
#include <optional>

namespace Invoicing {

// fee × rate ÷ 10000, truncated toward zero (12345 at 1900 gives 2345); saturates at the
// ends of the 64-bit range instead of wrapping.
int64_t TaxCents(int64_t feeCents, int64_t taxRate);
// a + b, saturating.
int64_t AddCents(int64_t a, int64_t b);

// The integer at the start of the trimmed text (an optional sign, then digits); 0 when the text
// does not begin with one. Nothing when the digits lie beyond the 64-bit range.
std::optional<int64_t> LeadingInteger(const QString& text);

// An invoice number as the reprint accepts it: the leading integer, above 0 (" 17 " and "17a"
// give 17). Nothing for "", "0", "abc", "-5" and numbers beyond the range.
std::optional<int64_t> ParseInvoiceNumber(const QString& text);

// An amount written the way Lib::FormatCentsGrouped writes it under the decimal-separator
// setting (0: "1,234.50", 1: "1.234,50"), rounded to whole cents, half away from zero. Blanks
// before it are skipped, a minus sign is kept, the other mark groups and is ignored; reading
// stops at any other character or at a second decimal mark; no digit reads as 0. Nothing when
// the amount lies beyond the 64-bit range of cents.
std::optional<int64_t> ParseFeeCents(const QString& text, int64_t decimalSeparator);

} // namespace Invoicing
