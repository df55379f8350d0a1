#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reading the headers of the picture files the writer embeds (no picture is decoded). The files
// come from outside: every offset and length is checked against the bytes at hand.
namespace Pdf {

enum class ImageKind { Unknown, Jpeg2000, Jpeg, Png, Metafile };

struct ParsedImage {
    std::string Filter;      // "JPXDecode", "DCTDecode", "FlateDecode"
    std::string ColourSpace; // "DeviceGray", "DeviceRGB", "DeviceCMYK", "Indexed"
    std::string DecodeParms; // PNG only: the complete /DecodeParms entry
    int BitsPerComponent = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Data;    // the stream's bytes
    std::vector<std::uint8_t> Palette; // PNG palette, 3 bytes per colour
};

// Largest picture file and largest side in pixels the writer accepts.
constexpr std::size_t MaxImageFileSize = 256u * 1024u * 1024u;
constexpr int MaxImageSide = 1000000;

// The kind by the first bytes; Unknown for fewer than four bytes.
ImageKind DetectImageKind(const std::uint8_t* data, std::size_t size);

// Each returns 0 and fills the image, or the writer's error code and leaves the image empty.
// Codes: PNG 1-6, 12 (damaged or truncated), 18; JPEG 11; JPEG 2000 14.
int ParsePngBytes(const std::uint8_t* data, std::size_t size, ParsedImage& image);
int ParseJpegBytes(const std::uint8_t* data, std::size_t size, ParsedImage& image);
int ParseJpeg2000Bytes(const std::uint8_t* data, std::size_t size, ParsedImage& image);

} // namespace Pdf
