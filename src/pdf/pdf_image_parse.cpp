/*
 * Reads only the headers of JPEG 2000, JPEG and PNG files and turns each into a ParsedImage that a
 * PDF image stream can use. The pixels are never decoded. JPEG and JPEG 2000 files are copied
 * whole as the stream data. A PNG's IDAT chunks are joined into one Flate stream, with a
 * /DecodeParms entry that lets the PNG row filters be undone. Each parser builds into a local
 * ParsedImage and moves it into the caller's image only on success, so a failure leaves the
 * caller's object untouched.
 */
#include "pdf/pdf_image_parse.h"

#include <cstring>
#include <new>

namespace Pdf {

namespace {

// Reads a big-endian value; the caller must make sure four bytes are readable at p.
std::uint32_t U32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}
std::uint16_t U16(const std::uint8_t* p)
{
    return std::uint16_t((p[0] << 8) | p[1]);
}

// Zero is rejected along with anything above MaxImageSide.
bool SideOk(std::uint32_t v)
{
    return v >= 1 && v <= static_cast<std::uint32_t>(MaxImageSide);
}

// Depths above 8 are already refused before this is called. RGB allows 8 only, while grey and
// palette allow 1, 2, 4 or 8.
bool PngDepthOk(int colourType, int depth)
{
    if (colourType == 2)
        return depth == 8;
    return depth == 1 || depth == 2 || depth == 4 || depth == 8;
}

// Turns an allocation failure into false; every caller maps that to code 18.
bool Append(std::vector<std::uint8_t>& to, const std::uint8_t* from, std::size_t n)
{
    try {
        to.insert(to.end(), from, from + n);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace

// Compares the first four bytes, read big-endian, against one constant per kind; anything else is
// Unknown.
ImageKind DetectImageKind(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 4)
        return ImageKind::Unknown;
    const std::uint32_t magic = U32(data);
    switch (magic) {
    case 0xFF4FFF51u:
        return ImageKind::Jpeg2000;
    case 0xFFD8FFE0u:
        return ImageKind::Jpeg;
    case 0x89504E47u:
        return ImageKind::Png;
    case 0xD7CDC69Au:
        return ImageKind::Metafile;
    default:
        return ImageKind::Unknown;
    }
}

// Width and height are read big-endian at offsets 8 and 12. Bit depth and colour space are fixed
// here and not taken from the file.
int ParseJpeg2000Bytes(const std::uint8_t* data, std::size_t size, ParsedImage& image)
{
    if (data == nullptr || size < 16 || size > MaxImageFileSize)
        return 14;
    const std::uint32_t width = U32(data + 8);
    const std::uint32_t height = U32(data + 12);
    if (!SideOk(width) || !SideOk(height))
        return 14;
    ParsedImage parsed;
    parsed.Filter = "JPXDecode";
    parsed.BitsPerComponent = 8;
    parsed.Width = static_cast<int>(width);
    parsed.Height = static_cast<int>(height);
    parsed.ColourSpace = "DeviceRGB";
    if (!Append(parsed.Data, data, size))
        return 18;
    image = std::move(parsed);
    return 0;
}

// Walks the markers from the start of the file until a frame header, the end marker or the end of
// the bytes.
int ParseJpegBytes(const std::uint8_t* data, std::size_t size, ParsedImage& image)
{
    if (data == nullptr || size < 4 || size > MaxImageFileSize)
        return 11;
    std::size_t p = 0;
    while (p + 2 <= size) {
        const std::uint16_t marker = U16(data + p);
        // The start-of-image marker has no length field, so only its two bytes are skipped.
        if (marker == 0xFFD8) {
            p += 2;
        } else if (marker == 0xFFC0 || marker == 0xFFC1 || marker == 0xFFC2) {
            // The frame header holds a 2-byte length, 1-byte precision, 2-byte height, 2-byte
            // width and 1-byte component count, ending at p + 9.
            if (p + 10 > size)
                return 11;
            const int bits = data[p + 4];
            const std::uint32_t height = U16(data + p + 5);
            const std::uint32_t width = U16(data + p + 7);
            const int components = data[p + 9];
            if ((bits != 8 && bits != 12) || !SideOk(width) || !SideOk(height) || components < 1)
                return 11;
            ParsedImage parsed;
            parsed.Filter = "DCTDecode";
            parsed.BitsPerComponent = bits;
            parsed.Width = static_cast<int>(width);
            parsed.Height = static_cast<int>(height);
            // One component gives grey and three give RGB; any other count, including 2, falls
            // through to CMYK.
            parsed.ColourSpace = components == 1   ? "DeviceGray"
                                 : components == 3 ? "DeviceRGB"
                                                   : "DeviceCMYK";
            if (!Append(parsed.Data, data, size))
                return 18;
            image = std::move(parsed);
            return 0;
        } else if (marker == 0xFFD9) {
            // An end marker before any frame header gives code 11.
            break;
        } else if (marker == 0xFFE0 || marker == 0xFFC3 || (marker >= 0xFFC5 && marker <= 0xFFCB) ||
                   (marker >= 0xFFCD && marker <= 0xFFCF) || marker == 0xFFC4 || marker == 0xFFCC ||
                   marker == 0xFFDB || (marker >= 0xFFE1 && marker <= 0xFFEF) || marker == 0xFFFE ||
                   marker == 0xFFDA) {
            // The length field counts itself. For example, FFE0 0010 moves p by 2 and then by 16,
            // to the next marker.
            p += 2;
            if (p + 2 > size)
                break;
            p += U16(data + p);
        } else {
            // Any other byte pair moves one byte forward, so the scan can resynchronise on the
            // next 0xFF.
            p += 1;
        }
    }
    return 11;
}

// After the 8-byte signature comes IHDR: length at 8, type at 12, fields at 16 to 28 and four
// bytes to 32, so the first following chunk starts at 33.
int ParsePngBytes(const std::uint8_t* data, std::size_t size, ParsedImage& image)
{
    if (data == nullptr || size < 33 || size > MaxImageFileSize)
        return 12;
    if (U32(data) != 0x89504E47u || std::memcmp(data + 12, "IHDR", 4) != 0)
        return 12;
    ParsedImage parsed;
    const std::uint32_t width = U32(data + 16);
    const std::uint32_t height = U32(data + 20);
    parsed.BitsPerComponent = data[24];
    if (parsed.BitsPerComponent > 8)
        return 1;
    const int colourType = data[25];
    std::string prefix;
    if (colourType == 0) {
        parsed.ColourSpace = "DeviceGray";
        prefix = "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent ";
    } else if (colourType == 2) {
        parsed.ColourSpace = "DeviceRGB";
        prefix = "/DecodeParms <</Predictor 15 /Colors 3 /BitsPerComponent ";
    } else if (colourType == 3) {
        parsed.ColourSpace = "Indexed";
        prefix = "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent ";
    } else {
        return 2;
    }
    // By the PNG format, these are the compression, filter and interlace methods; each must be 0.
    if (data[26] != 0)
        return 3;
    if (data[27] != 0)
        return 4;
    if (data[28] != 0)
        return 5;
    if (U32(data + 8) != 13 || !SideOk(width) || !SideOk(height) ||
        !PngDepthOk(colourType, parsed.BitsPerComponent))
        return 12;
    parsed.Width = static_cast<int>(width);
    parsed.Height = static_cast<int>(height);
    // For an 8-bit grey image 100 wide this gives "/DecodeParms <</Predictor 15 /Colors 1
    // /BitsPerComponent 8 /Columns 100>>".
    parsed.DecodeParms = prefix + std::to_string(parsed.BitsPerComponent) + " /Columns " +
                         std::to_string(parsed.Width) + ">>";
    parsed.Filter = "FlateDecode";

    std::size_t pos = 33;
    bool ended = false;
    while (!ended) {
        // The pos > size test covers a previous chunk whose trailing four bytes ran past the end.
        if (pos > size || size - pos < 8)
            return 12; // the file ends before IEND
        const std::uint32_t length = U32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
            break;
        }
        // This bounds only the body; the 12 added below also covers the length, type and the four
        // bytes after the body.
        if (length > 0x7FFFFFFFu || length > size - pos - 8)
            return 12; // a chunk longer than the file
        const std::uint8_t* body = data + pos + 8;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            // At most 256 palette entries of three bytes each.
            if (parsed.Palette.size() + length > 768)
                return 12;
            if (!Append(parsed.Palette, body, length))
                return 18;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            // IDAT bodies are concatenated in file order into one zlib stream.
            if (!Append(parsed.Data, body, length))
                return 18;
        }
        pos += 12 + std::size_t(length);
    }
    if (parsed.ColourSpace == "Indexed" && parsed.Palette.empty())
        return 6;
    if (parsed.Data.empty() || (parsed.ColourSpace == "Indexed" && parsed.Palette.size() % 3 != 0))
        return 12;
    image = std::move(parsed);
    return 0;
}

} // namespace Pdf
