// TrueType fonts taken from the system: finding the file with fontconfig, reading its tables
// (pdf_ttf_parse) and writing the embedded file, the font dictionaries and the descriptor.

#include "pdf/pdf_core_widths.h"
#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_state.h"
#include "pdf/pdf_ttf_parse.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace Pdf {

namespace {

// Bold is 256, italic 512, and both 768 in either letter order; any other style, lower case
// included, is 0.
int StyleFlags(const std::string& style)
{
    if (style == "B")
        return 256;
    if (style == "I")
        return 512;
    if (style == "BI" || style == "IB")
        return 768;
    return 0;
}

// The face fontconfig chooses for the family and style, and its file: the closest TrueType
// face, as the system would substitute one for a family it lacks.
bool FindSystemFont(const std::string& family, int flags, std::string* face, std::string* path)
{
    // Returns false when fontconfig cannot start or no pattern can be made.
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    // The bold and italic flags pick the weight and slant; the family is matched by name.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (flags & 256) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (flags & 512) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // The configured and default substitutions fill in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFontSort orders faces from closest to farthest. The loop keeps the first TrueType face
    // that has a file and a family name and sits at index 0 of its file.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    bool found = false;
    for (int i = 0; set != nullptr && i < set->nfont && !found; ++i) {
        FcChar8* format = nullptr;
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        int index = 0;
        if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0)
            continue;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) != FcResultMatch)
            continue;
        // A face with no index is taken as index 0.
        if (FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index) == FcResultMatch && index != 0)
            continue;
        *path = reinterpret_cast<const char*>(file);
        *face = reinterpret_cast<const char*>(name);
        found = true;
    }
    // The strings read above point into the set, so face and path copy them before it is
    // destroyed.
    if (set != nullptr)
        FcFontSetDestroy(set);
    FcPatternDestroy(pattern);
    return found;
}

void TakeFace(Font& font, TtfFace& face)
{
    // Copies the metrics, and moves the glyph map and the glyph codes out of face, which is left
    // without them.
    font.IsUnicode = face.IsUnicode;
    font.GlyphCount = face.GlyphCount;
    font.HMetricCount = face.HMetricCount;
    font.IndexToLocFormat = face.IndexToLocFormat;
    font.UnitsPerEm = face.UnitsPerEm;
    font.UnitScale = face.UnitScale;
    font.Ascent = face.Ascent;
    font.Descent = face.Descent;
    font.CapHeight = face.CapHeight;
    font.ItalicAngle = face.ItalicAngle;
    font.StemV = face.StemV;
    for (int i = 0; i < 4; ++i)
        font.FontBBox[static_cast<std::size_t>(i)] = face.FontBBox[i];
    font.CidToGidMap = std::move(face.CidToGidMap);
    font.Glyphs.clear();
    font.Glyphs.reserve(face.Glyphs.size());
    for (TtfGlyph& g : face.Glyphs) {
        Glyph glyph;
        glyph.Codes = std::move(g.Codes);
        glyph.LeftSideBearing = g.LeftSideBearing;
        glyph.AdvanceWidth = g.AdvanceWidth;
        glyph.Width = g.Width;
        font.Glyphs.push_back(std::move(glyph));
    }
    font.StyleName = face.StyleName;
}

} // namespace

// The stream of a font file or glyph map: compressed when a compressor is set, else ASCII85.
void Writer::PutFontStream(const unsigned char* bytes, std::int64_t size)
{
    // When the bytes cannot be copied, the error is recorded and the dictionary closes with length
    // 0 and no stream.
    Buffer stream;
    if (!FillBuffer(stream, bytes, size)) {
        Doc.ErrorCode = kErrorOutOfMemory;
        Doc.BytesLost = true;
        Out("/Length 0");
        Out("/Length1 " + std::to_string(size));
        Out(">>");
        return;
    }
    // With a compressor set the stream is deflated, otherwise it is ASCII85-encoded; /Length is
    // the size after either.
    if (CompressWithProc(stream)) {
        Out("/Filter /FlateDecode");
        Out("/Length " + std::to_string(stream.Length));
    } else {
        Ascii85Encode(stream, 73);
        Out("/Filter /ASCII85Decode");
        Out("/Length " + std::to_string(stream.Length));
    }
    // /Length1 is the font file's size before any filter.
    Out("/Length1 " + std::to_string(size));
    Out(">>");
    PutStream(stream);
}

