#pragma once

// The arithmetic of invoice amounts and the readers of the numbers a user types for invoicing.
// Money is integer cents; tax rates are hundredths of a percent.

#include "foundation/lib.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace Invoicing {

// fee × rate ÷ 10000, truncated toward zero (12345 at 1900 gives 2345). Nothing when the tax
// lies beyond 64-bit cents: an amount cut off at the end of the range would be a wrong amount.
// Fees within their bounds at rates up to 100 % never come near it.
std::optional<int64_t> TaxCents(int64_t feeCents, int64_t taxRate);
// a + b; nothing beyond 64-bit cents.
std::optional<int64_t> AddCents(int64_t a, int64_t b);

using Lib::LeadingInteger;

// An invoice number as the reprint accepts it: the leading integer, above 0 (" 17 " and "17a"
// give 17). Nothing for "", "0", "abc", "-5" and numbers beyond the range.
std::optional<int64_t> ParseInvoiceNumber(const QString& text);

} // namespace Invoicing
