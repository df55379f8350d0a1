#pragma once

// The record lists' sorts: passes of a stable sort, each an order of two records or a key made
// once per record, and the order of the records under them.

#include "foundation/joined_keys.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <type_traits>
#include <vector>

namespace RecordForm {

// One pass of a stable sort: an order of two records (true when a sorts before b), or a key
// that orders the records by its bytes (made once per record: on a long list a compare that
// folds the case of names costs more than the keys).
template <class R> class SortPass {
public:
    // Appends the record's key to key.
    using KeyOf = std::function<void(const R&, std::string& key)>;

    template <class F>
    requires std::is_invocable_r_v<bool, F, const R&, const R&> SortPass(F less)
        : less_(std::move(less))
    {
    }
    static SortPass ByKey(KeyOf key)
    {
        SortPass pass;
        pass.key_ = std::move(key);
        return pass;
    }

    bool HasKey() const { return static_cast<bool>(key_); }
    void AppendKey(const R& record, std::string& key) const { key_(record, key); }
    bool Less(const R& a, const R& b) const { return less_(a, b); }

private:
    SortPass() = default;
    std::function<bool(const R&, const R&)> less_;
    KeyOf key_;
};

// The records' order after stable sorts, one per pass in the given order (so the last pass is
// the primary key): the index of the record at each place.
template <class R>
std::vector<int> SortedOrder(const std::vector<SortPass<R>>& passes, const std::vector<R>& records)
{
    const bool keysOnly = !passes.empty() && std::all_of(passes.begin(), passes.end(),
                                                         [](const auto& p) { return p.HasKey(); });
    if (keysOnly) {
        // One sort by the keys joined from the primary one on.
        Lib::JoinedKeys joined;
        joined.spans.reserve(records.size());
        std::string key;
        for (const R& record : records) {
            for (size_t p = passes.size(); p-- > 0;) {
                key.clear();
                passes[p].AppendKey(record, key);
                joined.Append(key);
            }
            joined.EndRecord();
        }
        return Lib::OrderOfKeys(joined);
    }
    // One stable sort by the passes from the last one back gives what a stable sort per pass
    // gives.
    std::vector<std::vector<std::string>> keys(passes.size());
    for (size_t p = 0; p < passes.size(); ++p)
        if (passes[p].HasKey())
            for (const R& record : records) {
                keys[p].emplace_back();
                passes[p].AppendKey(record, keys[p].back());
            }
    auto compare = [&](size_t p, int a, int b) {
        const auto i = static_cast<size_t>(a), j = static_cast<size_t>(b);
        if (passes[p].HasKey())
            return keys[p][i].compare(keys[p][j]);
        if (passes[p].Less(records[i], records[j]))
            return -1;
        return passes[p].Less(records[j], records[i]) ? 1 : 0;
    };
    std::vector<int> order(records.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (size_t p = passes.size(); p-- > 0;)
            if (const int c = compare(p, a, b))
                return c < 0;
        return false;
    });
    return order;
}

} // namespace RecordForm
