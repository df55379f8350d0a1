/*
 * Converts between the settings window's texts and stored values: tax rates to and from hundredths
 * of a percent, folder paths ending in "/", leading numbers and the duration list. The functions
 * keep no state.
 */
#include "maintenance/settings_values.h"

#include "foundation/lib.h"

namespace Settings {

std::optional<int64_t> ParseTaxRate(const QString& text)
{
    // 100 % in hundredths of a percent, the largest rate accepted.
    constexpr int64_t Hundred = 10000;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    int64_t whole = 0;
    int64_t fraction = 0;
    int decimals = 0;
    int digits = 0;
    bool inFraction = false;
    for (const QChar c : trimmed) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // A second mark, or a mark before any digit (".5"), is refused.
            if (inFraction || digits == 0)
                return std::nullopt;
            inFraction = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (inFraction) {
            if (++decimals > 2)
                return std::nullopt;
            fraction = fraction * 10 + digit;
        } else {
            whole = whole * 10 + digit;
            // More than three digits before the mark can only be beyond 100 %.
            if (++digits > 3)
                return std::nullopt;
        }
    }
    if (inFraction && decimals == 0)
        return std::nullopt;
    // Pads the fraction to two decimals: "7,5" gives whole 7, fraction 5 and decimals 1, so
    // fraction becomes 50 and the rate 7 * 100 + 50 = 750.
    for (int d = decimals; d < 2; ++d)
        fraction *= 10;
    const int64_t rate = whole * 100 + fraction;
    // Three whole digits still reach up to 999, so "100.01" (10001) and "250" are refused here.
    if (rate > Hundred)
        return std::nullopt;
    return rate;
}

QString TaxRateText(int64_t rate, int64_t decimalSeparator)
{
    // A rate of at most 100 % has no thousands to group.
    QString text = Lib::PlainCents(rate);
    if (decimalSeparator == 1)
        text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString FolderSetting(const QString& text)
{
    QString folder = text.trimmed();
    if (folder.size() > 1 && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FolderOf(const QString& file)
{
    // With no "/" lastIndexOf gives -1, so left(0) returns "".
    return file.left(file.lastIndexOf(QLatin1Char('/')) + 1);
}

int64_t LeadingNumber(const QString& text)
{
    return Lib::LeadingInteger(text).value_or(0);
}

QStringList DurationEntries()
{
    QStringList entries;
    // A field width of 3 pads on the left with blanks: 0 becomes "  0", 480 stays "480".
    for (int minutes = 0; minutes <= 480; minutes += 10)
        entries << QStringLiteral("%1").arg(minutes, 3);
    return entries;
}

} // namespace Settings
