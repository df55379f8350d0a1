#pragma once

// How the settings window reads and writes the values its controls show, without a window.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Settings {

// The tax rate typed as a percentage with the decimal mark of the separator setting
// ("19" and "19.00" give 1900, "7.5" gives 750, "19,00" gives 1900 with the decimal comma),
// in hundredths of a percent. A sign is ignored; no number, or one beyond the range, gives 0.
int64_t ReadTaxRate(const QString& text, int64_t decimalSeparator);

// A folder setting as stored: trimmed, and ending in "/" when longer than one character.
QString FolderSetting(const QString& text);

// The folder that holds the file, ending in "/" ("" for a path without a folder).
QString FolderOf(const QString& file);

// The number at the start of a text, blanks before it skipped; 0 when there is none.
int64_t LeadingNumber(const QString& text);

// The entries of the duration list: the minutes 0 to 480 in steps of 10, right-aligned in
// three characters.
QStringList DurationEntries();

} // namespace Settings
