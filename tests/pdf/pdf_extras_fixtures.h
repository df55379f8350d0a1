/*
 * Builds the binary inputs the writer's tests feed it, in memory. These are a small TrueType font
 * whose tables TtfSpec can bend, PNG files of any colour type and depth, the start of a JPEG 2000
 * codestream, and a placeable metafile made record by record. Each builder appends bytes through
 * Be16/Be32 or Le16/Le32, which write big- or little-endian integers. PNG chunks carry a zlib CRC
 * over their type and data, and FindChunk walks the chunk chain by its length fields. ReadFile and
 * WriteFile move the byte vectors to and from disk.
 */
#pragma once

// Font, picture and metafile files made by the tests themselves.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace PdfFixtures {

using Bytes = std::vector<std::uint8_t>;

// Only the low 16 bits are kept, high byte first: 0x1234 appends 12 34.
inline void Be16(Bytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
// Writes the high half first: 0x00010000 appends 00 01 00 00.
inline void Be32(Bytes& b, std::uint32_t v)
{
    Be16(b, v >> 16);
    Be16(b, v & 0xFFFF);
}
// Writes the low byte first: 0x1234 appends 34 12.
inline void Le16(Bytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
// Writes the low half first: 0x9AC6CDD7 appends D7 CD C6 9A.
inline void Le32(Bytes& b, std::uint32_t v)
{
    Le16(b, v & 0xFFFF);
    Le16(b, v >> 16);
}

// A file that cannot be opened yields an empty vector, because the iterator is at its end at once.
inline Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// No error is reported; if the file cannot be opened, nothing is written.
inline void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A small TrueType file: glyphs 1 (code 65) and 2 (codes 66, 67), two long metrics, a
// subfamily name "Bold Italic" and an italic angle of -12.5.
struct TtfSpec {
    // Written as the first four bytes of the file, ahead of the table count.
    std::uint32_t version = 0x00010000;
    // Stored in maxp; it also sets how many entries hmtx gets.
    unsigned glyphs = 4;
    // Stored in hhea. hmtx gets this many advance/side-bearing pairs, capped at glyphs, and 2-byte
    // side bearings for the glyphs after them.
    unsigned hmetrics = 2;
    unsigned unitsPerEm = 2048;
    // Stored in bytes 50-51 of head.
    int indexToLocFormat = 0;
    // Leaves the cmap table out of the file entirely.
    bool omitCmap = false;
    // Goes only into the subtable header. Three segments are always written after it, so any value
    // but 6 makes the header disagree with them.
    unsigned segCountX2 = 6;
    // Added to the length in hmtx's directory record only, so the declared length runs past the
    // table's bytes into whatever follows.
    std::uint32_t hmtxLengthExtra = 0;
};

inline Bytes MakeTrueType(const TtfSpec& spec)
{
    struct Table {
        const char* tag;
        Bytes data;
    };
    std::vector<Table> tables;
    // cmap: one format 4 subtable, platform 3 encoding 1.
    Bytes cmap;
    // cmap header: version 0 and one encoding record. That record points 12 bytes in (a 4-byte
    // header plus one 8-byte record), where the subtable starts.
    Be16(cmap, 0);
    Be16(cmap, 1);
    Be16(cmap, 3);
    Be16(cmap, 1);
    Be32(cmap, 12);
    Bytes sub;
    // Format 4, a length patched once the subtable is complete, and language 0.
    Be16(sub, 4);
    Be16(sub, 0); // length, filled below
    Be16(sub, 0);
    Be16(sub, spec.segCountX2);
    // The search fields are fixed values and do not follow segCountX2.
    Be16(sub, 4);
    Be16(sub, 1);
    Be16(sub, 0);
    // Three segments end at codes 65, 67 and the closing 0xFFFF; a reserved zero follows the end
    // codes.
    for (unsigned end : {65u, 67u, 0xFFFFu})
        Be16(sub, end);
    Be16(sub, 0);
    for (unsigned start : {65u, 66u, 0xFFFFu})
        Be16(sub, start);
    // Code 65 maps to 65 + (1 - 65) = 1, glyph 1. The closing segment adds 1 to 0xFFFF, which
    // wraps to glyph 0.
    for (unsigned delta : {unsigned(1 - 65) & 0xFFFF, 0u, 1u})
        Be16(sub, delta);
    // Segment 2 reads glyphIdArray: its idRangeOffset element is 2 entries before the array.
    for (unsigned range : {0u, 4u, 0u})
        Be16(sub, range);
    // glyphIdArray: codes 66 and 67 both read glyph 2. For code 66, the offset 4 from the second
    // idRangeOffset entry skips two 2-byte entries and lands on this first element.
    Be16(sub, 2);
    Be16(sub, 2);
    // The finished subtable is 14 + 6 + 2 + 6 + 6 + 6 + 4 = 44 bytes, written into its length
    // field.
    sub[2] = std::uint8_t(sub.size() >> 8);
    sub[3] = std::uint8_t(sub.size());
    cmap.insert(cmap.end(), sub.begin(), sub.end());
    if (!spec.omitCmap)
        tables.push_back({"cmap", cmap});

    // head is 54 zero bytes with unitsPerEm at offset 18 and the bounding box at 36-43.
    Bytes head(54, 0);
    head[18] = std::uint8_t(spec.unitsPerEm >> 8);
    head[19] = std::uint8_t(spec.unitsPerEm);
    // Negative values are stored as 16-bit two's complement, e.g. -100 as FF 9C.
    const int bbox[4] = {-100, -400, 2000, 1900};
    for (int i = 0; i < 4; ++i) {
        head[36 + 2 * i] = std::uint8_t(unsigned(bbox[i]) >> 8);
        head[37 + 2 * i] = std::uint8_t(bbox[i]);
    }
    head[50] = std::uint8_t(unsigned(spec.indexToLocFormat) >> 8);
    head[51] = std::uint8_t(spec.indexToLocFormat);
    tables.push_back({"head", head});

    // hhea: ascender 1900 at offset 4, descender -500 (FE 0C) at 6, and the long-metric count at
    // 34.
    Bytes hhea(36, 0);
    hhea[4] = std::uint8_t(1900 >> 8);
    hhea[5] = std::uint8_t(1900 & 0xFF);
    hhea[6] = std::uint8_t(unsigned(-500) >> 8);
    hhea[7] = std::uint8_t(unsigned(-500) & 0xFF);
    hhea[34] = std::uint8_t(spec.hmetrics >> 8);
    hhea[35] = std::uint8_t(spec.hmetrics);
    tables.push_back({"hhea", hhea});

    // Glyph i gets an advance of 1000 + 200 * i: 1000 and 1200 for the first two, each with a side
    // bearing of 10.
    Bytes hmtx;
    for (unsigned i = 0; i < spec.hmetrics && i < spec.glyphs; ++i) {
        Be16(hmtx, 1000 + 200 * i);
        Be16(hmtx, 10);
    }
    for (unsigned i = spec.hmetrics; i < spec.glyphs; ++i)
        Be16(hmtx, 20);
    tables.push_back({"hmtx", hmtx});

    // maxp holds only its version, left zero, and the glyph count at offset 4.
    Bytes maxp(6, 0);
    maxp[3] = 0;
    maxp[4] = std::uint8_t(spec.glyphs >> 8);
    maxp[5] = std::uint8_t(spec.glyphs);
    tables.push_back({"maxp", maxp});

    // name: format 0 and one record. Strings start at 6 + 12 = 18, after the 6-byte header and the
    // single 12-byte record.
    Bytes name;
    const std::u16string style = u"Bold Italic";
    Be16(name, 0);
    Be16(name, 1);
    Be16(name, 6 + 12);
    // Platform 3, encoding 1, language 1033, name 2 (the subfamily); length 22 bytes for 11 UTF-16
    // units; offset 0.
    for (unsigned v : {3u, 1u, 1033u, 2u, unsigned(style.size() * 2), 0u})
        Be16(name, v);
    for (char16_t c : style)
        Be16(name, c);
    tables.push_back({"name", name});

    // italicAngle is a 16.16 fixed number at offsets 4-7: integer part 0xFFF3 and fraction 0x8000
    // together make -12.5.
    Bytes post(32, 0);
    post[4] = 0xFF;
    post[5] = 0xF3; // -13
    post[6] = 0x80; // + 0.5
    tables.push_back({"post", post});

    Bytes file;
    // Offset table: version, table count, and search fields left zero.
    Be32(file, spec.version);
    Be16(file, unsigned(tables.size()));
    Be16(file, 0);
    Be16(file, 0);
    Be16(file, 0);
    // Table data starts after the 12-byte header and one 16-byte record per table: 12 + 16 * 6 =
    // 108 with cmap, 92 without.
    std::uint32_t offset = std::uint32_t(12 + 16 * tables.size());
    for (const Table& t : tables) {
        file.insert(file.end(), t.tag, t.tag + 4);
        // The checksum field is written as zero.
        Be32(file, 0);
        Be32(file, offset);
        std::uint32_t length = std::uint32_t(t.data.size());
        if (std::strcmp(t.tag, "hmtx") == 0)
            length += spec.hmtxLengthExtra;
        Be32(file, length);
        // Each table's place is rounded up to 4 bytes, matching the padding written below. The
        // 54-byte head takes 56.
        offset += std::uint32_t((t.data.size() + 3) & ~std::size_t(3));
    }
    for (const Table& t : tables) {
        file.insert(file.end(), t.data.begin(), t.data.end());
        while (file.size() % 4 != 0)
            file.push_back(0);
    }
    return file;
}

// The length counts the data only. The zlib crc32 runs over the type and data together, which is
// why start is taken before the type is appended.
inline void PngChunk(Bytes& png, const char* type, const Bytes& data)
{
    Be32(png, std::uint32_t(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Be32(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// A PNG of the given colour type and depth with a striped picture; palette entries > 0 add a
// PLTE chunk of that many colours.
inline Bytes MakePng(unsigned width, unsigned height, int colourType, int depth, int paletteEntries,
                     int interlace = 0)
{
    // The PNG signature; IHDR follows with compression and filter method 0.
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes ihdr;
    Be32(ihdr, width);
    Be32(ihdr, height);
    ihdr.push_back(std::uint8_t(depth));
    ihdr.push_back(std::uint8_t(colourType));
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(std::uint8_t(interlace));
    PngChunk(png, "IHDR", ihdr);
    if (paletteEntries > 0) {
        Bytes plte;
        for (int i = 0; i < paletteEntries; ++i) {
            // Entry i of n is red i*255/n, green the complement, and blue alternating 40 and 200.
            // With 16 entries, entry 1 is 15, 240, 200.
            plte.push_back(std::uint8_t(i * 255 / paletteEntries));
            plte.push_back(std::uint8_t(255 - i * 255 / paletteEntries));
            plte.push_back(std::uint8_t(i % 2 ? 200 : 40));
        }
        PngChunk(png, "PLTE", plte);
    }
    // RGB has 3 channels, RGBA 4 and grey with alpha 2; grey and palette images have 1.
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : colourType == 4 ? 2 : 1;
    // Rounds bits up to whole bytes: 16 palette pixels at depth 4 take (64 + 7) / 8 = 8, and 12
    // grey pixels at depth 1 take 2.
    const std::size_t rowBytes = (std::size_t(width) * channels * depth + 7) / 8;
    Bytes raw;
    for (unsigned y = 0; y < height; ++y) {
        // Each row begins with filter type 0, so the bytes after it are the pixels unchanged.
        raw.push_back(0);
        // Bytes alternate between 0x1B and 0xE4 per group of channels, and the pattern shifts by
        // one each row. For depths below 8 the groups are bytes, not pixels.
        for (std::size_t x = 0; x < rowBytes; ++x)
            raw.push_back(
                std::uint8_t(((x / (channels > 1 ? channels : 1)) + y) % 2 ? 0xE4 : 0x1B));
    }
    // IDAT carries a zlib stream. The buffer is sized to compressBound's upper limit, then cut to
    // the size compress reports.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes z(size);
    compress(z.data(), &size, raw.data(), uLong(raw.size()));
    z.resize(size);
    // An ancillary tEXt chunk (keyword "a", text "b") ahead of IDAT, which a reader must step
    // over.
    PngChunk(png, "tEXt", Bytes{'a', 0, 'b'});
    PngChunk(png, "IDAT", z);
    PngChunk(png, "IEND", {});
    return png;
}

// Offset of the length field of the first chunk of the type.
inline std::size_t FindChunk(const Bytes& png, const char* type)
{
    // Starts after the 8-byte signature and needs the 8 bytes of length and type to be present
    // before reading them.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length =
            (std::uint32_t(png[at]) << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
        if (std::memcmp(png.data() + at + 4, type, 4) == 0)
            return at;
        // Each chunk spans 12 bytes of length, type and CRC plus its data.
        at += 12 + length;
    }
    // 0 means "not found"; it can never be a chunk offset because chunks start at 8.
    return 0;
}

// The start of a JPEG 2000 codestream: SOC and a SIZ segment of one 8-bit component.
inline Bytes MakeJpeg2000(std::uint32_t width, std::uint32_t height)
{
    // SOC marker, then the SIZ marker.
    Bytes j = {0xFF, 0x4F, 0xFF, 0x51};
    // Segment length 41 = 38 + 3 bytes for the one component; then capabilities 0.
    Be16(j, 41);
    Be16(j, 0);
    Be32(j, width);
    Be32(j, height);
    Be32(j, 0);
    Be32(j, 0);
    Be32(j, width);
    Be32(j, height);
    Be32(j, 0);
    Be32(j, 0);
    // One component. Ssiz 7 means 8 unsigned bits, and both sampling factors are 1. The EOC marker
    // ends the stream with no tile data.
    Be16(j, 1);
    j.push_back(7);
    j.push_back(1);
    j.push_back(1);
    j.push_back(0xFF);
    j.push_back(0xD9);
    return j;
}

// A placeable metafile built record by record.
struct Wmf {
    Bytes bytes;
    // The placeable key, little-endian.
    Wmf()
    {
        Le32(bytes, 0x9AC6CDD7u);
        // The rest of the 22-byte placeable header, and the 18-byte standard header after it, stay
        // zero.
        bytes.resize(22, 0);
        bytes.resize(40, 0);
    }
    // A record's size is counted in 16-bit words: 3 for the 4-byte size and 2-byte function, plus
    // one per parameter.
    void Record(unsigned function, std::initializer_list<int> params)
    {
        Le32(bytes, std::uint32_t(3 + params.size()));
        Le16(bytes, function);
        // Each parameter keeps its low 16 bits, so negative values become two's complement.
        for (int p : params)
            Le16(bytes, unsigned(p) & 0xFFFF);
    }
};

} // namespace PdfFixtures
