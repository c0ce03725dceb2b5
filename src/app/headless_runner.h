#pragma once
// `farmgame run`: loads a scene and steps the engine headless with a fixed
// frame time, printing the log as it goes and a summary at the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace farmapp {

struct RunOptions {
  std::string scenes_dir = "scenes";
  std::string scene;  // a name or a build index; empty: the first of the build list
  int frames = 600;
  double fps = 60.0;
  uint64_t seed = 1;
};

class HeadlessRunner {
 public:
  HeadlessRunner(RunOptions options, std::ostream& out);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // Hooks for the features that drive a run (autopilot, store, settings):
  // set up after the engine is made and seeded, before the first scene loads;
  // after every frame, where returning false ends the run early.
  std::vector<std::function<void(platform::Engine&)>> before_first_scene;
  std::vector<std::function<bool(platform::Engine&)>> after_frame;

  // Returns the process exit code.
  int Run();

 private:
  struct State;
  RunOptions options_;
  std::ostream& out_;
  std::unique_ptr<State> state_;
};

}  // namespace farmapp
