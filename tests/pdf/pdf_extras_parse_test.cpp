// The readers of outside files (ASCII85, TrueType, PNG, JPEG, JPEG 2000, metafiles) on their own.
#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_extras_fixtures.h"
#include "pdf/pdf_image_parse.h"
#include "pdf/pdf_ttf_parse.h"
#include "pdf/pdf_wmf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using PdfFixtures::Le16;
using PdfFixtures::Le32;

Bytes FromText(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

std::string Encode(const Bytes& b, long long line)
{
    return Pdf::Ascii85EncodeBytes(b.data(), b.size(), line);
}

// out is filled with 0xAA up to room and shrunk to the decoded count only on success. On failure
// it keeps its full size.
int Decode(const std::string& text, Bytes& out, std::size_t room = 1024)
{
    out.assign(room, 0xAA);
    std::size_t count = 0;
    const int rc = Pdf::Ascii85DecodeBounded(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             text.size(), out.data(), out.size(), &count);
    if (rc == 0)
        out.resize(count);
    return rc;
}

TEST(Ascii85, EncodesGroupsPartialGroupsAndLineBreaks)
{
    // A full group of four zero bytes becomes "z", but a partial group never does. Each partial
    // group of n bytes gives n+1 characters, as in 1 → "!!" and 3 → "!!!!".
    EXPECT_EQ(Encode(FromText("ok"), 73), "Def~>");
    EXPECT_EQ(Encode(Bytes(4, 0), 73), "z~>");
    EXPECT_EQ(Encode(Bytes(8, 0), 73), "zz~>");
    EXPECT_EQ(Encode(Bytes(1, 0), 73), "!!~>");
    EXPECT_EQ(Encode(Bytes(3, 0), 73), "!!!!~>");
    EXPECT_EQ(Encode(Bytes(200, 7), 0).find('\n'), std::string::npos);
    // 14 groups give 70 characters; the rest decides where the end mark goes.
    const Bytes groups(56, 1);
    // Lines hold at most 73 characters. The two-character end mark stays on the line only if the
    // line then reaches no more than 73 characters: 71 + 2 fits, 72 + 2 does not.
    Bytes b72 = groups, b71 = groups, b73 = groups;
    b72.push_back(1);            // 72 characters: the mark moves to a new line
    b71.insert(b71.end(), 4, 0); // 71 characters ("z"): the mark ends the line
    b73.insert(b73.end(), 2, 1); // 73 characters: a full line, then the mark
    EXPECT_EQ(Encode(b72, 73).substr(72), "\n~>");
    EXPECT_EQ(Encode(b71, 73).substr(70), "z~>");
    EXPECT_EQ(Encode(b73, 73).substr(73), "\n~>");
}

TEST(Ascii85, DecodesWhatItEncodes)
{
    // The 8 zero bytes inserted at 100 give two "z" groups, making 1008 bytes in all.
    Bytes data;
    for (int i = 0; i < 1000; ++i)
        data.push_back(static_cast<std::uint8_t>(i * 37 + (i % 11 == 0 ? 0 : 1)));
    data.insert(data.begin() + 100, 8, 0);
    // The lengths cover the empty input, each partial-group size and the whole buffer.
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 999u, 1008u}) {
        Bytes part(data.begin(), data.begin() + n), out;
        ASSERT_EQ(Decode(Encode(part, 73), out, 4096), 0) << n;
        EXPECT_EQ(out, part) << n;
    }
}

