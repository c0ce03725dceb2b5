// WindowRunner::Run: the window's games one after another, in the desktop's
// own loop or, in a browser page, in the browser's.
//
// The browser build compiles this file (and the frames above it, down from
// main) without clean-up code for exceptions: the page hands its loop to the
// browser by throwing through these frames, whose objects (the runner, the
// options) must outlive that throw. What can fail is caught below them, in
// window_runner.cpp, where the game is set up and each turn is played.

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/cli/exit_codes.h"
#include "app/window/window_runner.h"

namespace farmapp::window {

int WindowRunner::Run() {
  int code = Prepare();
  if (code != kExitOk || !StartGame(code)) return Finished(code);
#ifdef __EMSCRIPTEN__
  // One turn each time the browser shows a frame, at the display's rate.
  emscripten_set_main_loop_arg([](void* runner) { static_cast<WindowRunner*>(runner)->TurnInPage(); }, this, 0,
                               true);
#endif
  for (;;) {
    while (TurnGame()) {
    }
    bool again = false;
    code = EndGame(again);
    if (!again || !StartGame(code)) return Finished(code);
  }
}

#ifdef __EMSCRIPTEN__
void WindowRunner::TurnInPage() {
  if (TurnGame()) return;
  bool again = false;
  int code = EndGame(again);
  if (again && StartGame(code)) return;
  emscripten_cancel_main_loop();
  emscripten_force_exit(Finished(code));
}
#endif

}  // namespace farmapp::window
