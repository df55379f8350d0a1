#include "documents/invoice_numbers.h"

#include <limits>

namespace Invoicing {

namespace {

constexpr int64_t MaxCents = std::numeric_limits<int64_t>::max();
constexpr int64_t MinCents = std::numeric_limits<int64_t>::min();

std::optional<int64_t> InRange(__int128 value)
{
    if (value > MaxCents || value < MinCents)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

// The largest fee at 100 %, and its total, are exact in 64 bits.
static_assert(Lib::MaxFeeCents * 10000 / 10000 * 2 <= MaxCents);

} // namespace

std::optional<int64_t> TaxCents(int64_t feeCents, int64_t taxRate)
{
    // C++ division truncates toward zero, which is the rounding old invoices were printed with.
    return InRange(static_cast<__int128>(feeCents) * taxRate / 10000);
}

std::optional<int64_t> AddCents(int64_t a, int64_t b)
{
    return InRange(static_cast<__int128>(a) + b);
}

std::optional<int64_t> ParseInvoiceNumber(const QString& text)
{
    const std::optional<int64_t> number = LeadingInteger(text);
    if (!number || *number <= 0)
        return std::nullopt;
    return number;
}

} // namespace Invoicing
