#pragma once
// `play --watch`: the scene files are looked at after every frame and the
// scene in play reloads when a save of them loads; a save that does not is
// shown in a panel over the game, which plays on.

#include <memory>
#include <string>
#include <vector>

#include "app/session/scene_reload.h"
#include "app/window/run_mode.h"

namespace farmapp::window {

class WatchMode : public RunMode {
 public:
  // `settings_files` are watched with the scenes (the --settings file).
  WatchMode(std::string scenes_dir, std::vector<std::string> settings_files)
      : scenes_dir_(std::move(scenes_dir)), settings_files_(std::move(settings_files)) {}

  void StartGame(platform::Engine& engine) override;
  bool AfterFrame(platform::Engine&) override;
  void Paint(float width, float height) override;
  // The reload lets go of the engine before the engine goes.
  void EndGame(platform::Engine&) override { reload_.reset(); }

 private:
  std::string scenes_dir_;
  std::vector<std::string> settings_files_;
  std::unique_ptr<SceneReload> reload_;
  bool told_ = false;
};

}  // namespace farmapp::window
