#pragma once
// `play --watch`: the level maker's edit loop. A save of the scene in play
// (or of the build list, the asset table, or a settings file in use)
// reloads that scene in place, so a gameplay scene sets the same level up
// again from its start; the menu, the chosen level and the store are left as
// they are. A save that does not load leaves the game running what it runs
// and lists why, file:line:column first; the next good save clears it.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/file_watcher.h"

namespace platform {
class Engine;
class SceneLibrary;
}  // namespace platform

namespace farmapp {

class SceneReload {
 public:
  // The engine already has the folder's scene files installed.
  SceneReload(platform::Engine& engine, std::filesystem::path scenes_dir, std::vector<std::string> settings_files);
  ~SceneReload();

  // Once a frame: acts on a save that has settled. Never blocks.
  void AfterFrame();
  // What a settled save of these files does (AfterFrame's work, for tests).
  void Saved(const std::vector<std::filesystem::path>& files);

  // Why the last save does not load, one line a fault; empty when it does.
  const std::vector<std::string>& errors() const { return errors_; }
  // What the reload did last, for the log and the panel's title.
  const std::string& last_action() const { return last_action_; }
  bool watching() const { return watcher_.ok(); }
  const std::string& watch_error() const { return watcher_.error(); }

 private:
  static std::vector<std::filesystem::path> Watched(const std::filesystem::path& scenes_dir,
                                                    const std::vector<std::string>& settings_files);
  bool IsGameFile(const std::filesystem::path& file) const;
  bool ReopenLibrary();
  bool ReadSettings();
  bool SceneInPlayLoads();

  platform::Engine& engine_;
  std::filesystem::path scenes_dir_;
  std::vector<std::string> settings_files_;
  platform::FileWatcher watcher_;
  std::shared_ptr<const platform::SceneLibrary> library_;
  std::vector<std::string> errors_;
  std::string last_action_;
};

}  // namespace farmapp
