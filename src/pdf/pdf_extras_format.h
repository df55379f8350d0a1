#pragma once

#include <charconv>
#include <string>

namespace Pdf {

// A number in fixed-point notation with "." whatever the locale; a value that is exactly zero
// has no sign, one that only rounds to zero keeps it.
inline std::string FormatFixed(double value, int decimals)
{
    if (value == 0)
        value = 0; // drops the sign of -0
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace Pdf
