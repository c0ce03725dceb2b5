/*
 * Turns settled file saves into reloads of the running scene. AfterFrame polls the watcher and
 * hands the changed paths to Saved, which drops foreign files, then checks the library, the
 * settings and the scene in play in that order and calls LoadScene once those checks have passed.
 * The helpers share errors_: they fill it when they fail, and Saved prints it after last_action_.
 * The library is replaced only by one that opened, so a bad save leaves the former one in use.
 */
#include "app/session/scene_reload.h"

#include <algorithm>
#include <iostream>

#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"

namespace farmapp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSceneFileEnding = ".scene.json";

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: for a text shorter than the ending the unsigned subtraction
  // would wrap, and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "barn.scene.json" gives "barn"; a name without the ending gives an empty string, which stands
// for no scene.
std::string SceneOfFile(const fs::path& file) {
  const std::string name = file.filename().string();
  return EndsWith(name, kSceneFileEnding) ? name.substr(0, name.size() - std::string(kSceneFileEnding).size()) : "";
}

// fs::equivalent needs the files to exist. When it cannot tell, as while an editor is replacing
// one, the normalised absolute paths are compared, so "a/../b.json" still matches "b.json".
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::string Names(const std::vector<fs::path>& files) {
  std::string names;
  for (const fs::path& file : files) names += (names.empty() ? "" : ", ") + file.filename().string();
  return names;
}

std::vector<std::string> Lines(const std::vector<platform::SceneFileError>& errors) {
  std::vector<std::string> lines;
  for (const platform::SceneFileError& error : errors) lines.push_back(error.ToString());
  return lines;
}

}  // namespace

// The watcher is built from the two members, not from the parameters, which have been moved from
// by then. This relies on scenes_dir_ and settings_files_ being declared before watcher_ in the
// class.
SceneReload::SceneReload(platform::Engine& engine, fs::path scenes_dir, std::vector<std::string> settings_files)
    : engine_(engine),
      scenes_dir_(std::move(scenes_dir)),
      settings_files_(std::move(settings_files)),
      watcher_(Watched(scenes_dir_, settings_files_)) {
  // A failure here is not fatal: library_ stays null, and the next save of a game file tries
  // again.
  ReopenLibrary();
}

SceneReload::~SceneReload() = default;

std::vector<fs::path> SceneReload::Watched(const fs::path& scenes_dir, const std::vector<std::string>& settings_files) {
  std::vector<fs::path> watched{scenes_dir};
  for (const std::string& file : settings_files) watched.emplace_back(file);
  return watched;
}

// Tables and scene files are known by name alone. A settings file can be called anything, so it is
// compared by path with those given to the constructor.
bool SceneReload::IsGameFile(const fs::path& file) const {
  const std::string name = file.filename().string();
  if (name == "build.json" || name == "assets.json" || EndsWith(name, kSceneFileEnding)) return true;
  return std::any_of(settings_files_.begin(), settings_files_.end(),
                     [&](const std::string& s) { return SameFile(file, s); });
}

void SceneReload::AfterFrame() {
  if (watcher_.Poll()) Saved(watcher_.changed());
}

void SceneReload::Saved(const std::vector<fs::path>& all_files) {
  // An editor's own files (backups, temporaries) in the folder are not ours.
  std::vector<fs::path> files;
  for (const fs::path& file : all_files)
    if (IsGameFile(file)) files.push_back(file);
  if (files.empty()) return;
  if (!library_ && !ReopenLibrary()) {
    std::cerr << "play: " << Names(files) << " saved: the scene files do not load\n";
    return;
  }
  auto saved = [&](auto&& test) { return std::any_of(files.begin(), files.end(), test); };
  const bool tables =
      saved([](const fs::path& f) { return f.filename() == "build.json" || f.filename() == "assets.json"; });
  // Given the filter above, a file that is neither a table nor a scene file can only be a settings
  // file.
  const bool settings = saved([](const fs::path& f) {
    const std::string name = f.filename().string();
    return name != "build.json" && name != "assets.json" && !EndsWith(name, kSceneFileEnding);
  });
  const std::string scene = engine_.ActiveScene().name();
  const bool scene_saved = saved([&](const fs::path& f) { return SceneOfFile(f) == scene; });
  // Must be empty before the steps below, since ReadSettings appends to it and takes an empty list
  // as success; an old fault would make good settings look bad.
  errors_.clear();
  bool reloaded = false;
  // The tables go first so that the later checks see the new library, and a failed step keeps the
  // rest from running. Saving build.json together with the file of the scene in play reopens the
  // library, passes over ReadSettings, checks the scene and then loads it once.
  if (tables && !ReopenLibrary()) {
    last_action_ = Names(files) + " saved: the scene files do not load; \"" + scene + "\" plays on as it was";
  } else if (settings && !ReadSettings()) {
    last_action_ = Names(files) + " saved: the settings do not load; \"" + scene + "\" plays on as it was";
  } else if (!SceneInPlayLoads()) {
    last_action_ = Names(files) + " saved: \"" + scene + "\" does not load; it plays on as it was";
  } else if (tables || settings || scene_saved) {
    engine_.LoadScene(scene);
    last_action_ = Names(files) + " saved: \"" + scene + "\" reloaded";
    reloaded = true;
  } else {
    // Another scene's file: it is read when that scene next loads; a fault
    // in it is shown now, while the level maker is looking.
    for (const fs::path& file : files) {
      const std::string other = SceneOfFile(file);
      const auto& list = library_->build_list();
      // A scene that is not on the build list is not checked and adds no errors.
      if (other.empty() || std::find(list.begin(), list.end(), other) == list.end()) continue;
      const std::vector<std::string> lines = Lines(library_->Check(other));
      errors_.insert(errors_.end(), lines.begin(), lines.end());
    }
    last_action_ =
        Names(files) + " saved: " +
        (errors_.empty() ? std::string("loads when its scene is next played") : std::string("does not load"));
    reloaded = errors_.empty();
  }
  // A save that does not load is an error of the run's, told on stderr.
  std::ostream& told = reloaded ? std::cout : std::cerr;
  told << "play: " << last_action_ << "\n";
  for (const std::string& line : errors_) told << line << "\n";
  told << std::flush;
}

// library_ is assigned only after Open returns, so a failure leaves both the old library and the
// engine's installed scene files in place.
bool SceneReload::ReopenLibrary() {
  try {
    library_ = platform::SceneLibrary::Open(scenes_dir_);
  } catch (const platform::SceneLoadFailure& failure) {
    errors_ = Lines(failure.errors());
    return false;
  }
  platform::InstallSceneFiles(engine_, library_);
  return true;
}

// Goes on after a file that fails, so one save lists the faults of all the settings files. The
// result is read from errors_, which has to be empty on entry.
bool SceneReload::ReadSettings() {
  for (const std::string& file : settings_files_) {
    std::string error;
    if (!engine_.Service<platform::Settings>().LoadFile(file, &error)) errors_.push_back(error);
  }
  return errors_.empty();
}

// Also runs when only another scene's file was saved. A build.json edit can drop the scene being
// played, so the list is searched before Check is asked about that name.
bool SceneReload::SceneInPlayLoads() {
  if (!library_ && !ReopenLibrary()) return false;
  const std::string scene = engine_.ActiveScene().name();
  const auto& list = library_->build_list();
  if (std::find(list.begin(), list.end(), scene) == list.end()) {
    errors_.push_back((scenes_dir_ / "build.json").string() + ": the build list no longer holds \"" + scene + "\"");
    return false;
  }
  errors_ = Lines(library_->Check(scene));
  return errors_.empty();
}

}  // namespace farmapp
