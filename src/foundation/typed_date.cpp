/*
 * Reads dates typed as eight digits, with or without hyphens, and maps the yyyy-MM-dd text onto
 * its year, month and day parts. ContinuesTypedDate is the one rule for each character:
 * ReadTypedDate replays a whole text through it. The part helpers work on fixed offsets: year 0–3,
 * month 5–6, day 8–9.
 */
#include "foundation/typed_date.h"

#include "foundation/lib.h"

namespace Lib {

bool ContinuesTypedDate(const QString& typed, QChar next)
{
    // Counts digits only, so the hyphens typed so far do not use up the eight.
    const qsizetype digits = DigitsOnly(typed).size();
    if (next >= QLatin1Char('0') && next <= QLatin1Char('9'))
        return digits < 8;
    // A hyphen is allowed after "2025" or "202511" but not after "2025-", which already ends in
    // one. After "2025-1" (five digits) it is refused.
    return next == QLatin1Char('-') && (digits == 4 || digits == 6) &&
           !typed.endsWith(QLatin1Char('-'));
}

QDate ReadTypedDate(const QString& text)
{
    QString typed;
    // Each character must continue the text so far, so one stray letter or a third hyphen refuses
    // the whole text.
    for (const QChar c : text.trimmed()) {
        if (!ContinuesTypedDate(typed, c))
            return {};
        typed += c;
    }
    const QString digits = DigitsOnly(typed);
    if (digits.size() != 8)
        return {};
    // Rebuilds the ISO form whether or not hyphens were typed: "20251114" and "2025-11-14" both
    // become "2025-11-14".
    const QString written =
        digits.left(4) + QLatin1Char('-') + digits.mid(4, 2) + QLatin1Char('-') + digits.mid(6, 2);
    return IsValidDate(written) ? QDate::fromString(written, Qt::ISODate) : QDate();
}

int PartWidth(DatePart part)
{
    return part == DatePart::Year ? 4 : 2;
}

int PartStart(DatePart part)
{
    return part == DatePart::Day ? 8 : part == DatePart::Month ? 5 : 0;
}

std::optional<DatePart> PartOfSelection(int start, int length)
{
    // A drag over a part easily takes a hyphen beside it along.
    const auto hyphen = [](int at) {
        // The hyphens sit at 4 and 7, just before the month and the day.
        return at == PartStart(DatePart::Month) - 1 || at == PartStart(DatePart::Day) - 1;
    };
    int end = start + length;
    // Trims hyphens off both ends. Selecting from 4 for 3 characters ("-11") becomes 5..7, the
    // month. Selecting from 3 for 3 characters ("5-1") still spans two parts and gives none.
    while (start < end && hyphen(start))
        ++start;
    while (end > start && hyphen(end - 1))
        --end;
    for (const DatePart part : {DatePart::Year, DatePart::Month, DatePart::Day})
        if (end > start && start >= PartStart(part) && end <= PartStart(part) + PartWidth(part))
            return part;
    return std::nullopt;
}

std::optional<DatePart> PartAtCaret(int position)
{
    // Year is tried first, so the caret at 4 (after the year, before the hyphen) gives Year and
    // the caret at 7 gives Month. A caret at 11 or beyond gives none.
    for (const DatePart part : {DatePart::Year, DatePart::Month, DatePart::Day})
        if (position >= PartStart(part) && position <= PartStart(part) + PartWidth(part))
            return part;
    return std::nullopt;
}

QDate DateWithPart(const QDate& shown, DatePart part, const QString& digits)
{
    const bool number = !digits.isEmpty() && digits.size() <= PartWidth(part) &&
                        DigitsOnly(digits).size() == digits.size();
    if (!shown.isValid() || !number || (part == DatePart::Year && digits.size() < 4))
        return {};
    // "08" reads as 8. The other two parts come from the date shown.
    const int value = digits.toInt();
    const int year = part == DatePart::Year ? value : shown.year();
    const int month = part == DatePart::Month ? value : shown.month();
    const int day = part == DatePart::Day ? value : shown.day();
    // QDate takes year 0 for none; a typed year 0000 is no year either.
    return year > 0 && QDate::isValid(year, month, day) ? QDate(year, month, day) : QDate();
}

QString TextWithPart(const QDate& shown, DatePart part, const QString& digits)
{
    // The digits typed may be fewer than the part's width: month "1" typed on 2025-11-14 gives
    // "2025-1-14".
    return shown.toString(QLatin1String(ShownDateForm))
        .replace(PartStart(part), PartWidth(part), digits);
}

} // namespace Lib
