#pragma once

// The order of names in the pickers and lists, as both interface languages sort them: a letter
// with an umlaut or an accent goes with its base letter ("Änne" with the A's, "Élise" with the
// E's), "ß" as "ss", and letter case does not count. Names equal so are then ordered by their
// accents, so the order is the same at every sort.

#include "foundation/joined_keys.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Lib {

// Below zero, zero or above zero as a orders before, with or after b.
int CompareNames(const QString& a, const QString& b);
inline bool NameLess(const QString& a, const QString& b)
{
    return CompareNames(a, b) < 0;
}

// The name's key appended to key as bytes: keys compare (as bytes) as the names order. A long
// list keys each name once and sorts by the keys: a compare of two names makes both keys.
// Plain ASCII names, most of them, are folded without a Unicode lookup.
void AppendNameKeyBytes(QStringView text, std::string& key);
// The same of a text given as UTF-8 bytes.
void AppendNameKeyBytes(QByteArrayView utf8, std::string& key);
std::string NameKeyBytes(QStringView text);
std::string NameKeyBytes(QByteArrayView utf8);

// The name keys of the items from first to last: names(item) gives the item's names (a range
// of QString or QStringView), the one that orders first first.
template <class It, class Names> JoinedKeys NameKeysOf(It first, It last, Names names)
{
    JoinedKeys keys;
    keys.spans.reserve(static_cast<size_t>(std::distance(first, last)));
    std::string key;
    for (; first != last; ++first) {
        for (const auto& name : names(*first)) {
            key.clear();
            AppendNameKeyBytes(QStringView(name), key);
            keys.Append(key);
        }
        keys.EndRecord();
    }
    return keys;
}

// Sorts the items from first to last by their names (as NameKeysOf takes them), each keyed
// once; items with equal names keep their order.
template <class It, class Names> void SortByNames(It first, It last, Names names)
{
    using Item = typename std::iterator_traits<It>::value_type;
    const std::vector<int> order = OrderOfKeys(NameKeysOf(first, last, names));
    // Each item moved once along the cycles of the order, in place: a copy of a long list of
    // large records would cost more than the sort.
    std::vector<bool> placed(order.size());
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start] || order[start] == static_cast<int>(start))
            continue;
        Item held = std::move(first[static_cast<std::ptrdiff_t>(start)]);
        size_t at = start;
        for (;;) {
            placed[at] = true;
            const auto from = static_cast<size_t>(order[at]);
            if (from == start)
                break;
            first[static_cast<std::ptrdiff_t>(at)] =
                std::move(first[static_cast<std::ptrdiff_t>(from)]);
            at = from;
        }
        first[static_cast<std::ptrdiff_t>(at)] = std::move(held);
    }
}

} // namespace Lib
