#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace {

using platform::Random;

uint32_t Bits(float x) {
  uint32_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// A seed is a run: these draws are kept here so that a change of them, on
// any build, is seen as the change of every recorded run it is.
TEST(Random, ASeedGivesTheSameDrawsOnEveryBuild) {
  Random random(1);
  std::vector<int> whole;
  for (int i = 0; i < 8; ++i) whole.push_back(random.Range(0, 10));
  EXPECT_EQ(whole, (std::vector<int>{8, 2, 0, 6, 4, 9, 8, 5}));
  const uint32_t fractions[] = {0x3F11E180, 0x3F229E83, 0x3DB73338};
  for (uint32_t expected : fractions) EXPECT_EQ(Bits(random.Range(0.0f, 1.0f)), expected);
}

TEST(Random, DrawsStayInTheirRangeAndReachAllOfIt) {
  struct Case {
    int min, max;
  } cases[] = {{-3, 4}, {0, 1}, {5, 6}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 2, INT_MAX}};
  Random random(7);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int x = random.Range(c.min, c.max);
      ASSERT_GE(x, c.min);
      ASSERT_LT(x, c.max);
      seen.insert(x);
    }
    EXPECT_EQ(static_cast<int64_t>(seen.size()), static_cast<int64_t>(c.max) - c.min) << c.min << ".." << c.max;
  }
  for (int i = 0; i < 2000; ++i) {
    const int x = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(x, INT_MAX);
    const float f = random.Range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
  }
  EXPECT_EQ(random.Range(4, 4), 4);
  EXPECT_EQ(random.Range(9, 2), 9);
  EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

}  // namespace