TEST(Ascii85, DecoderResultCodes)
{
    Bytes out;
    // Codes as these cases show: -1 for "z" inside a group, -2 for "~" not followed by ">", -3 for
    // a character outside the alphabet, -4 for a missing end mark, -5 for a group above 2^32-1.
    // Whitespace is skipped.
    const std::vector<std::pair<std::string, int>> cases = {
        {"~>", 0},
        {"!!z~>", -1},
        {"~x", -2},
        {"vvvvv~>", -3},
        {"87cURD]i", -4},
        {"~", -4},
        {"", -4},
        {"s8W-\"~>", -5},
        {"uuuuu~>", -5},
        {"s8W-!~>", 0},
        {"87 cU\tRD\r\n]i,O%~>", 0},
        {"\x7f!!~>", -3},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(Decode(text, out), code) << text;
    ASSERT_EQ(Decode("87cURD]i,\"Ebo80~>", out), 0);
    EXPECT_EQ(std::string(out.begin(), out.end()), "Hello World!");
    ASSERT_EQ(Decode("s8W-!~>", out), 0);
    EXPECT_EQ(out, Bytes(4, 0xFF));
}

TEST(Ascii85, DecoderNeverWritesPastTheDestination)
{
    Bytes out;
    // "zzz" decodes to 12 bytes, so 11 bytes of room fail and exactly 12 succeed.
    EXPECT_EQ(Decode("zzz~>", out, 11), -6);
    EXPECT_EQ(Decode("zzz~>", out, 12), 0);
    EXPECT_EQ(out.size(), 12u);
    EXPECT_EQ(Decode("87cURD]i,\"Ebo80~>", out, 10), -6);
}

// --- TrueType ---

TEST(TrueType, ScalesFontUnitsHalfAwayFromZero)
{
    // The result is value × 1000 / units per em, rounded half away from zero. 1000 × 1000 / 2048 =
    // 488.28 gives 488, and 1 gives 0.49, which rounds to 0. Units per em 0 gives 0 rather than a
    // division.
    EXPECT_EQ(Pdf::ScaleFontUnits(2048, 1000), 488);
    EXPECT_EQ(Pdf::ScaleFontUnits(2048, -1000), -488);
    EXPECT_EQ(Pdf::ScaleFontUnits(2048, 1), 0);
    EXPECT_EQ(Pdf::ScaleFontUnits(1000, 5), 5);
    EXPECT_EQ(Pdf::ScaleFontUnits(0, 5), 0);
}

TEST(TrueType, ReadsTheMadeFont)
{
    // The default spec makes a font with 4 glyphs, 2048 units per em, two long metrics and codes
    // 65, 66 and 67.
    PdfFixtures::TtfSpec spec;
    const Bytes file = PdfFixtures::MakeTrueType(spec);
    Pdf::TtfFace face;
    ASSERT_EQ(Pdf::ParseTrueType(file.data(), file.size(), face), Pdf::TtfStatus::Ok);
    EXPECT_EQ(face.GlyphCount, 4);
    EXPECT_EQ(face.UnitsPerEm, 2048);
    EXPECT_EQ(face.IsUnicode, 1);
    EXPECT_EQ(face.Ascent, Pdf::ScaleFontUnits(2048, 1900));
    EXPECT_EQ(face.ItalicAngle, -13);
    EXPECT_EQ(face.StemV, 120); // "Bold Italic"
    EXPECT_EQ(face.StyleName, "Bold Italic");
    // Glyph 3 past the two long metrics takes the last advance width.
    EXPECT_EQ(face.Glyphs[3].Width, face.Glyphs[1].Width);
    ASSERT_EQ(face.Glyphs[1].Codes, std::vector<std::int64_t>({65}));
    ASSERT_EQ(face.Glyphs[2].Codes, std::vector<std::int64_t>({66, 67}));
    // The map holds two big-endian bytes for each of the 65536 codes. Code 66's low byte, at 2 ×
    // 66 + 1, is glyph 2.
    ASSERT_EQ(face.CidToGidMap.size(), 131072u);
    EXPECT_EQ(face.CidToGidMap[2 * 66 + 1], 2);
    // Segment end 0xFFFF with delta 1 sends 0xFFFF to glyph 0: not recorded.
    for (const auto& g : face.Glyphs)
        for (auto c : g.Codes)
            EXPECT_NE(c, 0xFFFF);
}

TEST(TrueType, DamagedFilesAreRefusedWithoutReadingOutside)
{
    struct Case {
        const char* what;
        void (*change)(PdfFixtures::TtfSpec&);
        Pdf::TtfStatus status;
    };
    // Each case changes one field of a good spec. A refused font must also leave GlyphCount at 0.
    const Case cases[] = {
        {"units per em 0", [](PdfFixtures::TtfSpec& s) { s.unitsPerEm = 0; },
         Pdf::TtfStatus::Damaged},
        {"more metrics than glyphs", [](PdfFixtures::TtfSpec& s) { s.hmetrics = 9; },
         Pdf::TtfStatus::Damaged},
        {"no glyphs",
         [](PdfFixtures::TtfSpec& s) {
             s.glyphs = 0;
             s.hmetrics = 0;
         },
         Pdf::TtfStatus::Damaged},
        {"index format 2", [](PdfFixtures::TtfSpec& s) { s.indexToLocFormat = 2; },
         Pdf::TtfStatus::Damaged},
        {"no cmap", [](PdfFixtures::TtfSpec& s) { s.omitCmap = true; },
         Pdf::TtfStatus::MissingTable},
        {"CFF outlines", [](PdfFixtures::TtfSpec& s) { s.version = 0x4F54544F; },
         Pdf::TtfStatus::NotTrueType},
        {"segment count past the file", [](PdfFixtures::TtfSpec& s) { s.segCountX2 = 0xFFFE; },
         Pdf::TtfStatus::Damaged},
        {"table past the file", [](PdfFixtures::TtfSpec& s) { s.hmtxLengthExtra = 100000; },
         Pdf::TtfStatus::Damaged},
    };
    for (const Case& c : cases) {
        PdfFixtures::TtfSpec spec;
        c.change(spec);
        const Bytes file = PdfFixtures::MakeTrueType(spec);
        Pdf::TtfFace face;
        EXPECT_EQ(Pdf::ParseTrueType(file.data(), file.size(), face), c.status) << c.what;
        EXPECT_EQ(face.GlyphCount, 0) << c.what;
    }
    // Every truncation of a good file is refused or read within its bounds.
    const Bytes good = PdfFixtures::MakeTrueType(PdfFixtures::TtfSpec());
    // The last 32 bytes are not cut, because a file missing only that optional table may still
    // read as Ok.
    for (std::size_t n = 0; n + 32 < good.size(); ++n) { // the post table (last) is optional
        Bytes cut(good.begin(), good.begin() + n);
        Pdf::TtfFace face;
        EXPECT_NE(Pdf::ParseTrueType(cut.data(), cut.size(), face), Pdf::TtfStatus::Ok) << n;
    }
}

TEST(TrueType, ReadsDejaVuSans)
{
    // The font is read from a fixed system path, and the test fails when it is not installed.
    const Bytes file = PdfFixtures::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(file.empty());
    Pdf::TtfFace face;
    ASSERT_EQ(Pdf::ParseTrueType(file.data(), file.size(), face), Pdf::TtfStatus::Ok);
    EXPECT_EQ(face.UnitsPerEm, 2048);
    EXPECT_EQ(face.IsUnicode, 1);
    EXPECT_EQ(face.StemV, 70);
    // The big-endian map entry for U+20AC, the euro sign.
    const int gid = (face.CidToGidMap[2 * 0x20AC] << 8) | face.CidToGidMap[2 * 0x20AC + 1];
    EXPECT_GT(gid, 0);
    EXPECT_EQ(face.Glyphs[gid].Width, 636); // the euro sign's advance, 1303 / 2048
}

// --- Pictures ---

TEST(PngHeader, ReadsGreyRgbAndPalettePictures)
{
    Pdf::ParsedImage image;
    // Colour type 2 at depth 8 is RGB. So the predictor parameters name 3 colours and the
    // 640-pixel width.
    ASSERT_EQ(Pdf::ParsePngBytes(PdfFixtures::MakePng(640, 2, 2, 8, 0).data(),
                                 PdfFixtures::MakePng(640, 2, 2, 8, 0).size(), image),
              0);
    EXPECT_EQ(image.ColourSpace, "DeviceRGB");
    EXPECT_EQ(image.DecodeParms,
              "/DecodeParms <</Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns 640>>");
    // A palette picture with 16 entries keeps 16 × 3 = 48 palette bytes.
    const Bytes indexed = PdfFixtures::MakePng(3, 3, 3, 4, 16);
    ASSERT_EQ(Pdf::ParsePngBytes(indexed.data(), indexed.size(), image), 0);
    EXPECT_EQ(image.ColourSpace, "Indexed");
    EXPECT_EQ(image.Palette.size(), 48u);
}

TEST(PngHeader, RefusalsGiveTheirCodes)
{
    struct Case {
        const char* what;
        Bytes file;
        int code;
    };
    Bytes noPalette = PdfFixtures::MakePng(3, 3, 3, 8, 0);
    Bytes longPalette = PdfFixtures::MakePng(3, 3, 3, 8, 16);
    // The PLTE chunk claims more bytes than the file holds.
    const std::size_t plte = PdfFixtures::FindChunk(longPalette, "PLTE");
    // The first byte of the PLTE length is raised.
    longPalette[plte] = 0x7F;
    Bytes noEnd = PdfFixtures::MakePng(3, 3, 0, 8, 0);
    // Dropping the last 12 bytes removes the IEND chunk, which has no data.
    noEnd.resize(noEnd.size() - 12);
    const Case cases[] = {
        {"16 bit with alpha", PdfFixtures::MakePng(2, 2, 6, 16, 0), 1},
        {"alpha", PdfFixtures::MakePng(2, 2, 6, 8, 0), 2},
        {"interlaced", PdfFixtures::MakePng(2, 2, 0, 8, 0, 1), 5},
        {"no palette", noPalette, 6},
        {"palette past its chunk", longPalette, 12},
        {"truncated before IEND", noEnd, 12},
        {"depth 3", PdfFixtures::MakePng(2, 2, 0, 3, 0), 12},
        {"width 0", PdfFixtures::MakePng(0, 2, 0, 8, 0), 12},
    };
    for (const Case& c : cases) {
        Pdf::ParsedImage image;
        EXPECT_EQ(Pdf::ParsePngBytes(c.file.data(), c.file.size(), image), c.code) << c.what;
        // A refused picture must leave Data empty.
        EXPECT_TRUE(image.Data.empty()) << c.what;
    }
    const Bytes good = PdfFixtures::MakePng(5, 5, 2, 8, 0);
    // Every prefix that stops before the last 4 bytes has to be refused.
    for (std::size_t n = 0; n + 4 < good.size(); ++n) { // up to the IEND chunk
        Pdf::ParsedImage image;
        EXPECT_NE(Pdf::ParsePngBytes(good.data(), n, image), 0) << n;
    }
}

TEST(JpegHeader, ReadsTheFrameHeaderAndRefusesTruncatedFiles)
{
    // SOI, APP0 (JFIF), a comment, SOF0 of 3 components 8 bit, 17 x 9.
    Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F',  'I',  'F',  0,    1,
                  1,    0,    0,    1,    0,    1,    0,   0,    0xFF, 0xFE, 0x00, 0x04,
                  'h',  'i',  0xFF, 0xC0, 0x00, 0x11, 8,   0,    9,    0,    17,   3,
                  1,    0x11, 0,    2,    0x11, 1,    3,   0x11, 1,    0xFF, 0xD9};
    Pdf::ParsedImage image;
    ASSERT_EQ(Pdf::ParseJpegBytes(jpeg.data(), jpeg.size(), image), 0);
    EXPECT_EQ(image.Width, 17);
    EXPECT_EQ(image.Height, 9);
    EXPECT_EQ(image.ColourSpace, "DeviceRGB");
    EXPECT_EQ(image.Data.size(), jpeg.size());
    // Byte 35 is the component count. Four components are read as CMYK.
    jpeg[35] = 4;
    ASSERT_EQ(Pdf::ParseJpegBytes(jpeg.data(), jpeg.size(), image), 0);
    EXPECT_EQ(image.ColourSpace, "DeviceCMYK");
    // Every prefix shorter than 36 bytes ends before the frame header is complete, and each
    // returns 11.
    for (std::size_t n = 0; n < 36; ++n) {
        Pdf::ParsedImage cut;
        EXPECT_EQ(Pdf::ParseJpegBytes(jpeg.data(), n, cut), 11) << n;
    }
    // A segment length of 0 still moves the scan on.
    Bytes zero = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0xFF, 0xFE, 0, 0};
    // The scan reaches the end of the data and returns 11; it must not loop on the zero length.
    EXPECT_EQ(Pdf::ParseJpegBytes(zero.data(), zero.size(), image), 11);
}

