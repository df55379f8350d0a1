#pragma once

// Reads the document information of a PDF file, whichever program wrote or saved it last: the
// dictionary the newest trailer names, found through the cross-reference (a table or a stream,
// after every incremental save), in whatever order its entries stand, also from an object
// stream. A file that is damaged or made to mislead costs a bounded number of small reads and
// gives nothing, or what its own trailer and objects say.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Pdf {

// The bytes of a file, read where asked.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::int64_t Size() const = 0;
    // Up to length bytes from the offset: fewer at the end of the file, none when it cannot be
    // read.
    virtual std::string Read(std::int64_t offset, std::size_t length) const = 0;
};

// Bytes held in memory.
class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::string Read(std::int64_t offset, std::size_t length) const override;

private:
    std::string_view bytes_;
};

// The entries of the document information whose values are strings, by key without its slash:
// the string's bytes with its escapes or hexadecimal form undone, not yet read as text.
using InformationStrings = std::map<std::string, std::string>;

// Nothing when the file names no document information that can be read.
std::optional<InformationStrings> ReadDocumentInformation(const ByteSource& source);

} // namespace Pdf
