/*
 * Passes each moment of the frame loop to the modes in the order they were added and folds their
 * answers into one. With no modes the answers are neutral: one frame a turn, no event taken, the
 * run goes on and the exit code is unchanged.
 */
#include "app/window/run_mode.h"

#include <algorithm>

namespace farmapp::window {

void RunModes::StartGame(platform::Engine& engine) {
  for (auto& mode : modes_) mode->StartGame(engine);
}

bool RunModes::TakeEvent(const SDL_Event& event) {
  bool taken = false;
  // The call stands left of the ||, so an earlier true cannot short-circuit it away.
  for (auto& mode : modes_) taken = mode->TakeEvent(event) || taken;
  return taken;
}

int RunModes::FramesThisTurn() {
  int frames = 1;
  // Each mode gets the previous answer, so the last has the final word: a replay at x4 turns 1
  // into 4.
  for (auto& mode : modes_) frames = mode->FramesThisTurn(frames);
  return frames;
}

bool RunModes::RestartWanted() {
  bool wanted = false;
  // Asking can change a mode: ReplayView clears its restart flag as it answers.
  for (auto& mode : modes_) wanted = mode->RestartWanted() || wanted;
  return wanted;
}

void RunModes::BeforeFrame(platform::Engine& engine) {
  for (auto& mode : modes_) mode->BeforeFrame(engine);
}

bool RunModes::AfterFrame(platform::Engine& engine) {
  bool go_on = true;
  for (auto& mode : modes_) go_on = mode->AfterFrame(engine) && go_on;
  return go_on;
}

bool RunModes::PictureDue(double game_time) const {
  // A const question, so the first yes can end the loop.
  for (const auto& mode : modes_)
    if (mode->PictureDue(game_time)) return true;
  return false;
}

void RunModes::Paint(float width, float height) {
  for (auto& mode : modes_) mode->Paint(width, height);
}

float RunModes::BottomTaken() const {
  float taken = 0.0f;
  for (const auto& mode : modes_) taken = std::max(taken, mode->BottomTaken());
  return taken;
}

void RunModes::Drawn(double game_time, int width, int height) {
  for (auto& mode : modes_) mode->Drawn(game_time, width, height);
}

void RunModes::EndGame(platform::Engine& engine) {
  for (auto& mode : modes_) mode->EndGame(engine);
}

int RunModes::Finish(int code) {
  for (auto& mode : modes_) code = mode->Finish(code);
  return code;
}

}  // namespace farmapp::window
