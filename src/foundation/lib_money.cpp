#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/settings.h"

#include <QList>

#include <limits>

namespace Lib {

namespace {

// Groups a run of digits by threes from the right.
QString Grouped(const QString& digits, QChar mark)
{
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            result.append(mark);
        result.append(digits[i]);
    }
    return result;
}

constexpr int64_t MaxCents = std::numeric_limits<int64_t>::max();
constexpr int64_t MinCents = std::numeric_limits<int64_t>::min();

} // namespace

QString FormatCents(int64_t amount)
{
    const bool comma = Settings::Current().DecimalSeparator == 1;
    const QChar decimalMark = comma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = comma ? QLatin1Char('.') : QLatin1Char(',');

    // Unsigned magnitude, so the most negative amount is exact too.
    const uint64_t magnitude =
        amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    const QString whole = Grouped(QString::number(magnitude / 100), groupMark);
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (amount < 0 ? QStringLiteral("-") : QString()) + whole + decimalMark + cents;
}

QString FormatCentsGrouped(int64_t cents)
{
    return FormatCents(cents);
}

QString FormatDecimal2(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString whole;
    while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        whole.append(text[i++]);
    QString fraction;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
            fraction.append(text[i++]);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return QStringLiteral("0.00");

    // Keep two decimals and round half away from zero on the third, in decimal digits.
    const bool roundUp = fraction.size() > 2 && fraction[2] >= QLatin1Char('5');
    QString digits = (whole.isEmpty() ? QStringLiteral("0") : whole) +
                     fraction.left(2).leftJustified(2, QLatin1Char('0'));
    if (roundUp) {
        qsizetype k = digits.size() - 1;
        while (k >= 0 && digits[k] == QLatin1Char('9'))
            digits[k--] = QLatin1Char('0');
        if (k < 0)
            digits.prepend(QLatin1Char('1'));
        else
            digits[k] = QChar(digits[k].unicode() + 1);
    }
    QString integerPart = digits.left(digits.size() - 2);
    while (integerPart.size() > 1 && integerPart[0] == QLatin1Char('0'))
        integerPart.remove(0, 1);
    const QString decimals = digits.right(2);
    const bool zero = integerPart == QLatin1String("0") && decimals == QLatin1String("00");
    return (negative && !zero ? QStringLiteral("-") : QString()) + integerPart + QLatin1Char('.') +
           decimals;
}

std::optional<int64_t> LeadingInteger(const QString& text)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t Min = std::numeric_limits<int64_t>::min();
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+'))) {
        negative = trimmed[i] == QLatin1Char('-');
        ++i;
    }
    __int128 value = 0;
    for (; i < trimmed.size() && trimmed[i] >= QLatin1Char('0') && trimmed[i] <= QLatin1Char('9');
         ++i) {
        value = value * 10 + (trimmed[i].unicode() - u'0');
        if (value > static_cast<__int128>(Max) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > Max || value < Min)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<int64_t> LeadingCents(const QString& text, int64_t decimalSeparator)
{
    const QChar decimalMark = decimalSeparator == 1 ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = decimalSeparator == 1 ? QLatin1Char('.') : QLatin1Char(',');
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && text[i] == QLatin1Char('-')) {
        negative = true;
        ++i;
    }
    __int128 whole = 0;
    int decimals = 0;     // decimals read so far (the first two count, the third rounds)
    int64_t fraction = 0; // the first two decimals as cents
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
            if (whole * 100 > Limit)
                return std::nullopt;
        } else {
            if (decimals < 2)
                fraction = fraction * 10 + digit;
            else if (decimals == 2)
                roundUp = digit >= 5;
            ++decimals;
        }
    }
    for (int d = decimals; d < 2; ++d)
        fraction *= 10;
    __int128 cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    if (negative)
        cents = -cents;
    if (cents > MaxCents || cents < MinCents)
        return std::nullopt;
    return static_cast<int64_t>(cents);
}

namespace {

bool AllDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits of an integer part, grouped by threes with the mark or (mark 0) not grouped.
std::optional<QString> IntegerDigits(QStringView text, QChar mark)
{
    if (mark.isNull() || !text.contains(mark))
        return AllDigits(text) ? std::optional<QString>(text.toString()) : std::nullopt;
    QString digits;
    const QList<QStringView> groups = text.split(mark);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (!AllDigits(groups[i]) || size > 3 || (i > 0 && size != 3) || size == 0)
            return std::nullopt;
        digits += groups[i];
    }
    return digits;
}

struct Amount {
    QString whole;
    QString fraction;
};

std::optional<Amount> ReadAmount(QStringView text, QChar decimalMark, QChar groupMark)
{
    const qsizetype at = text.indexOf(decimalMark);
    if (at >= 0 && text.lastIndexOf(decimalMark) != at)
        return std::nullopt;
    const QStringView fraction = at < 0 ? QStringView() : text.mid(at + 1);
    const std::optional<QString> whole = IntegerDigits(at < 0 ? text : text.left(at), groupMark);
    if (!whole || !AllDigits(fraction) || (whole->isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    return Amount{*whole, fraction.toString()};
}

} // namespace

std::optional<int64_t> ParseCents(const QString& text, int64_t decimalSeparator)
{
    QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return int64_t{0};
    const bool negative = t.front() == QLatin1Char('-');
    if (negative || t.front() == QLatin1Char('+'))
        t = t.mid(1);
    const bool comma = decimalSeparator == 1;
    std::optional<Amount> amount = ReadAmount(t, comma ? QLatin1Char(',') : QLatin1Char('.'),
                                              comma ? QLatin1Char('.') : QLatin1Char(','));
    // With the decimal comma, a number typed with a decimal point (12.5) is still that number.
    if (!amount && comma && !t.contains(QLatin1Char(',')))
        amount = ReadAmount(t, QLatin1Char('.'), QChar());
    if (!amount)
        return std::nullopt;

    const QString digits =
        amount->whole + amount->fraction.left(2).leftJustified(2, QLatin1Char('0'));
    uint64_t magnitude = 0;
    for (QChar c : digits)
        if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) ||
            __builtin_add_overflow(magnitude, uint64_t(c.unicode() - '0'), &magnitude))
            return std::nullopt;
    if (amount->fraction.size() > 2 && amount->fraction[2] >= QLatin1Char('5') &&
        __builtin_add_overflow(magnitude, uint64_t{1}, &magnitude))
        return std::nullopt;
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    return negative ? int64_t(uint64_t{0} - magnitude) : int64_t(magnitude);
}

std::optional<int64_t> ParseCents(const QString& text)
{
    return ParseCents(text, Settings::Current().DecimalSeparator);
}

QString PlainCents(int64_t cents)
{
    const uint64_t magnitude =
        cents < 0 ? uint64_t{0} - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString FeeRefusal(int64_t cents)
{
    if (cents < 0)
        return Languages::Language("PrepareInvoices", "InvalidFee");
    if (cents > MaxFeeCents)
        return Languages::Language("Shared", "FeeTooLarge").arg(FormatCents(MaxFeeCents));
    return QString();
}

} // namespace Lib
