/*
 * Turns a finished run's results into indented JSON and writes it to a file. SummaryJson builds
 * the text without touching the disk, and WriteSummaryJson passes that text on and words any
 * failure. The ordered JSON type keeps members in the order they are added, so the layout stays
 * the same from run to run.
 */
#include "app/tools/run_summary.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "app/tools/state_hash.h"
#include "platform/core/file_output.h"

namespace farmapp {

namespace {

// Places to the millimetre: the float's last digits say nothing.
double Millimetres(float metres) { return std::round(static_cast<double>(metres) * 1000.0) / 1000.0; }

// A plain array in the order x, y, z, each rounded on its own.
nlohmann::ordered_json Metres(const glm::vec3& p) {
  return nlohmann::ordered_json::array({Millimetres(p.x), Millimetres(p.y), Millimetres(p.z)});
}

}  // namespace

std::string SummaryJson(const RunSummary& summary) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelResult& level : summary.levels) {
    nlohmann::ordered_json keys = nlohmann::ordered_json::object();
    for (const auto& [name, value] : level.keys) keys[name] = value;
    // The hash goes out as text because many JSON readers hold numbers as doubles, which cannot
    // keep all 64 bits.
    levels.push_back({{"level", level.level},
                      {"outcome", OutcomeName(level.outcome)},
                      {"game_seconds", level.game_seconds},
                      {"frames", level.frames},
                      {"keys", keys},
                      {"menu_after", level.menu_after},
                      {"collision_reactions", level.collision_reactions},
                      {"held_seconds", level.held_seconds},
                      {"vehicle_end", Metres(level.vehicle_end)},
                      {"player_end", Metres(level.player_end)},
                      {"lowest_y", Millimetres(level.lowest_y)},
                      {"recoveries", level.recoveries},
                      {"state_hash", HashText(level.state_hash)}});
    // Must follow the push_back above, since it adds to the level just appended. With hashing off
    // the member is absent, not an empty list.
    if (summary.hash_every > 0) {
      nlohmann::ordered_json frames = nlohmann::ordered_json::array();
      for (const FrameHash& f : level.frame_hashes) frames.push_back({{"frame", f.frame}, {"hash", HashText(f.hash)}});
      levels.back()["frame_hashes"] = frames;
    }
    // Present only for a level that has a share, so a reader has to allow for its absence.
    if (level.goal_shown_share) levels.back()["goal_shown_share"] = *level.goal_shown_share;
  }
  // A run with no measured wall time reports 0 and avoids dividing by zero.
  const double ratio = summary.wall_seconds > 0.0 ? summary.game_seconds / summary.wall_seconds : 0.0;
  nlohmann::ordered_json out = {{"levels", levels},
                                {"wall_seconds", summary.wall_seconds},
                                {"game_to_wall", ratio},
                                {"errors", summary.errors},
                                {"warnings", summary.warnings},
                                {"game_seconds", summary.game_seconds},
                                {"frames", summary.frames},
                                {"exit_code", summary.exit_code}};
  if (summary.hash_every > 0) out["hash_every"] = summary.hash_every;
  return out.dump(2) + "\n";
}

bool WriteSummaryJson(const RunSummary& summary, const std::string& path, std::string* error) {
  std::string reason;
  if (!platform::WriteFileWhole(path, SummaryJson(summary), reason)) {
    // `error` may be null; the return value still tells of the failure.
    if (error) *error = platform::CannotBeWritten("the summary", path, reason);
    return false;
  }
  return true;
}

}  // namespace farmapp
