#pragma once

// How the settings window reads and writes the values its controls show, without a window.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace Settings {

// The tax rate typed as a percentage, in hundredths of a percent: "." or "," as its decimal
// mark whatever the separator setting (a percentage has no thousands), at most two decimals,
// from 0 to 100 ("19", "19,00" and "19.00" give 1900, "7,5" gives 750). Blanks around it are
// allowed and an empty text is 0. Nothing for any other text, so a rate typed with the other
// mark can never be read a hundred times too large.
std::optional<int64_t> ParseTaxRate(const QString& text);

// The rate as the field shows it, with the decimal mark of the separator choice
// (0: "19.00", 1: "19,00").
QString TaxRateText(int64_t rate, int64_t decimalSeparator);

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
