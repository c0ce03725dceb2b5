#pragma once
// Watches a run from outside, the same whether the autopilot plays or a
// recording is replayed: when a level's first frame comes, when its outcome
// panel shows, what the saved keys are then, and the path the player took
// (for the run map). Reads the scene; writes nothing into it.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/tools/run_map.h"

namespace platform {
class Engine;
}
namespace game {
class GameManager;
}

namespace farmapp {

// How a play of a level ended: its complete or failed panel showed, or it
// was left (or the run ended) before either did.
enum class LevelOutcome { None, Complete, Failed };
// "none", "complete", "failed": the words the summary and the log use.
const char* OutcomeName(LevelOutcome outcome);

// The state hash after a level's first `frame` frames (see state_hash.h).
struct FrameHash {
  int64_t frame = 0;
  uint64_t hash = 0;
};

struct LevelResult {
  int level = 0;
  LevelOutcome outcome = LevelOutcome::None;
  double game_seconds = 0.0;
  int64_t frames = 0;
  std::map<std::string, int> keys;
  // The menu screen that "Next" brought back after this level ("LevelPanel1",
  // "LevelPanel2", "ModeSelection", "MainCanvas"); empty when the menu did not come back.
  std::string menu_after;
  // How often a collision reaction showed, and how long the vehicle stood
  // held (by a gate's inspection or a pick-up), in game seconds.
  int collision_reactions = 0;
  double held_seconds = 0.0;
  // Where the level's vehicle and the character stood when the level
  // ended, the lowest height either reached while in play (metres; the
  // land's top is 0, so below it something fell off the world), and how
  // often the safety net put one of them back on the road.
  glm::vec3 vehicle_end{0.0f};
  glm::vec3 player_end{0.0f};
  float lowest_y = 0.0f;
  int recoveries = 0;
  // The window's own count (a headless run draws nothing): the share of the
  // level's frames in play in which the next goal's marker or edge pointer
  // was on screen, clear of the HUD. Frames a panel or an ad fills the
  // screen in are not counted; nor are those with no goal.
  std::optional<double> goal_shown_share;
  // The game's state at the level's end (its outcome, or where it was left),
  // and every `hash_every` frames of it when asked: where two runs part.
  uint64_t state_hash = 0;
  std::vector<FrameHash> frame_hashes;
};

class LevelWatch {
 public:
  // `print` gets the progress line of each level; `map_path` (may be empty)
  // is rewritten with each level's map at its outcome.
  LevelWatch(std::function<void(const std::string&)> print, std::string map_path);

  // Keeps a state hash every `frames` frames of each level (0: none).
  void set_hash_every(int64_t frames) { hash_every_ = frames; }

  // After every frame.
  void AfterFrame(platform::Engine& engine);
  // Ends a level still running at the end of the run, with no outcome.
  void Finish(platform::Engine& engine);

  const std::vector<LevelResult>& results() const { return results_; }
  // How many outcome panels have shown, and how many times the menu has
  // opened after the latest of them.
  size_t outcomes() const { return outcomes_; }
  // True once the menu has had its first frame after the latest outcome.
  bool menu_after_last_outcome() const { return menu_after_outcome_ && menu_screen_noted_; }
  bool outcome_showing() const { return outcome_showing_; }
  const std::string& map_error() const { return map_error_; }

 private:
  void Begin(platform::Engine& engine);
  void End(platform::Engine& engine, LevelOutcome outcome);
  void NoteMenuScreen();
  // The steps of AfterFrame: the menu between levels, a new play, what the
  // map and the results keep of a frame of one.
  void WatchMenu(const std::string& scene);
  void FollowPlay(platform::Engine& engine);
  void AddPathPoint(const platform::Engine& engine, const game::GameManager& gm);
  void NoteCollisionReaction(const platform::Engine& engine, const game::GameManager& gm);
  void NoteHeldVehicle(const platform::Engine& engine, const game::GameManager& gm);
  void NoteOutcome(platform::Engine& engine, const game::GameManager& gm);
  void NoteWhereTheyAre(LevelResult& result);
  void NoteFrameHash(platform::Engine& engine);

  std::function<void(const std::string&)> print_;
  std::string map_path_;
  std::string map_error_;
  std::vector<LevelResult> results_;
  bool in_level_ = false;
  bool outcome_showing_ = false;
  bool menu_after_outcome_ = false;
  bool menu_screen_noted_ = true;
  int menu_frames_ = 0;
  bool reaction_showing_ = false;
  bool lowest_seen_ = false;
  size_t outcomes_ = 0;
  double start_time_ = 0.0;
  int64_t start_frame_ = 0;
  int64_t hash_every_ = 0;
  int play_scene_load_ = -1;  // the engine's scene load that began the current play
  RunMap map_;
  std::vector<glm::vec3> checkpoints_;
};

}  // namespace farmapp
