#include "app/window/watch_mode.h"

#include <iostream>

#include "app/window/reload_panel.h"

namespace farmapp::window {

void WatchMode::StartGame(platform::Engine& engine) {
  reload_ = std::make_unique<SceneReload>(engine, scenes_dir_, settings_files_);
  if (!reload_->watching()) std::cerr << "play: " << reload_->watch_error() << "; saves will not reload" << std::endl;
}

bool WatchMode::AfterFrame(platform::Engine&) {
  if (!reload_) return true;
  // Said once the first scene is up, so a save from then on is a reload.
  if (!told_ && reload_->watching()) std::cout << "play: watching " << scenes_dir_ << " for saves" << std::endl;
  told_ = true;
  reload_->AfterFrame();
  return true;
}

void WatchMode::Paint(float width, float height) {
  if (reload_) PaintReloadPanel(*reload_, width, height);
}

}  // namespace farmapp::window
