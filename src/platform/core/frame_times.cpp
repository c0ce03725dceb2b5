/*
 * Gathers frame durations in seconds under named rows and prints them as one line of percentiles
 * per row. Adding a sample just appends it; the ordering work waits until a percentile is asked
 * for and is done on a copy. Format reads what the Add calls stored, turning seconds into
 * milliseconds and scales into percent.
 */
#include "platform/core/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

double FrameTimes::Percentile(double share) const {
  if (samples_.empty()) return 0.0;
  std::vector<double> sorted = samples_;
  const double clamped = std::clamp(share, 0.0, 1.0);
  // Nearest rank: the ceil(share * n)-th smallest, counted from one.
  const auto rank = static_cast<size_t>(std::ceil(clamped * static_cast<double>(sorted.size())));
  // With 10 samples, share 0.99 gives rank 10 and index 9, the largest; share 0 gives rank 0,
  // which must not wrap below zero.
  const size_t index = rank == 0 ? 0 : rank - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
  return sorted[index];
}

double FrameTimes::worst() const {
  return samples_.empty() ? 0.0 : *std::max_element(samples_.begin(), samples_.end());
}

FrameTimeRow& FrameTimeTable::Row(std::string_view name) {
  for (FrameTimeRow& row : rows_) {
    if (row.name == name) return row;
  }
  // Growing the vector may move its rows, so a reference returned earlier must not be kept across
  // a call with a new name.
  rows_.push_back(FrameTimeRow{std::string(name), {}, {}, {}});
  return rows_.back();
}

void FrameTimeTable::Add(std::string_view name, double draw_seconds, double present_seconds) {
  FrameTimeRow& row = Row(name);
  row.draw.Add(draw_seconds);
  row.present.Add(present_seconds);
}

void FrameTimeTable::Add(std::string_view name, double draw_seconds, double present_seconds, double scale) {
  Add(name, draw_seconds, present_seconds);
  // The call above has made the row if it was new, so this finds the same one.
  Row(name).scale.Add(scale);
}

namespace {

std::string Spread(const char* what, const FrameTimes& times) {
  char line[128];
  std::snprintf(line, sizeof line, "%s p50 %.1f ms, p99 %.1f ms, worst %.1f ms", what, 1000.0 * times.Percentile(0.5),
                1000.0 * times.Percentile(0.99), 1000.0 * times.worst());
  return line;
}

std::string ScaleSpread(const FrameTimes& scale) {
  if (scale.count() == 0) return "";
  char line[96];
  // The minimum is the smallest sample: the nearest rank of share 0.
  std::snprintf(line, sizeof line, "; render scale p50 %.0f %%, min %.0f %%", 100.0 * scale.Percentile(0.5),
                100.0 * scale.Percentile(0.0));
  return line;
}

}  // namespace

std::string FrameTimeTable::Format(std::string_view line_prefix) const {
  std::string out;
  for (const FrameTimeRow& row : rows_) {
    out += std::string(line_prefix) + row.name + ": " + std::to_string(row.draw.count()) + " frames; " +
           Spread("draw", row.draw) + "; " + Spread("present", row.present) + ScaleSpread(row.scale) + "\n";
  }
  return out;
}

}  // namespace platform
