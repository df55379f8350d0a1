#pragma once

// Small services of the main window's files: the shared formats.

#include <QString>

#include <cstdint>

namespace Main::Support {

// Money text of the DecimalSeparator setting (1,234.50 or 1.234,50).
QString Money(int64_t cents);
// The plain text of a stored (scrambled) text.
QString Decode(const QString& stored);

} // namespace Main::Support
