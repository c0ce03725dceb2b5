/*
 * Writes the back buffer to a PNG for each game time asked for; PictureDue and Drawn test the same
 * taken flags, so a picture stays due until Drawn has handled it.
 */
#include "app/window/screenshot_mode.h"

#include <iostream>

#include "app/cli/exit_codes.h"
#include "app/render/screenshot.h"
#include "platform/core/file_output.h"

namespace farmapp::window {

// Sized from the member, as the parameter is already moved from; screenshots_ must stay declared
// before taken_.
ScreenshotMode::ScreenshotMode(std::vector<Screenshot> screenshots)
    : screenshots_(std::move(screenshots)), taken_(screenshots_.size(), false) {}

void ScreenshotMode::StartGame(platform::Engine&) {
  taken_.assign(screenshots_.size(), false);
  code_ = kExitOk;
}

bool ScreenshotMode::PictureDue(double game_time) const {
  for (size_t i = 0; i < screenshots_.size(); ++i) {
    if (!taken_[i] && game_time >= screenshots_[i].at) return true;
  }
  return false;
}

void ScreenshotMode::Drawn(double game_time, int width, int height) {
  for (size_t i = 0; i < screenshots_.size(); ++i) {
    // With times 2 and 3, a first frame at 3.5 serves both.
    if (taken_[i] || game_time < screenshots_[i].at) continue;
    // Set before the write, so a failed picture is not tried again on every later frame.
    taken_[i] = true;
    std::string reason;
    if (WriteBackBufferPng(screenshots_[i].path, width, height, reason)) {
      std::cout << "play: screenshot " << screenshots_[i].path << " at " << game_time << " s" << std::endl;
    } else {
      std::cerr << "play: " << platform::CannotBeWritten("the screenshot", screenshots_[i].path, reason) << "\n";
      code_ = WorseExit(code_, kExitOutputNotWritten);
    }
  }
}

int ScreenshotMode::Finish(int code) { return WorseExit(code, code_); }

}  // namespace farmapp::window
