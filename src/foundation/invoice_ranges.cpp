/*
 * Turns a list of invoice numbers into the lines of a message box. Text sorts the numbers, drops
 * repeats, groups runs of consecutive numbers into ranges and sums up what lies beyond the first
 * ten ranges. Span writes a single range.
 */
#include "foundation/invoice_ranges.h"

#include "foundation/languages.h"

#include <QStringList>

#include <algorithm>

namespace InvoiceRanges {

namespace {

// The ranges a box shows before it sums up the rest.
constexpr size_t RangesShown = 10;

QString T(const char* key)
{
    return Languages::Language("Invoicing", key);
}

} // namespace

QString Text(const std::vector<int64_t>& numbers)
{
    std::vector<int64_t> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    // Repeats are dropped, so {5, 5, 6} makes one range of 2, and the total line counts distinct
    // numbers only.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QStringList lines;
    int64_t rest = 0;
    size_t ranges = 0;
    for (size_t from = 0; from < sorted.size();) {
        size_t to = from;
        while (to + 1 < sorted.size() && sorted[to + 1] == sorted[to] + 1)
            ++to;
        const int64_t count = int64_t(to - from + 1);
        // ranges counts every run, shown or not, so the total line below appears whenever there
        // are two or more runs, even when only the first ten are listed.
        if (++ranges > RangesShown)
            rest += count;
        else if (count == 1)
            lines << T("UnwrittenSingle").arg(QString::number(sorted[from]));
        else
            lines << T("UnwrittenRange")
                         .arg(QString::number(sorted[from]), QString::number(sorted[to]),
                              Languages::WholeNumber(count));
        from = to + 1;
    }
    if (rest > 0)
        lines << T("UnwrittenMore").arg(Languages::WholeNumber(rest));
    if (ranges > 1)
        lines << T("UnwrittenTotal").arg(Languages::WholeNumber(int64_t(sorted.size())));
    return lines.join(QStringLiteral("\r\n"));
}

QString Span(int64_t from, int64_t to)
{
    // A pair given in reverse prints only `to`: Span(10, 9) gives "9".
    if (from >= to)
        return QString::number(to);
    return QString::number(from) + QChar(0x2013) + QString::number(to);
}

} // namespace InvoiceRanges
