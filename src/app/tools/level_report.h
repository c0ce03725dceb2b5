#pragma once
// The per-level report of `farmgame check`: builds the gameplay scene the way
// a run would (without running any game code) and lists, for each of the 24
// levels, the route's tags in order, the pick-up and load, the field and its
// tile count, and every reason the level could not be finished, or could be
// left by an opening in its edge.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace farmapp {

struct LevelSummary {
  int level = 0;
  std::vector<std::string> route_tags;  // the route parent's checkpoints, in order
  std::string vehicle;                  // name of the vehicle the setup places
  std::string pick_up;                  // what the pick-up puts on the vehicle, or "none"
  std::string load;                     // the load shown on the trolley, or "none"
  int tractor_item = -1;                // element of the vehicle's Tractoritems the pick-up shows, -1 for none
  std::vector<int> taken_items;         // elements of GameManager::items the pick-up hides
  std::string load_field;               // the CheckPoint field of the load ("item".."item4"), or empty
  bool loaded_at_start = false;         // the trolley and its load show when the level starts ("Skip")
  std::string field;                    // "Field", "Field1" or "none"
  bool field_worked = false;            // the level completes by working that field
  int field_tiles = 0;                  // live tiles of that field (tagged "Field", with a box trigger)
  std::vector<std::string> check_posts;  // the level's gates ("OpenGate"), by their parent's name
  std::vector<std::string> faults;      // what makes the level impossible; empty when it can be finished
  std::vector<std::string> level_faults;  // faults of a level that can still be played ("no instruction text")
};

struct LevelReport {
  std::string scene_error;  // set when the gameplay scene itself could not be read or built
  std::vector<LevelSummary> levels;
  // Level buttons of any scene whose name is not a level index, or whose
  // choice passes another index than the name gives.
  std::vector<std::string> button_faults;
  int ImpossibleLevels() const;
  int LevelsWithFaults() const;  // playable levels that have faults
  bool Clean() const;            // nothing to report
};

inline constexpr const char* kGameplaySceneName = "SampleScene";

// Reads the folder's gameplay scene. A folder whose build list has no
// "SampleScene" gives an empty report (nothing to say about levels).
LevelReport BuildLevelReport(const std::filesystem::path& scenes_dir);

// One line per level ("level 3: route PickTractor > ...") and one indented
// line per fault ("level 3 is impossible: ...", "level 3 has a fault: ..."),
// then one per faulty level button; returns the number of impossible levels.
int PrintLevelReport(const LevelReport& report, std::ostream& out);

}  // namespace farmapp