TEST(Jpeg2000Header, SizeFromTheSizMarker)
{
    Bytes j2k = PdfFixtures::MakeJpeg2000(320, 200);
    Pdf::ParsedImage image;
    ASSERT_EQ(Pdf::ParseJpeg2000Bytes(j2k.data(), j2k.size(), image), 0);
    EXPECT_EQ(image.Width, 320);
    EXPECT_EQ(image.Height, 200);
    // A 15-byte prefix is too short for the size marker and gives 14.
    EXPECT_EQ(Pdf::ParseJpeg2000Bytes(j2k.data(), 15, image), 14);
    // Setting the top bit of a width byte makes the width at least 2^31, which is refused with the
    // same 14.
    j2k[8] = 0x80; // a width of 2^31 and more
    EXPECT_EQ(Pdf::ParseJpeg2000Bytes(j2k.data(), j2k.size(), image), 14);
}

// --- Metafiles ---

TEST(Metafile, ConvertsPenAndPolygon)
{
    PdfFixtures::Wmf wmf;
    // The whole content string is compared. A change in number format, operator order or point
    // order breaks this test.
    wmf.Record(0x020B, {0, 0});
    wmf.Record(0x020C, {80, 100});
    wmf.Record(0x02FA, {0, 20, 0, 0x00FF, 0x0000}); // solid red pen, width 20
    wmf.Record(0x012D, {0});
    wmf.Record(0x0324, {3, 0, 0, 100, 0, 50, 80});
    wmf.Record(0x0000, {});
    Pdf::WmfResult result;
    ASSERT_TRUE(Pdf::ConvertWmfBytes(wmf.bytes.data(), wmf.bytes.size(), 1.0f, result));
    EXPECT_EQ(result.Content, "1.000 0.000 0.000 RG\n1.00 w\n[] 0 d\n50 80 m\n100 0 l\n0 0 l\nb\n");
    EXPECT_EQ(result.Width, 100);
    EXPECT_EQ(result.Height, 80);
}

