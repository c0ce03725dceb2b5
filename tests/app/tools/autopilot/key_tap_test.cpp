// The autopilot's keys are held or not; a wish in between is met by taps
// whose share of frames is the wish, spread evenly, so the vehicle sees the
// wished steering or throttle on average within a few frames.

#include "app/tools/autopilot/key_tap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<bool> Taps(farmapp::KeyTap& tap, float wish, int frames) {
  std::vector<bool> held;
  for (int i = 0; i < frames; ++i) held.push_back(tap.Next(wish));
  return held;
}

// Frames between one held frame and the next.
std::vector<int> Gaps(const std::vector<bool>& held) {
  std::vector<int> gaps;
  int last = -1;
  for (int i = 0; i < static_cast<int>(held.size()); ++i) {
    if (!held[i]) continue;
    if (last >= 0) gaps.push_back(i - last);
    last = i;
  }
  return gaps;
}

TEST(KeyTap, HoldsTheKeyOnTheWishedShareOfFramesSpreadEvenly) {
  struct Case {
    float wish;
    int held_in_60;
  };
  for (const Case c : {Case{0.0f, 0}, Case{0.05f, 3}, Case{0.1f, 6}, Case{0.25f, 15}, Case{0.3f, 18},
                       Case{0.5f, 30}, Case{0.7f, 42}, Case{0.95f, 57}, Case{1.0f, 60}, Case{1.7f, 60}}) {
    farmapp::KeyTap tap;
    const std::vector<bool> held = Taps(tap, c.wish, 60);
    const int count = static_cast<int>(std::count(held.begin(), held.end(), true));
    EXPECT_NEAR(count, c.held_in_60, 1) << "wish " << c.wish;
    // Evenly: the gaps between taps differ by one frame at most, so no
    // stretch of a few frames is far off the wish.
    const std::vector<int> gaps = Gaps(held);
    if (gaps.size() >= 2) {
      const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
      EXPECT_LE(*longest - *shortest, 1) << "wish " << c.wish;
    }
  }
}

TEST(KeyTap, ASmallWishTapsAtOnceAndNoWishLetsGoAndOwesNothing) {
  farmapp::KeyTap tap;
  // A wish of at least half a frame is held on its first frame: the key acts without delay.
  EXPECT_TRUE(tap.Next(0.5f));
  EXPECT_FALSE(tap.Next(0.5f));
  // A small wish builds up and is not lost: 0.2 taps on the third frame.
  EXPECT_EQ(Taps(tap, 0.0f, 1), std::vector<bool>{false});
  EXPECT_EQ(Taps(tap, 0.2f, 5), (std::vector<bool>{false, false, true, false, false}));
  // Letting go forgets what was owed: the same wish again starts the same taps.
  EXPECT_FALSE(tap.Next(0.0f));
  EXPECT_EQ(Taps(tap, 0.2f, 5), (std::vector<bool>{false, false, true, false, false}));
  tap.Reset();
  EXPECT_EQ(Taps(tap, 0.2f, 3), (std::vector<bool>{false, false, true}));
}

}  // namespace
