#include "foundation/joined_keys.h"

#include <algorithm>

namespace Lib {

void JoinedKeys::Append(std::string_view key)
{
    if (key.find('\0') == std::string_view::npos) {
        bytes += key;
    } else {
        for (const char c : key) {
            bytes += c;
            if (c == '\0')
                bytes += '\1';
        }
    }
    bytes.append(2, '\0');
}

void JoinedKeys::EndRecord()
{
    const uint32_t begin = spans.empty() ? 0 : spans.back().begin + spans.back().size;
    spans.push_back({begin, static_cast<uint32_t>(bytes.size()) - begin});
}

std::string_view JoinedKeys::Of(size_t record) const
{
    return std::string_view(bytes).substr(spans[record].begin, spans[record].size);
}

std::vector<int> OrderOfKeys(const JoinedKeys& keys)
{
    // A key's first eight bytes as a number decide most compares without reading the key.
    struct Entry {
        uint64_t head;
        JoinedKeys::Span span;
        int index;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.spans.size());
    for (size_t i = 0; i < keys.spans.size(); ++i) {
        const JoinedKeys::Span span = keys.spans[i];
        uint64_t head = 0;
        for (uint32_t k = 0; k < 8; ++k)
            head = head << 8 |
                   (k < span.size ? static_cast<unsigned char>(keys.bytes[span.begin + k]) : 0u);
        entries.push_back({head, span, static_cast<int>(i)});
    }
    // No joined key is the beginning of another (each ends in 0 0, which no key holds), so a
    // key shorter than eight bytes differs from any other within its own bytes and the zeros
    // after it never decide. The index decides between equal keys: the sort is stable.
    const std::string_view all(keys.bytes);
    std::sort(entries.begin(), entries.end(), [&all](const Entry& a, const Entry& b) {
        if (a.head != b.head)
            return a.head < b.head;
        if (const int c = all.substr(a.span.begin, a.span.size)
                              .compare(all.substr(b.span.begin, b.span.size)))
            return c < 0;
        return a.index < b.index;
    });
    std::vector<int> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries)
        order.push_back(entry.index);
    return order;
}

} // namespace Lib
