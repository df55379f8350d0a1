#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading the tables of a TrueType font file. The file comes from outside: every offset, length
// and count is checked against the bytes at hand before it is used.
namespace Pdf {

struct TtfGlyph {
    std::vector<std::int64_t> Codes; // UTF-16 code units the character map sends here
    std::int64_t LeftSideBearing = 0;
    std::int16_t AdvanceWidth = 0;
    std::int64_t Width = 0; // thousandths of the em, 0 when AdvanceWidth is not above 0
};

struct TtfFace {
    int GlyphCount = 0;
    int HMetricCount = 0;
    int IndexToLocFormat = 0;
    int UnitsPerEm = 0;
    float UnitScale = 0;
    int Ascent = 0;
    int Descent = 0;
    int CapHeight = 0;
    int ItalicAngle = 0;
    int StemV = 0;
    int FontBBox[4] = {0, 0, 0, 0};
    int IsUnicode = 0;
    std::vector<TtfGlyph> Glyphs;
    std::vector<std::uint8_t> CidToGidMap; // 131072 bytes, or empty for none
    std::string StyleName;                 // UTF-8
};

enum class TtfStatus {
    Ok,
    NotTrueType,  // not an sfnt file of version 0x00010000 (CFF, a collection, garbage)
    MissingTable, // one of cmap, head, hhea, hmtx, maxp, name is absent
    Damaged       // a table, count or offset that does not fit the file or is out of range
};

// Largest font file the writer reads.
constexpr std::size_t MaxFontFileSize = 64u * 1024u * 1024u;

// value x 1000 / unitsPerEm, rounded half away from zero; 0 for a unitsPerEm of 0.
int ScaleFontUnits(int unitsPerEm, int value);

// The table with the tag, as offset and length inside the file; false when the file is not a
// TrueType file, has no such table or the table does not lie inside the file.
bool FindFontTable(const std::uint8_t* data, std::size_t size, const char tag[4],
                   std::size_t* offset, std::size_t* length);

// Fills face from the font file. On any status other than Ok the face is left as it was.
TtfStatus ParseTrueType(const std::uint8_t* data, std::size_t size, TtfFace& face);

} // namespace Pdf
