#pragma once

#include <cstdint>

namespace Pdf {

// Advance widths (thousandths of the em) by byte code of the standard fonts with a table.
enum CoreFontTable {
    kZapfDingbats,
    kHelvetica,
    kHelveticaBold,
    kHelveticaOblique,
    kHelveticaBoldOblique,
    kTimesRoman,
    kTimesBold,
    kTimesItalic,
    kTimesBoldItalic,
    kSymbol
};
extern const std::uint16_t CoreFontWidths[10][256];

} // namespace Pdf
