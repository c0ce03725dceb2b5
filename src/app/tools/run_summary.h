#pragma once
// The run's summary: one JSON object with a line per level played and the
// run's totals.

#include <string>
#include <vector>

#include "app/tools/level_watch.h"

namespace farmapp {

struct RunSummary {
  std::vector<LevelResult> levels;
  double wall_seconds = 0.0;
  double game_seconds = 0.0;
  int64_t frames = 0;
  int64_t errors = 0;
  int64_t warnings = 0;
  int exit_code = 0;
  // Each level's "frame_hashes" are written when the run kept them (--hash-every).
  int64_t hash_every = 0;
};

std::string SummaryJson(const RunSummary& summary);
bool WriteSummaryJson(const RunSummary& summary, const std::string& path, std::string* error);

}  // namespace farmapp
