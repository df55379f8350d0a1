/*
 * Computes invoice amounts and parses typed numbers through 128-bit intermediates: each function
 * widens to __int128, computes, then clamps or rejects. TaxCents and AddCents clamp through
 * Saturate, while the parsers return nothing when a value leaves the 64-bit range.
 * ParseInvoiceNumber builds on LeadingInteger; ParseFeeCents reads its own format.
 */
#include "invoicing/invoice_numbers.h"

#include <limits>

namespace Invoicing {

namespace {

constexpr int64_t MaxCents = std::numeric_limits<int64_t>::max();
constexpr int64_t MinCents = std::numeric_limits<int64_t>::min();

// MaxCents + 5 gives MaxCents; MinCents − 1 gives MinCents.
int64_t Saturate(__int128 value) {
    if (value > MaxCents)
        return MaxCents;
    if (value < MinCents)
        return MinCents;
    return static_cast<int64_t>(value);
}

} // namespace

int64_t TaxCents(int64_t feeCents, int64_t taxRate) {
    // C++ division truncates toward zero, which is the rounding old invoices were printed with.
    return Saturate(static_cast<__int128>(feeCents) * taxRate / 10000);
}

int64_t AddCents(int64_t a, int64_t b) {
    return Saturate(static_cast<__int128>(a) + b);
}

std::optional<int64_t> LeadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A lone sign or no digit leaves value at 0, so "+", "abc" and "" all give 0, not nothing.
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    __int128 value = 0;
    for (; i < trimmed.size() && trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9');
         ++i) {
        value = value * 10 + (trimmed[i].unicode() - u'0');
        // The loop stops as soon as value passes MaxCents + 1, so a long run of digits cannot
        // overflow. MaxCents + 1 itself must pass, because its negation is MinCents.
        if (value > static_cast<__int128>(MaxCents) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > MaxCents || value < MinCents)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<int64_t> ParseInvoiceNumber(const QString& text) {
    const std::optional<int64_t> number = LeadingInteger(text);
    if (!number || *number <= 0)
        return std::nullopt;
    return number;
}

std::optional<int64_t> ParseFeeCents(const QString& text, int64_t decimalSeparator) {
    // Setting 1 swaps the marks; any other value, not only 0, reads the dot as the decimal mark.
    const QChar decimalMark = decimalSeparator == 1 ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = decimalSeparator == 1 ? QLatin1Char('.') : QLatin1Char(',');
    qsizetype i = 0;
    // Only spaces are skipped, not tabs; a plus sign stops reading and gives 0.
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    __int128 whole = 0;
    int decimals = 0;      // decimals read so far (the first two count, the third rounds)
    int64_t fraction = 0;  // the first two decimals as cents
    bool roundUp = false;
    bool inFraction = false;
    constexpr __int128 Limit = static_cast<__int128>(MaxCents) + 1;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == groupMark)
            continue;
        if (c == decimalMark) {
            if (inFraction)
                break;
            inFraction = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        const int digit = c.unicode() - u'0';
        if (!inFraction) {
            whole = whole * 10 + digit;
            // whole is checked as cents because it is multiplied by 100 below; the fraction added
            // later is caught by the final range test.
            if (whole * 100 > Limit)
                return std::nullopt;
        } else {
            // With setting 1, "1.234,567" gives whole 1234 and fraction 56, and the third decimal
            // 7 rounds up to 123457 cents; later decimals are read but ignored.
            if (decimals < 2)
                fraction = fraction * 10 + digit;
            else if (decimals == 2)
                roundUp = digit >= 5;
            ++decimals;
        }
    }
    // One decimal counts as tenths: "2.5" gives fraction 50, so 250 cents.
    for (int d = decimals; d < 2; ++d)
        fraction *= 10;
    // Rounding comes before the sign, so "-0.005" gives -1, half away from zero.
    __int128 cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    if (negative)
        cents = -cents;
    if (cents > MaxCents || cents < MinCents)
        return std::nullopt;
    return static_cast<int64_t>(cents);
}

} // namespace Invoicing
