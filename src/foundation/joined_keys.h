#pragma once

// A long list sorted by keys made once per record: a compare that folds names costs more than
// the keys, and one sort over the joined keys gives what a stable sort per key gives.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lib {

// The records' keys joined one after another in one string: record i's at spans[i].
struct JoinedKeys {
    std::string bytes;
    struct Span {
        uint32_t begin;
        uint32_t size;
    };
    std::vector<Span> spans;

    // Appends a key of the record being joined, written so that joined keys order as their
    // keys one after the other do: a zero byte as 0 1, and 0 0 after the key.
    void Append(std::string_view key);
    // The record being joined has all its keys: the next Append starts the next record.
    void EndRecord();
    // Record i's joined keys.
    std::string_view Of(size_t record) const;
};

// The indices of the records in the order of their joined keys, equal keys in their order.
std::vector<int> OrderOfKeys(const JoinedKeys& keys);

} // namespace Lib