namespace {

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // Only ASCII letters are folded.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string Int(std::int64_t v)
{
    return std::to_string(v);
}

} // namespace

bool Writer::AddSystemFont(Font& font, const std::string& family, const std::string& style,
                           int underline)
{
    // Underline adds 4 to the flags, so an underlined face is held as a file apart from the plain
    // one.
    int flags = StyleFlags(style);
    if (underline != 0)
        flags += 4;
    std::string face, path;
    if (!FindSystemFont(family, flags, &face, &path)) {
        // No TrueType face at all on this system: the standard sans-serif font stands in, so
        // the document never names a font without a name.
        UseStandardSans(font);
        return true;
    }
    font.Kind = 1;
    font.Name = face;

    // A face already loaded with these flags is not read again; its metrics are taken from
    // the file held for it.
    for (const FontFile& file : FontFiles) {
        if (file.FaceName == face && file.Flags == flags) {
            TtfFace parsed;
            // The held bytes are parsed again; the file itself is added only once per face and
            // flags.
            if (ParseTrueType(file.Data.data(), file.Data.size(), parsed) != TtfStatus::Ok)
                return false;
            TakeFace(font, parsed);
            return true;
        }
    }
    std::string bytes;
    // The whole file is read, with MaxFontFileSize passed as the limit.
    if (!ReadWholeFile(path, static_cast<std::int64_t>(MaxFontFileSize), bytes))
        return false;
    TtfFace parsed;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // A file that is not a sound TrueType file is neither measured nor embedded.
    if (ParseTrueType(data, bytes.size(), parsed) != TtfStatus::Ok)
        return false;
    // The file is held until PutFontFiles embeds it, under the face name and flags that later
    // records are matched by.
    FontFile file;
    file.Data.assign(data, data + bytes.size());
    file.Size = static_cast<std::int64_t>(bytes.size());
    file.Flags = flags;
    file.FaceName = face;
    FontFiles.push_back(std::move(file));
    TakeFace(font, parsed);
    return true;
}

void Writer::PutFontFiles()
{
    // PutTrueTypeFont reads the object numbers recorded here, so this runs first; each file's
    // bytes are freed once written.
    for (FontFile& file : FontFiles) {
        NewObject();
        file.ObjectNumber = Doc.ObjectCount;
        Out("<<");
        PutFontStream(file.Data.data(), file.Size);
        Out("endobj");
        file.Data.clear();
        file.Data.shrink_to_fit();
    }
}

