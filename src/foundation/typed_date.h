#pragma once

// A date as a person types or pastes it into a date entry: 2025-11-14 or 20251114, or one part
// of a date shown as 2025-11-14 typed anew.

#include <QChar>
#include <QDate>
#include <QString>

#include <optional>

namespace Lib {

// Whether the character continues a date typed so far: a digit up to the eighth, a hyphen only
// where it parts the year from the month or the month from the day, and not twice.
bool ContinuesTypedDate(const QString& typed, QChar next);

// The date of a whole date text: eight digits, with or without those hyphens, blanks around
// them allowed. An invalid date for a day that does not exist, a date left unfinished and any
// other text.
QDate ReadTypedDate(const QString& text);

// The form a date entry shows its date in.
inline constexpr char ShownDateForm[] = "yyyy-MM-dd";

// The parts of a date shown in that form.
enum class DatePart { Year, Month, Day };

// The digits the part shows: four for the year, two for the month and the day.
int PartWidth(DatePart part);
// Where the part begins in the text.
int PartStart(DatePart part);
// The part a selection of the text (from start, length characters) lies in, the hyphens at
// its ends aside; none when it lies in none or reaches over two.
std::optional<DatePart> PartOfSelection(int start, int length);
// The part a click that leaves the caret at the position lands in: the part whose digits the
// caret stands before, between or after; none outside the text.
std::optional<DatePart> PartAtCaret(int position);

// The date shown with the part's digits typed anew, up to its width: the date of that part
// when such a day exists (a year only when all four digits are typed), else an invalid one.
QDate DateWithPart(const QDate& shown, DatePart part, const QString& digits);
// The text shown while the part is typed: the part's digits as typed, the rest as shown.
QString TextWithPart(const QDate& shown, DatePart part, const QString& digits);

} // namespace Lib
