#pragma once
// Frame-time statistics: how many frames, the median, the 99th percentile and
// the worst. An average hides the stutters a player notices, so frame times
// are reported as percentiles. `FrameTimeTable` keeps one record per named
// part (a scene, a benchmark's view), each with the time to draw a frame and
// the time to show it apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FrameTimes {
 public:
  void Add(double seconds) { samples_.push_back(seconds); }
  int64_t count() const { return static_cast<int64_t>(samples_.size()); }
  // The smallest sample at or above the given share of all samples (nearest
  // rank; 0.5 is the median, 0.99 the 99th percentile). 0 with no samples.
  double Percentile(double share) const;
  double worst() const;
  void Clear() { samples_.clear(); }

 private:
  std::vector<double> samples_;
};

struct FrameTimeRow {
  std::string name;
  FrameTimes draw;
  FrameTimes present;
  // What share of the window's resolution each frame was drawn at, where
  // the front end scales its drawing (empty where it does not).
  FrameTimes scale;
};

class FrameTimeTable {
 public:
  // The row of `name`, made at the end the first time it is named; rows keep
  // the order their names were first seen.
  FrameTimeRow& Row(std::string_view name);
  void Add(std::string_view name, double draw_seconds, double present_seconds);
  // The same, with the share of the resolution the frame was drawn at.
  void Add(std::string_view name, double draw_seconds, double present_seconds, double scale);
  const std::vector<FrameTimeRow>& rows() const { return rows_; }
  // One line a row, times in milliseconds:
  //   "MainMenu: 312 frames; draw p50 1.2 ms, p99 3.4 ms, worst 5.0 ms; present p50 ..."
  // and, where frames carry their scale, "; render scale p50 100 %, min 75 %".
  std::string Format(std::string_view line_prefix) const;

 private:
  std::vector<FrameTimeRow> rows_;
};

}  // namespace platform
