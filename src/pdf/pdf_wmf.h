#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Conversion of a placeable Windows metafile into the content stream of a form XObject.
namespace Pdf {

struct WmfObject {
    int Free = 0;
    int Kind = 0; // 66 brush, 80 pen, 68 any other object
    int Style = 0;
    float PenWidth = 0;
    std::uint8_t Colour[4] = {0, 0, 0, 0};
    std::uint16_t Hatch = 0;
};

struct WmfResult {
    std::string Content;
    int OriginX = 0;
    int OriginY = 0;
    int Width = 0;
    int Height = 0;
};

// Limits against hostile files: objects in the table and bytes of the result.
constexpr std::size_t MaxWmfObjects = 65536;
constexpr std::size_t MaxWmfContent = 64u * 1024u * 1024u;

// The first free slot of the table, or a new one at its end; its index.
std::size_t WmfAllocObjectSlot(std::vector<WmfObject>& table);

// Converts the metafile; true and the result when it yields drawing operators. A record that
// reaches past the data, a record size below three words or a table or result past the limits
// makes the whole metafile fail.
bool ConvertWmfBytes(const std::uint8_t* data, std::size_t size, float scaleFactor,
                     WmfResult& result);

} // namespace Pdf
