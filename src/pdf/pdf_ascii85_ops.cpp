// The writer's side of the ASCII85 coding: the in-place encoder of stream buffers and the
// public decoder.

#include "pdf/pdf_ascii85.h"
#include "pdf/pdf_state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Pdf {

bool Writer::Ascii85Encode(Buffer& buffer, std::int64_t lineLength)
{
    Doc.Ascii85LineLength = lineLength;
    Doc.Ascii85Column = 0;
    if (buffer.Data == nullptr || buffer.Length <= 0)
        return false;
    const std::string text =
        Ascii85EncodeBytes(buffer.Data, static_cast<std::size_t>(buffer.Length), lineLength);
    const std::int64_t capacity =
        std::max<std::int64_t>(4 * buffer.Length, static_cast<std::int64_t>(text.size()));
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(capacity)));
    if (block == nullptr) {
        Doc.ErrorCode = kErrorOutOfMemory;
        Doc.BytesLost = true;
        return false;
    }
    std::memcpy(block, text.data(), text.size());
    std::free(buffer.Data);
    buffer.Data = block;
    buffer.Capacity = capacity;
    buffer.Length = static_cast<std::int64_t>(text.size());
    return true;
}

// *count holds the room at destination on entry (the decoder never writes past it) and the
// number of bytes written on success.
int Ascii85Decode(const unsigned char* source, std::int64_t sourceLength,
                  unsigned char* destination, std::int64_t* count)
{
    if (count == nullptr || sourceLength < 0 || *count < 0 ||
        (destination == nullptr && *count > 0))
        return Ascii85NoEnd;
    std::size_t written = 0;
    const int rc = Ascii85DecodeBounded(source, static_cast<std::size_t>(sourceLength), destination,
                                        static_cast<std::size_t>(*count), &written);
    if (rc == Ascii85Ok)
        *count = static_cast<std::int64_t>(written);
    return rc;
}

} // namespace Pdf