TEST(Metafile, SlotsNullPenHollowBrushAndArcs)
{
    PdfFixtures::Wmf wmf;
    wmf.Record(0x02FA, {5, 0, 0, 0, 0});        // null pen: slot 0
    wmf.Record(0x02FC, {1, 0, 0, 0});           // hollow brush: slot 1
    wmf.Record(0x01F0, {0});                    // free slot 0
    wmf.Record(0x02FC, {0, 0x00FF, 0x0000, 0}); // red brush reuses slot 0
    wmf.Record(0x012D, {0});
    wmf.Record(0x0106, {1});
    wmf.Record(0x041B, {40, 30, 10, 0});
    wmf.Record(0x0817, {0, 100, 0, 100, 100, 100, 0, 0}); // start = end: full ellipse
    wmf.Record(0x0325, {2, 1, 2, 3, 4});
    wmf.Record(0x012D, {7}); // not in the table: ignored
    Pdf::WmfResult result;
    ASSERT_TRUE(Pdf::ConvertWmfBytes(wmf.bytes.data(), wmf.bytes.size(), 1.0f, result));
    const std::string& c = result.Content;
    // The null pen leaves only a fill colour before the rectangle. So the content starts with rg
    // and never sets a stroke colour.
    EXPECT_EQ(c.substr(0, c.find("re\n") + 3), "1.000 0.000 0.000 rg\n[] 0 d\n0 10 30 30 re\n");
    EXPECT_NE(c.find("re\nb*\n"), std::string::npos);
    std::size_t curves = 0;
    for (std::size_t at = 0; (at = c.find(" c\n", at)) != std::string::npos; ++at)
        ++curves;
    // The full ellipse comes out as exactly four Bézier curves.
    EXPECT_EQ(curves, 4u);
    EXPECT_NE(c.find("3 4 m\n1 2 l\ns\n"), std::string::npos);
}

