// The watcher's keys of a replay in the window, turn by turn of the window's
// loop (each turn steps the frames asked for, then draws once): plain play
// steps one frame a drawn frame, F four, again sixteen, again one; Space
// holds the game; `.` steps one and holds. Counted in frames, not in time.

#include "app/window/replay_view.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

SDL_Event KeyDown(SDL_Scancode place, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = place;
  return e;
}

TEST(ReplayViewKeys, FastForwardStepsFourThenSixteenFramesADrawnFrame) {
  std::ostringstream out;
  farmapp::window::ReplayView view("", out);
  struct Turn {
    const char* what;
    std::vector<SDL_Event> keys;  // pressed before the turn
    int frames;                   // stepped in it
  } turns[] = {
      {"plain play", {}, 1},
      {"F: x4", {KeyDown(SDL_SCANCODE_F)}, 4},
      {"x4 stays", {}, 4},
      {"a held F's repeats change nothing", {KeyDown(SDL_SCANCODE_F, true)}, 4},
      {"F again: x16", {KeyDown(SDL_SCANCODE_F)}, 16},
      {"x16 stays", {}, 16},
      {"Space holds the game", {KeyDown(SDL_SCANCODE_SPACE)}, 0},
      {"held", {}, 0},
      {"a single frame", {KeyDown(SDL_SCANCODE_PERIOD)}, 1},
      {"held after it", {}, 0},
      {"Space: on at x16", {KeyDown(SDL_SCANCODE_SPACE)}, 16},
      {"F: back to x1", {KeyDown(SDL_SCANCODE_F)}, 1},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    for (const SDL_Event& key : turn.keys) EXPECT_TRUE(view.HandleEvent(key)) << "the watcher's key, not the game's";
    EXPECT_EQ(view.FramesThisTurn(), turn.frames);
  }
  EXPECT_FALSE(view.HandleEvent(KeyDown(SDL_SCANCODE_W))) << "other keys are not the watcher's";
}

}  // namespace
