#pragma once

// A date as a person types or pastes it into a date entry: 2025-11-14 or 20251114.

#include <QChar>
#include <QDate>
#include <QString>

namespace Lib {

// Whether the character continues a date typed so far: a digit up to the eighth, a hyphen only
// where it parts the year from the month or the month from the day, and not twice.
bool ContinuesTypedDate(const QString& typed, QChar next);

// The date of a whole date text: eight digits, with or without those hyphens, blanks around
// them allowed. An invalid date for a day that does not exist, a date left unfinished and any
// other text.
QDate ReadTypedDate(const QString& text);

} // namespace Lib
