#pragma once
// What a `play` run does beside playing the game: watch a recording, count
// a recorded run, let the autopilot play, reload saved scene files, keep
// screenshots. Each is a RunMode, chosen by the command line
// (ChooseRunModes, play_command.cpp); the frame loop asks all of them, in
// the order chosen, at the same moments of every turn.
//
// A game is one engine from its set-up to its end; a run is every game of
// the window (a replay jumping back starts a fresh one).

#include <memory>
#include <vector>

union SDL_Event;

namespace platform {
class Engine;
}

namespace farmapp::window {

class RunMode {
 public:
  virtual ~RunMode() = default;
  // A fresh game, after its input and before its UI: what plays joins the
  // frame's systems here, ahead of the UI dispatch that reads its input.
  virtual void StartGame(platform::Engine&) {}
  // A window event before the game hears of it; true keeps it from the game.
  virtual bool TakeEvent(const SDL_Event&) { return false; }
  // How many frames this turn steps (each turn draws once), given what the
  // modes before said: 0 holds the game where it is, more fast-forwards.
  virtual int FramesThisTurn(int frames) { return frames; }
  // True: this game ends and a fresh one starts in the same window.
  virtual bool RestartWanted() { return false; }
  // Before every frame, and each turn the game is held under an ad.
  virtual void BeforeFrame(platform::Engine&) {}
  // After every frame; false ends the run.
  virtual bool AfterFrame(platform::Engine&) { return true; }
  // A picture of the frame at this game time is to be kept: fast-forward
  // draws it, with everything on it up to date.
  virtual bool PictureDue(double /*game_time*/) const { return false; }
  // The window's own panels over a drawn frame (the UI toolkit's frame is
  // open), given the window's size in pixels.
  virtual void Paint(float /*width*/, float /*height*/) {}
  // How much of the window's bottom edge (pixels) its panel takes, which
  // the subtitle keeps clear of.
  virtual float BottomTaken() const { return 0.0f; }
  // The frame is drawn and not yet shown.
  virtual void Drawn(double /*game_time*/, int /*width*/, int /*height*/) {}
  // Before the game's engine goes, for what holds on to it.
  virtual void EndGame(platform::Engine&) {}
  // Once the last game is over and the window closed, however the run
  // ended (also when it could not start): given the run's exit code,
  // returns the process's.
  virtual int Finish(int code) { return code; }
};

// The chosen modes, asked in their order; every mode sees every moment,
// even after one has said stop.
class RunModes {
 public:
  void Add(std::unique_ptr<RunMode> mode) { modes_.push_back(std::move(mode)); }

  void StartGame(platform::Engine& engine);
  bool TakeEvent(const SDL_Event& event);
  int FramesThisTurn();
  bool RestartWanted();
  void BeforeFrame(platform::Engine& engine);
  bool AfterFrame(platform::Engine& engine);
  bool PictureDue(double game_time) const;
  void Paint(float width, float height);
  float BottomTaken() const;
  void Drawn(double game_time, int width, int height);
  void EndGame(platform::Engine& engine);
  int Finish(int code);

 private:
  std::vector<std::unique_ptr<RunMode>> modes_;
};

}  // namespace farmapp::window
