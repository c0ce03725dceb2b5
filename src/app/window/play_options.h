#pragma once
// What `farmgame play` is asked to do: the window, the game's pace, what plays
// in the player's place and what the run keeps. The runner and its frame loop
// both read these; neither owns the other's header.

#include <cstdint>
#include <string>
#include <vector>

namespace farmapp::window {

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
  std::string scene;       // a name or build index; empty: the first of the build list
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

}  // namespace farmapp::window
