#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Pdf {

// Result codes of the ASCII85 decoder.
enum Ascii85Result : int {
    Ascii85Ok = 0,
    Ascii85ZInGroup = -1,       // "z" inside a group
    Ascii85BadEnd = -2,         // "~" not followed by ">"
    Ascii85BadCharacter = -3,   // a character outside "!" to "u" that is not white space
    Ascii85NoEnd = -4,          // the source ended before "~>"
    Ascii85GroupTooLarge = -5,  // a group above 2^32 - 1 ("s8W-!" is the largest)
    Ascii85DestinationFull = -6 // the destination cannot hold the decoded bytes
};

// The ASCII85 text of the bytes, with a line feed after every lineLength characters (0: one
// line) and the end-of-data mark "~>" (no opening "<~").
std::string Ascii85EncodeBytes(const std::uint8_t* data, std::size_t size, long long lineLength);

// Decodes ASCII85 text into at most destinationSize bytes at destination; on success stores
// the number of bytes written in *count. Never reads past the source or writes past the
// destination.
int Ascii85DecodeBounded(const std::uint8_t* source, std::size_t sourceSize,
                         std::uint8_t* destination, std::size_t destinationSize,
                         std::size_t* count);

} // namespace Pdf
