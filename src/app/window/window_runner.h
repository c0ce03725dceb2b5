#pragma once
// `farmgame play`: the game in a desktop window. The same frame loop as the
// headless runner, stepped with the real frame time (or a fixed one), drawing
// the scene, its screen UI and the simulated ads after every frame.
//
// Fast-forward (`fast`, with a fixed step) steps the game as quickly as the
// machine allows and draws only the frames that are screenshot moments, plus
// one every tenth of a second of real time so the window stays alive: a whole
// level then plays in seconds even on a software renderer, and each
// screenshot shows exactly what a normal run with the same step shows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace farmapp::window {

class GlWindow;
class RunModes;

struct Screenshot {
  std::string path;
  double at = 0.0;  // game seconds
};

// A left click at a window pixel (origin top left) at a moment of game time,
// made as the mouse makes one: the pointer is moved there and the button
// goes down and, a frame later, up, through SDL's event queue.
struct Click {
  double at = 0.0;  // game seconds
  int x = 0;
  int y = 0;
};

struct PlayOptions {
  std::string scenes_dir = "scenes";
  std::string assets_dir;  // empty: the "assets" folder beside the scenes folder
  std::string scene;  // a name or build index; empty: the first of the build list
  int width = 1280;
  int height = 720;
  double fps_cap = 60.0;  // 0: no cap
  bool fullscreen = false;
  // Game seconds per frame; 0 steps by the real time between frames.
  double fixed_step = 0.0;
  double quit_after = 0.0;  // game seconds; 0: run until closed
  bool fast = false;        // needs fixed_step
  // Draw from high above the level's field (or the player) instead of
  // through the game's camera; the scene is not touched.
  bool overview = false;
  // The saved-progress store; empty: the user's data folder (":memory:" for
  // one that lives only as long as the run).
  std::string store_path;
  // A settings file read over the player's own (the XDG settings file), and
  // an input script played as `run --replay` plays one; empty: none.
  std::string settings_path;
  std::string input_script;
  // A recorded run to watch (`run --record`, `play --record`): played from
  // the start as `run --replay` plays it, and set up as the headless run is,
  // so the window shows exactly what happened there: the ad networks heard on
  // the main thread, the keys bound from the settings, a frame of 1/60 s
  // unless `fixed_step` says otherwise. The window's own mouse, keys and
  // focus do not reach the game then; the recording is the only player.
  std::string replay_path;
  // Every input of the run is written here at its end, in the input script's
  // format: what an input script played and what the window's own mouse,
  // touches, keys, pads and focus wrote, each at the frame that saw it, and
  // the window's close. The run is set up as a replay of it will be (as the
  // headless run: the ad networks on the main thread, the player's own
  // settings file unread, the ad screen answered as the headless player
  // does, a frame of 1/60 s unless `fixed_step` says otherwise; while an ad
  // holds the game the window's input waits for its next frame), so
  // `run --replay` of the file plays the same run. Empty: none kept.
  std::string record_path;
  // No autopilot, input script or recording plays in the player's place
  // (the run's own hints and questions are for a person).
  bool player_plays = true;
  bool print_frame_times = false;
  // "low" or "high" over the settings' "graphics.quality"; empty: the settings'.
  std::string quality;
  bool open_browser = true;
  bool audio = true;
  uint64_t seed = 1;
  std::vector<Screenshot> screenshots;
  std::vector<Click> clicks;
};

class WindowRunner {
 public:
  // What the run does beside playing comes from `modes`, which outlives the runner.
  WindowRunner(PlayOptions options, RunModes& modes);
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;
  ~WindowRunner();

  // Returns the process exit code. In a browser page it returns only when
  // the run cannot start: the page's loop is then the browser's, and the
  // program ends (with the run modes' code) when the last game is over.
  int Run();

 private:
  struct Game;
  // Checks the options and opens the window; kExitOk or the exit code.
  int Prepare();
  // A fresh game up to its first scene; false (its message printed, the
  // exit code in `code`) when it does not start.
  bool StartGame(int& code);
  int SetUpGame(Game& game);
  // One turn of the game's loop; false when the game is over, or failed.
  bool TurnGame();
  // The game's end: its recording written, its engine gone. Returns the
  // exit code; `again` is set when a fresh game is to start (a replay
  // jumping back).
  int EndGame(bool& again);
  int EndPlayedGame(Game& game, bool& again);
  int Finished(int code);
#ifdef __EMSCRIPTEN__
  void TurnInPage();
#endif

  PlayOptions options_;
  RunModes& modes_;
  std::unique_ptr<GlWindow> display_;
  std::unique_ptr<Game> game_;
};

}  // namespace farmapp::window
