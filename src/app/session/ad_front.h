#pragma once
// The ad networks' screen in the front ends: made before the first scene so
// the window can draw it and presses can reach it, put over the UI so a
// pointer going down on an ad is the ad's, answered by a player who presses
// the controls where they are, and holding the game while a primary ad
// asks for the app to be paused.

#include <optional>

#include <glm/vec2.hpp>

#include "platform/ads/ad_screen.h"

namespace platform {
class Engine;
}

namespace farmapp {

// Makes the engine's ad screen (and so the simulated networks, from the
// settings as they are now), lays it out on the UI's reference screen and
// puts it over the UI; while a full-screen ad or the consent form shows,
// the keys and pads reach nothing of the game. Call after the settings are read.
platform::ads::AdScreen& InstallAdScreen(platform::Engine& engine);

// Where a player who wants the game back presses next: the close control of
// an open full-screen ad once its countdown is over, else the "Consent"
// choice of an open consent form. Nothing while neither can be pressed.
std::optional<glm::vec2> NextAdAnswer(const platform::ads::AdScreen& screen);

// Presses there, as a tap at that place. True when something was pressed.
bool AnswerAdScreen(platform::ads::AdScreen& screen);

// The game leaving the screen (minimised, out of focus) or coming back, as
// the ad networks hear it; and the same heard from a played input script.
void TellAdsAppState(platform::Engine& engine, bool background);
void TellAdsAppStateFromScript(platform::Engine& engine);

// What a front end writes into the input while an ad holds the game is
// stamped in the recording with the ad networks' clock, and a replay plays
// it in the held turn at that clock (AdHold runs it before the clock moves on).
void StampHeldInputWithAdClock(platform::Engine& engine);

// Answers as a player's finger does: a touch down and up there, written into
// the engine's Input and handed to the UI at once, whose cover passes it to
// the ad screen as a press (the path a click in the window takes). True
// when there was something to answer.
bool TapAdAnswer(platform::Engine& engine);

// Holds the game while the primary network pauses the app under its ad: the
// front end does not step the engine then, the game's sound is held, what a
// played recording did in this held turn is played, the ad's own clock runs
// on, and presses made since the last frame still reach the ad screen
// through the UI.
class AdHold {
 public:
  // Call before each frame in place of stepping. True: the game is held for
  // this turn and the ad's clock has run on by `seconds`.
  bool Holds(platform::Engine& engine, double seconds);
  bool holding() const { return holding_; }

 private:
  void SetSoundHeld(platform::Engine& engine, bool held);
  bool holding_ = false;
};

}  // namespace farmapp
