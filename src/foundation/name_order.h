#pragma once

// The order of names in the pickers and lists, as both interface languages sort them: a letter
// with an umlaut or an accent goes with its base letter ("Änne" with the A's, "Élise" with the
// E's), "ß" as "ss", and letter case does not count. Names equal so are then ordered by their
// accents, so the order is the same at every sort.

#include "foundation/joined_keys.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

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
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (const int i : order)
        sorted.push_back(std::move(first[i]));
    std::move(sorted.begin(), sorted.end(), first);
}

} // namespace Lib
