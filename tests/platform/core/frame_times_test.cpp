// Frame-time percentiles: the median and the 99th percentile by nearest
// rank, and a table that keeps one row a scene.

#include <gtest/gtest.h>

#include "platform/core/frame_times.h"

namespace {

using platform::FrameTimes;
using platform::FrameTimeTable;

TEST(FrameTimes, PercentilesByNearestRank) {
  FrameTimes times;
  // 1..100 ms, added out of order so the helper has to sort.
  for (int i = 100; i >= 1; --i) times.Add(i / 1000.0);
  struct Case {
    double share;
    double expected_ms;
  };
  const Case cases[] = {
      {0.5, 50.0},   // the median of 1..100 by nearest rank is the 50th sample
      {0.99, 99.0},  // one frame in a hundred is slower
      {1.0, 100.0},  // the top is the worst
      {0.0, 1.0},    // the bottom is the fastest
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(times.Percentile(c.share) * 1000.0, c.expected_ms) << c.share;
  EXPECT_DOUBLE_EQ(times.worst(), 0.1);
  EXPECT_EQ(times.count(), 100);
}

TEST(FrameTimes, OneStutterShowsInTheWorstNotTheMedian) {
  FrameTimes times;
  for (int i = 0; i < 199; ++i) times.Add(0.016);
  times.Add(0.5);
  EXPECT_DOUBLE_EQ(times.Percentile(0.5), 0.016);
  EXPECT_DOUBLE_EQ(times.Percentile(0.99), 0.016);
  EXPECT_DOUBLE_EQ(times.worst(), 0.5);
}

TEST(FrameTimes, NoSamplesReadAsZero) {
  const FrameTimes times;
  EXPECT_EQ(times.count(), 0);
  EXPECT_EQ(times.Percentile(0.5), 0.0);
  EXPECT_EQ(times.worst(), 0.0);
}

TEST(FrameTimeTable, OneRowAScene_InTheOrderFirstSeen_DrawAndPresentApart) {
  FrameTimeTable table;
  table.Add("MainMenu", 0.002, 0.010);
  table.Add("SampleScene", 0.020, 0.001);
  table.Add("MainMenu", 0.004, 0.010);
  ASSERT_EQ(table.rows().size(), 2u);
  EXPECT_EQ(table.rows()[0].name, "MainMenu");
  EXPECT_EQ(table.rows()[0].draw.count(), 2);
  EXPECT_DOUBLE_EQ(table.rows()[0].draw.worst(), 0.004);
  EXPECT_DOUBLE_EQ(table.rows()[0].present.worst(), 0.010);
  EXPECT_EQ(
      table.Format("play: "),
      "play: MainMenu: 2 frames; draw p50 2.0 ms, p99 4.0 ms, worst 4.0 ms; present p50 10.0 ms, p99 10.0 ms, "
      "worst 10.0 ms\n"
      "play: SampleScene: 1 frames; draw p50 20.0 ms, p99 20.0 ms, worst 20.0 ms; present p50 1.0 ms, p99 1.0 ms, "
      "worst 1.0 ms\n");
}

TEST(FrameTimeTable, FramesDrawnAtAScaleReportItsMedianAndMinimum_OthersNoScale) {
  FrameTimeTable table;
  for (double scale : {1.0, 0.75, 1.0, 0.5, 1.0}) table.Add("Level", 0.010, 0.002, scale);
  table.Add("MainMenu", 0.002, 0.010);
  EXPECT_EQ(table.Format(""),
            "Level: 5 frames; draw p50 10.0 ms, p99 10.0 ms, worst 10.0 ms; present p50 2.0 ms, p99 2.0 ms, "
            "worst 2.0 ms; render scale p50 100 %, min 50 %\n"
            "MainMenu: 1 frames; draw p50 2.0 ms, p99 2.0 ms, worst 2.0 ms; present p50 10.0 ms, p99 10.0 ms, "
            "worst 10.0 ms\n");
}

}  // namespace
