#include "foundation/lib.h"
#include "platform/platform.h"

namespace Lib {

namespace {

bool AllDigits(const QString& text, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return false;
    return true;
}

// Leading blanks and tabs, an optional sign, then decimal digits up to the first other
// character; no digits give 0.
int64_t ReadInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int64_t value = 0;
    while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'))
        value = value * 10 + (text[i++].unicode() - '0');
    return negative ? -value : value;
}

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

bool IsValidDate(const QString& text)
{
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return false;
    if (!AllDigits(text, 0, 4) || !AllDigits(text, 5, 2) || !AllDigits(text, 8, 2))
        return false;
    const int64_t year = ReadInteger(text.mid(0, 4));
    const int64_t month = ReadInteger(text.mid(5, 2));
    const int64_t day = ReadInteger(text.mid(8, 2));
    if (month < 1 || month > 12)
        return false;
    static const int daysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int64_t last = month == 2 && IsLeapYear(year) ? 29 : daysInMonth[month - 1];
    return day >= 1 && day <= last;
}

int64_t YearsBetween(const QString& from, const QString& to)
{
    if (to < from || from.size() != 10 || to.size() != 10)
        return 0;
    // A date counts (Y * 12 + M) months of 365.2425 / 12 days plus D days. In units of
    // 1/10000 day the whole difference stays an exact integer, so a birthday is never lost
    // to rounding.
    const auto months = [](const QString& date) {
        return ReadInteger(date.mid(0, 4)) * 12 + ReadInteger(date.mid(5, 2));
    };
    const int64_t monthDiff = months(to) - months(from);
    const int64_t dayDiff = ReadInteger(to.mid(8, 2)) - ReadInteger(from.mid(8, 2));
    constexpr int64_t yearUnits = 3652425; // 365.2425 days
    const int64_t units = monthDiff * yearUnits + dayDiff * 12 * 10000;
    return units / (12 * yearUnits);
}

QString StartTimeText(int64_t startMinutes)
{
    return QString::number(startMinutes / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(startMinutes % 60, 2, 10, QLatin1Char('0'));
}

QString NowTimestamp()
{
    return Platform::Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace Lib
