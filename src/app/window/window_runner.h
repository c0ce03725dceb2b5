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

#include <memory>

#include "app/window/play_options.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class GlWindow;
class RunModes;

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
