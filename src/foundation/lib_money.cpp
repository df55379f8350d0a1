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

namespace {

bool AllDigits(QStringView text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The digits of a whole part, either plain or grouped by threes with the mark. A grouped amount
// never begins with a 0: "0,001" is no amount of one.
std::optional<QString> WholeDigits(QStringView text, QChar groupMark)
{
    if (!text.contains(groupMark))
        return AllDigits(text) ? std::optional<QString>(text.toString()) : std::nullopt;
    QString digits;
    const QList<QStringView> groups = text.split(groupMark);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const qsizetype size = groups[i].size();
        if (!AllDigits(groups[i]) || size == 0 || size > 3 || (i > 0 && size != 3))
            return std::nullopt;
        digits += groups[i];
    }
    if (digits.startsWith(QLatin1Char('0')))
        return std::nullopt;
    return digits;
}

// Where the decimals begin: the setting's mark, or else the other mark when it stands once
// before the last one or two digits ("12,5" is 12.50 whatever the setting). -1: no decimals;
// nothing when the marks cannot be read as one amount.
std::optional<qsizetype> DecimalMarkAt(QStringView text, QChar decimalMark, QChar groupMark)
{
    const qsizetype decimals = text.count(decimalMark);
    if (decimals > 1)
        return std::nullopt;
    if (decimals == 1)
        return text.indexOf(decimalMark);
    const qsizetype other = text.indexOf(groupMark);
    const qsizetype after = text.size() - other - 1;
    if (other >= 0 && text.count(groupMark) == 1 && after >= 1 && after <= 2)
        return other;
    return qsizetype{-1};
}

} // namespace

namespace {

// An amount in whole cents and how many decimals were typed for it.
struct TypedAmount {
    int64_t cents = 0;
    qsizetype decimals = 0;
};

std::optional<TypedAmount> ReadTypedAmount(const QString& text, int64_t decimalSeparator)
{
    QStringView t = QStringView(text).trimmed();
    if (t.isEmpty())
        return TypedAmount{};
    const bool negative = t.front() == QLatin1Char('-');
    if (negative || t.front() == QLatin1Char('+'))
        t = t.mid(1);
    const bool comma = decimalSeparator == 1;
    const QChar decimalMark = comma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = comma ? QLatin1Char('.') : QLatin1Char(',');
    const std::optional<qsizetype> at = DecimalMarkAt(t, decimalMark, groupMark);
    if (!at)
        return std::nullopt;
    // Any number of decimals after the setting's own mark, none at all ("12.") too; the other
    // mark as the decimal mark has one or two after it by its finding.
    const QStringView fraction = *at < 0 ? QStringView() : t.mid(*at + 1);
    if (!AllDigits(fraction))
        return std::nullopt;
    const std::optional<QString> whole = WholeDigits(*at < 0 ? t : t.left(*at), groupMark);
    if (!whole || (whole->isEmpty() && fraction.isEmpty()))
        return std::nullopt;

    // Whole cents, rounded half away from zero on the third decimal (the sign comes last).
    // Beyond the 64-bit range the amount is held at its end: still an amount, and too large for
    // any bound an entry sets.
    const QString digits = *whole + fraction.left(2).toString().leftJustified(2, QLatin1Char('0'));
    const bool roundUp = fraction.size() > 2 && fraction[2] >= QLatin1Char('5');
    const uint64_t limit = uint64_t(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (QChar c : digits)
        if (__builtin_mul_overflow(magnitude, uint64_t{10}, &magnitude) ||
            __builtin_add_overflow(magnitude, uint64_t(c.unicode() - '0'), &magnitude) ||
            magnitude > limit) {
            magnitude = limit;
            break;
        }
    if (roundUp && magnitude < limit)
        ++magnitude;
    return TypedAmount{negative ? int64_t(uint64_t{0} - magnitude) : int64_t(magnitude),
                       fraction.size()};
}

} // namespace

std::optional<int64_t> ParseCentsEitherMark(const QString& text, int64_t decimalSeparator)
{
    const std::optional<TypedAmount> amount = ReadTypedAmount(text, decimalSeparator);
    if (!amount)
        return std::nullopt;
    return amount->cents;
}

std::optional<int64_t> ParseCentsEitherMark(const QString& text)
{
    return ParseCentsEitherMark(text, Settings::Current().DecimalSeparator);
}

FeeProblem FeeProblemOf(int64_t cents)
{
    if (cents < 0)
        return FeeProblem::Negative;
    if (cents > MaxFeeCents)
        return FeeProblem::TooLarge;
    return FeeProblem::None;
}

FeeReading ReadFee(const QString& text, int64_t decimalSeparator)
{
    const std::optional<TypedAmount> amount = ReadTypedAmount(text, decimalSeparator);
    if (!amount)
        return {0, FeeProblem::NoAmount};
    const FeeProblem problem = FeeProblemOf(amount->cents);
    // A fee is kept in whole cents: a third decimal would be lost without a word.
    if (problem == FeeProblem::None && amount->decimals > 2)
        return {amount->cents, FeeProblem::TooManyDecimals};
    return {amount->cents, problem};
}

FeeReading ReadFee(const QString& text)
{
    return ReadFee(text, Settings::Current().DecimalSeparator);
}

QString PlainCents(int64_t cents)
{
    const uint64_t magnitude =
        cents < 0 ? uint64_t{0} - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString FeeRefusal(FeeProblem problem)
{
    switch (problem) {
    case FeeProblem::None:
        break;
    case FeeProblem::NoAmount:
        // An example in the marks of the setting shows how an amount is written.
        return Languages::Language("Shared", "FeeNoAmount").arg(FormatCents(123450));
    case FeeProblem::Negative:
        return Languages::Language("PrepareInvoices", "InvalidFee");
    case FeeProblem::TooLarge:
        return Languages::Language("Shared", "FeeTooLarge").arg(FormatCents(MaxFeeCents));
    case FeeProblem::TooManyDecimals:
        return Languages::Language("Shared", "FeeTooManyDecimals");
    }
    return QString();
}

QString FeeRefusal(int64_t cents)
{
    return FeeRefusal(FeeProblemOf(cents));
}

} // namespace Lib