TEST(Metafile, HostileRecordsEndTheConversion)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> tail;
    };
    PdfFixtures::Wmf head;
    head.Record(0x0214, {1, 2}); // some content first
    std::vector<Case> cases;
    // Each tail follows a valid record that already made content. Conversion must still fail and
    // leave Content empty, so the output is all or nothing.
    cases.push_back({"record size 0", {0, 0, 0, 0, 0x13, 0x02}});
    cases.push_back({"record past the end", {50, 0, 0, 0, 0x13, 0x02, 1, 0}});
    cases.push_back({"polygon count past its record", {5, 0, 0, 0, 0x24, 0x03, 200, 0, 1, 0}});
    cases.push_back({"truncated header", {9, 0}});
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = head.bytes;
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        Pdf::WmfResult result;
        EXPECT_FALSE(Pdf::ConvertWmfBytes(bytes.data(), bytes.size(), 1.0f, result)) << c.what;
        EXPECT_TRUE(result.Content.empty()) << c.what;
    }
    // A file holding only the end record is refused as well.
    PdfFixtures::Wmf empty;
    empty.Record(0x0000, {});
    Pdf::WmfResult result;
    EXPECT_FALSE(Pdf::ConvertWmfBytes(empty.bytes.data(), empty.bytes.size(), 1.0f, result));
}

} // namespace
