#include "foundation/lib.h"
#include "foundation/records.h"

namespace Lib {

namespace {

// Groups a run of digits by threes from the right.
QString Grouped(const QString& digits, QChar mark) {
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

QString FormatCents(int64_t amount) {
    const bool comma = SettingsRecord.DecimalSeparator == 1;
    const QChar decimalMark = comma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = comma ? QLatin1Char('.') : QLatin1Char(',');

    // Unsigned magnitude, so the most negative amount is exact too.
    const uint64_t magnitude =
        amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    const QString whole = Grouped(QString::number(magnitude / 100), groupMark);
    const QString cents = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return (amount < 0 ? QStringLiteral("-") : QString()) + whole + decimalMark + cents;
}

QString FormatCentsGrouped(int64_t cents) {
    return FormatCents(cents);
}

QString FormatDecimal2(const QString& text) {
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

} // namespace Lib