void Writer::PutTrueTypeFont(Font& font)
{
    const std::string name = PdfNameText(font.Name);
    // The object written first is a Unicode font's CIDToGIDMap stream, or else the array of 256
    // widths.
    int auxiliary = 0;
    if (font.IsUnicode == 1) {
        NewObject();
        auxiliary = Doc.ObjectCount;
        Out("<<");
        std::vector<std::uint8_t> map = font.CidToGidMap;
        // The map holds two big-endian bytes of glyph index per code. Padded with zeros to 131072
        // bytes it covers codes 0 to 65535, with unmapped codes going to glyph 0.
        map.resize(131072, 0);
        PutFontStream(map.data(), static_cast<std::int64_t>(map.size()));
        Out("endobj");
    } else {
        NewObject();
        auxiliary = Doc.ObjectCount;
        std::string widths = "[";
        // Byte codes 0 to 255 read their glyph from the first 512 bytes of the map. A glyph out of
        // range gets width 0, and a shorter map gives an empty array.
        if (font.CidToGidMap.size() >= 512) {
            for (int code = 0; code < 256; ++code) {
                const std::size_t gid =
                    (std::size_t(font.CidToGidMap[2 * code]) << 8) | font.CidToGidMap[2 * code + 1];
                const std::int64_t w = gid < font.Glyphs.size() ? font.Glyphs[gid].Width : 0;
                widths += Int(w & 0xFFFF) + " ";
            }
        }
        Out(widths + "]");
        Out("endobj");
    }

    // NewObject numbers objects in order. A Unicode font is n, its descendant n + 1 and its
    // descriptor n + 2; a byte-encoded font's descriptor is n + 1.
    NewObject();
    const int n = Doc.ObjectCount;
    font.ObjectNumber = n;
    int descriptor = n + 1;
    if (font.IsUnicode == 1) {
        Out("<</Type /Font");
        Out("/Subtype /Type0");
        // The Type0 font's name gets -UCS; its descendant carries the plain face name.
        Out("/BaseFont /" + name + "-UCS");
        Out("/Encoding /Identity-H");
        Out("/DescendantFonts [" + Int(n + 1) + " 0 R]");
        Out(">>");
        Out("endobj");
        NewObject();
        Out("<</Type /Font");
        Out("/Subtype /CIDFontType2");
        Out("/BaseFont /" + name);
        Out("/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>>");
        Out("/FontDescriptor " + Int(n + 2) + " 0 R");
        // Writes one entry per code of each glyph: the code, then its width in brackets.
        std::string w = "/W [";
        for (const Glyph& glyph : font.Glyphs)
            for (std::int64_t code : glyph.Codes)
                w += Int(code & 0xFFFFFFFF) + " [" + Int(glyph.Width & 0xFFFFFFFF) + "] ";
        Out(w + "]");
        Out("/CIDToGIDMap " + Int(auxiliary) + " 0 R");
        Out(">>");
        Out("endobj");
        descriptor = n + 2;
    } else {
        Out("<</Type /Font");
        Out("/Subtype /TrueType");
        Out("/Name /F" + Int(font.Number));
        Out("/BaseFont /" + name);
        // Codes are Windows-1252 bytes, as the text writer sends them for byte-encoded fonts.
        Out("/Encoding /WinAnsiEncoding");
        Out("/FirstChar 0");
        Out("/LastChar 255");
        Out("/Widths " + Int(auxiliary) + " 0 R");
        Out("/FontDescriptor " + Int(n + 1) + " 0 R");
        Out(">>");
        Out("endobj");
    }
    (void)descriptor;

    NewObject();
    Out("<</Type /FontDescriptor");
    Out("/FontName /" + name);
    Out("/Ascent " + Int(font.Ascent));
    Out("/Descent " + Int(font.Descent));
    Out("/CapHeight " + Int(font.CapHeight));
    Out("/Flags 4");
    Out("/FontBBox [" + Int(font.FontBBox[0]) + " " + Int(font.FontBBox[1]) + " " +
        Int(font.FontBBox[2]) + " " + Int(font.FontBBox[3]) + "]");
    Out("/ItalicAngle " + FormatNumber(static_cast<float>(font.ItalicAngle), 2));
    Out("/StemV " + Int(font.StemV));
    // Glyph 0's width stands for codes that have no width entry.
    Out("/MissingWidth " + Int(font.Glyphs.empty() ? 0 : font.Glyphs[0].Width));
    // The file of this face in this style: a bold record must not point at the regular file.
    const int styleFlags = StyleFlags(font.Style);
    const FontFile* match = nullptr;
    for (const FontFile& file : FontFiles) {
        if (!EqualNoCase(file.FaceName, font.Name))
            continue;
        // A file whose style bits equal the record's style wins; failing that, the first file with
        // the same face name, compared without case, is used.
        if ((file.Flags & 768) == styleFlags) {
            match = &file;
            break;
        }
        if (match == nullptr)
            match = &file;
    }
    // No /FontFile2 is written when no file matches or the face has no glyphs.
    if (match != nullptr && font.GlyphCount > 0)
        Out("/FontFile2 " + Int(match->ObjectNumber) + " 0 R");
    Out(">>");
    Out("endobj");
    // The map is freed once the objects are written.
    font.CidToGidMap.clear();
    font.CidToGidMap.shrink_to_fit();
}

} // namespace Pdf
