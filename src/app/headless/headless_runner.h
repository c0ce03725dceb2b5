#pragma once
// `farmgame run`: starts the game from a scene of the build list (build
// index 0 unless told otherwise) and steps it headless with a fixed frame
// time, printing each scene load and each level as they happen (the log
// and the errors on a stream of their own). The autopilot
// can play it (a level, or the whole campaign); a run can be recorded and
// replayed; a summary and a map of the level can be written at the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Engine;
}

namespace farmapp {

struct RunOptions {
  std::string scenes_dir = "scenes";
  std::string assets_dir;  // empty: the "assets" folder beside the scenes folder
  std::string scene;  // a name or a build index; empty: build index 0
  int frames = -1;    // -1: 600 for a plain run, no limit when the autopilot or a replay plays
  double fps = 60.0;
  uint64_t seed = 1;
  std::string store_path;     // empty: the store's usual place
  std::string settings_path;  // empty: defaults only
  bool autopilot = false;
  int level = -1;  // the level the autopilot plays; -1: none
  bool campaign = false;
  bool skip_cutscenes = false;
  double max_seconds = 0.0;  // game seconds; 0: no limit beyond the autopilot's own
  std::string summary_json;
  int hash_every = 0;  // frames between a level's state hashes in the summary; 0: only at its end
  std::string map_path;
  std::string record_path;
  std::string replay_path;
};

inline constexpr int kLevelCount = 24;

class HeadlessRunner {
 public:
  // The run's report (each scene load, a line per level, the closing line)
  // goes to `out`; the log and the run's errors and warnings to `err`.
  HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err);
  // Everything to one stream, in the order it happened.
  HeadlessRunner(RunOptions options, std::ostream& out) : HeadlessRunner(std::move(options), out, out) {}
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Hooks for tests and tools: set up after the engine is made and seeded,
  // before the first scene loads; after every frame, where returning false
  // ends the run early.
  std::vector<std::function<void(platform::Engine&)>> before_first_scene;
  std::vector<std::function<bool(platform::Engine&)>> after_frame;

  // Returns the process exit code.
  int Run();

 private:
  struct State;
  // The run once its options are sound: the steps, in order, of State.
  int RunLoaded();
  RunOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<State> state_;
};

}  // namespace farmapp
