// The least-recently-used cache: bounded by total cost and by entry count, lookups refresh an entry.

#include <gtest/gtest.h>

#include <string>

#include "toolkit/core/bounded_cache.h"

namespace toolkit {
namespace {

TEST(BoundedCacheTest, EvictsTheLeastRecentlyUsedOverTheCostBound)
{
    // The cost bound is 10 and the entry bound 100. "a" and "b" cost 8 together; "c" raises that
    // to 12, so one entry must go, leaving 8.
    BoundedCache<std::string, int> cache(10, 100);
    cache.insert("a", 1, 4);
    cache.insert("b", 2, 4);
    ASSERT_NE(cache.find("a"), nullptr); // "b" is now the least recently used
    cache.insert("c", 3, 4);
    EXPECT_EQ(cache.find("b"), nullptr);
    ASSERT_NE(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(cache.cost(), 8u);
}

TEST(BoundedCacheTest, EvictsOverTheEntryBound)
{
    // The total cost of 3 is far below 1000, so only the bound of two entries can evict.
    BoundedCache<int, int> cache(1000, 2);
    cache.insert(1, 10, 1);
    cache.insert(2, 20, 1);
    cache.insert(3, 30, 1);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.find(1), nullptr);
}

TEST(BoundedCacheTest, ReplacingAnEntryRecountsItsCost)
{
    BoundedCache<int, int> cache(100, 10);
    cache.insert(1, 10, 30);
    // The old cost of 30 is taken off before 5 is added; otherwise the total would be 35.
    cache.insert(1, 11, 5);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.cost(), 5u);
    EXPECT_EQ(*cache.find(1), 11);
}

TEST(BoundedCacheTest, AnEntryAboveTheBoundStaysAloneUntilTheNext)
{
    BoundedCache<int, int> cache(10, 10);
    cache.insert(1, 10, 3);
    // The returned reference needs the new entry to survive its own insertion, though 50 exceeds
    // 10; the older entry goes instead.
    int& big = cache.insert(2, 20, 50);
    EXPECT_EQ(big, 20);
    EXPECT_EQ(cache.size(), 1u);
    // This evicts key 2, so `big` must not be read from here on.
    cache.insert(3, 30, 3);
    EXPECT_EQ(cache.find(2), nullptr);
    EXPECT_NE(cache.find(3), nullptr);
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.cost(), 0u);
}

} // namespace
} // namespace toolkit
