// The flat table of counts: every key keeps its own count through growth and clearing, whatever
// the keys are (negative, extreme, colliding in the table's low bits).
#include "support/vIntCounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

TEST(vIntCountsTest, AgreesWithAMapThroughGrowthAndClearing) {
  vIntCounts counts;
  std::unordered_map<std::int32_t, std::int32_t> expected;
  std::vector<std::int32_t> keys = {0, -1, 1, std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t i = 0; i < 5000; ++i) keys.push_back(i * 64);       // same low bits
  for (std::int32_t i = 0; i < 3000; ++i) keys.push_back(1060000 + i);  // consecutive
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < keys.size(); i += static_cast<std::size_t>(round) + 1) {
      ++counts[keys[i]];
      ++expected[keys[i]];
    }
    ASSERT_EQ(counts.size(), expected.size());
    for (const auto& [key, count] : expected) {
      ASSERT_TRUE(counts.contains(key)) << key;
      ASSERT_EQ(counts[key], count) << key;
    }
    EXPECT_FALSE(counts.contains(-2));
    counts.clear();
    expected.clear();
    EXPECT_TRUE(counts.empty());
    EXPECT_FALSE(counts.contains(0));
    // A small page after a large one: the table is made small again and still works.
    ++counts[7];
    ++expected[7];
    counts.clear();
    expected.clear();
  }
  EXPECT_EQ(counts[std::numeric_limits<std::int32_t>::min()], 0);
}

}  // namespace
