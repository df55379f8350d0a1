/*
 * Reads a TrueType file held in memory into a TtfFace: the table directory is checked first, then
 * the required tables are located and read for glyph count, metrics, the Unicode character map,
 * the style name and PDF descriptor values. GetTable and FindFontTable turn a four-letter tag into
 * a bounded Table view, and the readers below take byte offsets relative to the file or to such a
 * view, reading every integer big-endian. ParseTrueType fills a local face and moves it into the
 * caller's face only after every check has passed. Glyphs must be sized before the character map
 * is read, because Record indexes it directly.
 */
#include "pdf/pdf_ttf_parse.h"

#include <algorithm>
#include <cstring>

namespace Pdf {

namespace {

std::uint16_t U16(const std::uint8_t* p)
{
    // Big-endian: the bytes 0x01 0x2C give 300.
    return std::uint16_t((p[0] << 8) | p[1]);
}
std::int16_t S16(const std::uint8_t* p)
{
    // Reinterprets the same two bytes as two's complement, so 0xFF 0x38 gives -200.
    return static_cast<std::int16_t>(U16(p));
}
std::uint32_t U32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// A bounded view of one table: data and size cover the table only, and offset keeps its place in
// the file so that offsets inside the table can be turned back into file offsets.
struct Table {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t offset = 0; // from the file start
};

// Fills table only on success and leaves it untouched on false, so callers must test the result
// before reading it.
bool GetTable(const std::uint8_t* data, std::size_t size, const char* tag, Table& table)
{
    std::size_t offset = 0, length = 0;
    if (!FindFontTable(data, size, tag, &offset, &length))
        return false;
    table.data = data + offset;
    table.size = length;
    table.offset = offset;
    return true;
}

// Windows-1252 bytes 0x80-0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point as one to four UTF-8 bytes; for example 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Scans the name records for the first one matching all four ids and returns its string as UTF-8.
// The count is at byte 2, the string storage offset at byte 4, and the twelve-byte records start
// at byte 6. An empty result means no match, a truncated record list, or a string outside the
// table.
std::string ReadNameString(const Table& name, int platform, int encoding, int language, int nameId)
{
    if (name.size < 6)
        return {};
    const std::size_t count = U16(name.data + 2);
    const std::size_t storage = U16(name.data + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t rec = 6 + 12 * i;
        if (rec + 12 > name.size)
            break;
        const std::uint8_t* r = name.data + rec;
        if (U16(r) != platform || U16(r + 2) != encoding || U16(r + 4) != language ||
            U16(r + 6) != nameId)
            continue;
        const std::size_t length = U16(r + 8);
        const std::size_t start = storage + U16(r + 10);
        // A matching record with an empty or out-of-bounds string ends the search instead of
        // trying a later record.
        if (length == 0 || start > name.size || length > name.size - start)
            return {};
        const std::uint8_t* s = name.data + start;
        std::string out;
        // Platform 3 strings are UTF-16 big-endian. A high surrogate followed by a low one becomes
        // one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high
        // surrogate with no low partner is passed on alone, and an odd trailing byte is dropped.
        if (platform == 3) {
            for (std::size_t j = 0; j + 1 < length; j += 2) {
                std::uint32_t c = U16(s + j);
                if (c >= 0xD800 && c <= 0xDBFF && j + 3 < length) {
                    const std::uint32_t low = U16(s + j + 2);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                        j += 2;
                    }
                }
                AppendUtf8(out, c);
            }
        } else {
            // Other platforms are read one byte at a time, stopping at a zero byte; bytes
            // 0x80-0x9F go through Cp1252High and every other byte keeps its own value as the code
            // point.
            for (std::size_t j = 0; j < length && s[j] != 0; ++j)
                AppendUtf8(out, s[j] >= 0x80 && s[j] < 0xA0 ? Cp1252High[s[j] - 0x80] : s[j]);
        }
        return out;
    }
    return {};
}

// Appends a code to a glyph; a glyph reached by several codes keeps all of them in map order.
void Record(TtfFace& face, std::uint32_t glyph, std::int64_t code)
{
    face.Glyphs[glyph].Codes.push_back(code);
}

// Reads a format 4 subtable at file offset sub. segCountX2 is at byte 6, followed by the end
// codes, a two-byte pad, the start codes, the deltas and the range offsets, each array segX2 bytes
// long. This is why the arrays must end by sub + 16 + 4 * segX2.
TtfStatus ReadCmapFormat4(TtfFace& face, const std::uint8_t* data, std::size_t size,
                          std::size_t sub)
{
    if (sub + 14 > size)
        return TtfStatus::Damaged;
    const std::size_t segX2 = U16(data + sub + 6);
    if (segX2 == 0 || segX2 % 2 != 0 || sub + 16 + 4 * segX2 > size)
        return TtfStatus::Damaged;
    const std::size_t segs = segX2 / 2;
    const std::size_t ends = sub + 14;
    const std::size_t starts = sub + 16 + segX2;
    const std::size_t deltas = sub + 16 + 2 * segX2;
    const std::size_t ranges = sub + 16 + 3 * segX2;
    // Segments must rise; a code already passed is not mapped again, so a crafted table with
    // overlapping segments costs no more than 65536 steps in all.
    std::uint32_t next = 0;
    for (std::size_t s = 0; s < segs; ++s) {
        const std::uint32_t end = U16(data + ends + 2 * s);
        const std::uint32_t segmentStart = U16(data + starts + 2 * s);
        std::uint32_t start = segmentStart;
        const std::uint32_t delta = U16(data + deltas + 2 * s);
        const std::size_t rangeAt = ranges + 2 * s;
        const std::uint32_t rangeOffset = U16(data + rangeAt);
        if (start < next)
            start = next;
        if (start > end)
            continue;
        for (std::uint32_t c = start; c <= end; ++c) {
            std::uint32_t glyph;
            if (rangeOffset == 0) {
                // Delta arithmetic is modulo 65536: a delta of 0xFFE3 sends code 0x41 to (0xFFE3 +
                // 0x41) & 0xFFFF = 0x24.
                glyph = (delta + c) & 0xFFFF;
            } else {
                // A range offset counts bytes from its own entry in the array. The index uses the
                // segment's own start even when start was raised past an overlap, and a glyph id
                // read past the file counts as 0.
                const std::size_t at = rangeAt + rangeOffset + 2 * std::size_t(c - segmentStart);
                glyph = (at + 2 <= size) ? U16(data + at) : 0;
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            // Glyph 0 and ids at or above GlyphCount are left unmapped, which keeps Record inside
            // Glyphs.
            if (glyph != 0 && glyph < static_cast<std::uint32_t>(face.GlyphCount))
                Record(face, glyph, c);
        }
        // end is at most 0xFFFF, so next cannot wrap, and the c loop above stops at 0x10000.
        next = end + 1;
    }
    return TtfStatus::Ok;
}

// Any platform, encoding 1, format 4: the Unicode map. false when none was read.
TtfStatus ReadUnicodeCmap(TtfFace& face, const std::uint8_t* data, std::size_t size,
                          const Table& cmap, bool* read)
{
    *read = false;
    // The header holds a version and a subtable count, followed by eight-byte records of platform,
    // encoding and offset.
    if (cmap.size < 4)
        return TtfStatus::Damaged;
    const std::size_t count = U16(cmap.data + 2);
    if (4 + 8 * count > cmap.size)
        return TtfStatus::Damaged;
    // A map that points past its table belongs to a damaged file, whichever map is read.
    for (std::size_t i = 0; i < count; ++i) {
        if (std::size_t(U32(cmap.data + 4 + 8 * i + 4)) + 2 > cmap.size)
            return TtfStatus::Damaged;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t rec = 4 + 8 * i;
        if (U16(cmap.data + rec + 2) != 1)
            continue;
        // Record offsets are relative to the cmap table; adding cmap.offset makes them file
        // offsets, and the sub < cmap.offset test catches a sum that wrapped.
        const std::size_t sub = cmap.offset + U32(cmap.data + rec + 4);
        if (sub + 2 > size || sub < cmap.offset)
            continue;
        const std::uint16_t format = U16(data + sub);
        if (format != 4)
            continue;
        // Only the first encoding-1 record whose subtable is format 4 is read. If that subtable is
        // damaged, the whole parse fails instead of falling through to a later record.
        const TtfStatus status = ReadCmapFormat4(face, data, size, sub);
        if (status != TtfStatus::Ok)
            return status;
        *read = true;
        return TtfStatus::Ok;
    }
    return TtfStatus::Ok;
}

// Builds a two-byte big-endian glyph id for each of the 65536 codes, 131072 bytes in all, with
// unmapped codes left at glyph 0. For example, code 0x1234 sent to glyph 300 writes 0x01 0x2C at
// bytes 0x2468 and 0x2469. When two glyphs claim a code, the higher glyph id wins because it is
// written last.
std::vector<std::uint8_t> BuildCidToGidMap(const std::vector<TtfGlyph>& glyphs)
{
    if (glyphs.size() == 1)
        return {};
    std::vector<std::uint8_t> map(131072, 0);
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        for (std::int64_t code : glyphs[g].Codes) {
            if (code < 0 || code > 65534)
                continue;
            map[2 * code] = static_cast<std::uint8_t>(g >> 8);
            map[2 * code + 1] = static_cast<std::uint8_t>(g & 0xFF);
        }
    }
    return map;
}

// Lowercases ASCII only, which is enough for the keyword search on StyleName.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

// For example, unitsPerEm 2048 and value 1434 give 700.195, which becomes 700. A value of -434
// gives -211.9 - 0.5, truncated to -212.
int ScaleFontUnits(int unitsPerEm, int value)
{
    if (unitsPerEm == 0)
        return 0;
    const double scaled = 1000.0 / unitsPerEm * value;
    return static_cast<int>(value > 0 ? scaled + 0.5 : scaled - 0.5);
}

bool FindFontTable(const std::uint8_t* data, std::size_t size, const char tag[4],
                   std::size_t* offset, std::size_t* length)
{
    // Only sfnt version 0x00010000 is accepted. The directory holds a table count at byte 4 and
    // sixteen-byte records from byte 12: tag, checksum, offset and length.
    if (data == nullptr || size < 12 || U32(data) != 0x00010000)
        return false;
    const std::size_t count = U16(data + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t rec = 12 + 16 * i;
        // A directory that is cut short ends the search with false rather than reading past the
        // data.
        if (rec + 16 > size)
            return false;
        // The first record with the tag wins; a later duplicate is never looked at.
        if (std::memcmp(data + rec, tag, 4) != 0)
            continue;
        const std::size_t at = U32(data + rec + 8);
        const std::size_t len = U32(data + rec + 12);
        // Written as len > size - at so that a large offset plus length cannot wrap around.
        if (at > size || len > size - at)
            return false;
        *offset = at;
        *length = len;
        return true;
    }
    return false;
}

TtfStatus ParseTrueType(const std::uint8_t* data, std::size_t size, TtfFace& result)
{
    if (data == nullptr || size < 12 || size > MaxFontFileSize || U32(data) != 0x00010000)
        return TtfStatus::NotTrueType;
    // The whole directory must fit before any record in it is read.
    if (12 + 16 * std::size_t(U16(data + 4)) > size)
        return TtfStatus::Damaged;
    // Every table lies inside the file: a cut file is refused, not embedded as it is.
    for (std::size_t t = 0; t < U16(data + 4); ++t) {
        const std::size_t at = U32(data + 12 + 16 * t + 8);
        const std::size_t length = U32(data + 12 + 16 * t + 12);
        if (at > size || length > size - at)
            return TtfStatus::Damaged;
    }

    Table cmap, head, hhea, hmtx, maxp, name, post;
    const char* required[] = {"cmap", "head", "hhea", "hmtx", "maxp", "name"};
    Table* tables[] = {&cmap, &head, &hhea, &hmtx, &maxp, &name};
    for (int i = 0; i < 6; ++i) {
        std::size_t offset = 0, length = 0;
        bool present = false;
        // Tell a missing table from one that points outside the file.
        const std::size_t count = U16(data + 4);
        for (std::size_t t = 0; t < count; ++t)
            if (std::memcmp(data + 12 + 16 * t, required[i], 4) == 0)
                present = true;
        if (!present)
            return TtfStatus::MissingTable;
        if (!FindFontTable(data, size, required[i], &offset, &length))
            return TtfStatus::Damaged;
        *tables[i] = Table{data + offset, length, offset};
    }
    // post is optional: if it is absent or shorter than eight bytes, the italic angle is 0.
    const bool hasPost = GetTable(data, size, "post", post) && post.size >= 8;

    // These are the smallest sizes that hold every field read below, such as numGlyphs at maxp 4,
    // numberOfHMetrics at hhea 34 and indexToLocFormat at head 50.
    if (maxp.size < 6 || hhea.size < 36 || head.size < 54)
        return TtfStatus::Damaged;

    TtfFace face;
    face.GlyphCount = U16(maxp.data + 4);
    face.HMetricCount = U16(hhea.data + 34);
    if (face.GlyphCount < 1 || face.HMetricCount < 1 || face.HMetricCount > face.GlyphCount)
        return TtfStatus::Damaged;

    // From head: unitsPerEm at 18, the bounding box xMin, yMin, xMax, yMax at 36-43, and
    // indexToLocFormat at 50.
    face.IndexToLocFormat = S16(head.data + 50);
    face.UnitsPerEm = U16(head.data + 18);
    if (face.UnitsPerEm < 16 || face.UnitsPerEm > 16384)
        return TtfStatus::Damaged;
    if (face.IndexToLocFormat != 0 && face.IndexToLocFormat != 1)
        return TtfStatus::Damaged;
    // The per-unit factor that ScaleFontUnits applies, e.g. 1000 / 2048 = 0.48828.
    face.UnitScale = 1000.0f / static_cast<float>(face.UnitsPerEm);
    for (int i = 0; i < 4; ++i)
        face.FontBBox[i] = ScaleFontUnits(face.UnitsPerEm, S16(head.data + 36 + 2 * i));

    const std::size_t hm = static_cast<std::size_t>(face.HMetricCount);
    const std::size_t ng = static_cast<std::size_t>(face.GlyphCount);
    // hmtx holds hm four-byte pairs of advance and bearing, then one two-byte bearing for each
    // remaining glyph; 10 glyphs with 3 metrics need 12 + 14 = 26 bytes. The check above ensures
    // hm <= ng, so ng - hm cannot wrap.
    if (hmtx.size < 4 * hm + 2 * (ng - hm))
        return TtfStatus::Damaged;

    // Sized before the cmap is read, because Record indexes Glyphs by glyph id.
    face.Glyphs.resize(ng);
    bool unicode = false;
    const TtfStatus cmapStatus = ReadUnicodeCmap(face, data, size, cmap, &unicode);
    if (cmapStatus != TtfStatus::Ok)
        return cmapStatus;
    face.IsUnicode = unicode ? 1 : 0;

    for (std::size_t g = 0; g < ng; ++g) {
        if (g < hm) {
            face.Glyphs[g].AdvanceWidth = S16(hmtx.data + 4 * g);
            face.Glyphs[g].LeftSideBearing = S16(hmtx.data + 4 * g + 2);
        } else {
            // Glyphs past the last metric pair share its advance width.
            face.Glyphs[g].AdvanceWidth = S16(hmtx.data + 4 * (hm - 1));
            face.Glyphs[g].LeftSideBearing = S16(hmtx.data + 4 * hm + 2 * (g - hm));
        }
        // A zero or negative advance leaves Width at 0.
        if (face.Glyphs[g].AdvanceWidth > 0)
            face.Glyphs[g].Width = ScaleFontUnits(face.UnitsPerEm, face.Glyphs[g].AdvanceWidth);
    }
    face.CidToGidMap = BuildCidToGidMap(face.Glyphs);

    face.Ascent = ScaleFontUnits(face.UnitsPerEm, S16(hhea.data + 4));
    face.Descent = ScaleFontUnits(face.UnitsPerEm, S16(hhea.data + 6));
    // The cap height is taken as the ascent; no table is read for it.
    face.CapHeight = face.Ascent;
    // Takes the integer half of post's 16.16 italic angle and drops the fraction.
    face.ItalicAngle = hasPost ? S16(post.data + 4) : 0;

    // Tries the platform 1 record with encoding and language 0 first, then the platform 3 record
    // with encoding 1 and language 1033.
    face.StyleName = ReadNameString(name, 1, 0, 0, 2);
    if (face.StyleName.empty())
        face.StyleName = ReadNameString(name, 3, 1, 1033, 2);
    const std::string lower = Lower(face.StyleName);
    // A style name containing bold or black gets a stem width of 120; any other gets 70.
    face.StemV =
        (lower.find("bold") != std::string::npos || lower.find("black") != std::string::npos) ? 120
                                                                                              : 70;

    result = std::move(face);
    return TtfStatus::Ok;
}

} // namespace Pdf
