// Arrays on either side of the huge-page threshold keep their values through growth, copies
// and shrinking (the two sides are given back by different calls).
#include "foundation/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

TEST(LargeArray, KeepsItsValuesAcrossTheHugePageThreshold)
{
    Lib::LargeArray<uint64_t> values;
    constexpr uint64_t Count = 700000; // 5.6 MB: crosses 2 MiB while growing
    for (uint64_t i = 0; i < Count; ++i)
        values.push_back(i * 3);
    Lib::LargeArray<uint64_t> copy = values;
    values.resize(1000);
    values.shrink_to_fit();
    ASSERT_EQ(values.size(), 1000u);
    EXPECT_EQ(values.back(), 999u * 3);
    ASSERT_EQ(copy.size(), Count);
    EXPECT_EQ(std::accumulate(copy.begin(), copy.end(), uint64_t{0}),
              3 * (Count * (Count - 1) / 2));
    copy.clear();
    copy.shrink_to_fit();
    EXPECT_EQ(copy.capacity(), 0u);
}
