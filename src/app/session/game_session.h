#pragma once
// One game from a fresh engine to its end, as both front ends set it up: the
// headless runner and the window (the page is the window) each make a
// GameSession and add only what is their own at the named steps of its
// set-up. The sequence is written here once, so a recording made in one
// front end meets the same game in the other.
//
// The set-up, in order (SetUp):
//   1. settings: the ad networks on the main thread when asked, what the
//      front end puts under the --settings file, the file, what it puts over
//   2. scene files: the build list, the scenes and the asset table
//   3. first scene: --scene by name or build index, else the first
//   4. assets and store: the clips' folder and the saved progress
//   5. devices: the front end's own (the window's sound and web opener)
//   6. input script: key bindings from the settings, the script or recording
//      played, the recording kept
//   7. players: the front end's own, after the input and before the UI reads
//      it in the same frame (the autopilot)
//   8. screen: the UI, the buttons the keys press, the ad screen over the UI
//   9. before the first scene: the front end's last look
// and then LoadFirstScene.

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace platform {
class Engine;
class KeyValueStore;
class SceneLibrary;
class Settings;
namespace ads {
class AdScreen;
}
}  // namespace platform

namespace farmapp {

struct SessionOptions {
  std::string command = "run";  // the front end's name, leading its messages ("run: ...")
  std::string scenes_dir = "scenes";
  std::string assets_dir;  // empty: the "assets" folder beside the scenes folder
  std::string scene;       // a name or a build index; empty: the first of the build list
  uint64_t seed = 1;
  std::string store_path;     // empty: the store's usual place
  std::string settings_path;  // empty: none
  // The networks' own threads would make two runs of one seed log (and a
  // recording meet its ads) in a different order; a run that is to be
  // replayed hears them on the main thread unless the settings ask otherwise.
  bool ads_on_main_thread = true;
  std::string played_script;  // an input script or recording to play; empty: none
  bool keep_recording = false;
  // A person answers the full-screen ads and the consent form in this run
  // (a window played by hand): the recording keeps their answers.
  bool player_answers_ads = false;
  // An unknown --scene is told with the build list's names. (The page shows
  // its refusal as one line to the player, without them.)
  bool name_build_list = true;
};

// What a front end adds to the set-up, each at its place in the sequence.
class SessionSteps {
 public:
  virtual ~SessionSteps() = default;
  virtual void UnderSettingsFile(platform::Settings&) {}
  virtual void OverSettingsFile(platform::Settings&) {}
  virtual void AddDevices(platform::Engine&, const std::shared_ptr<const platform::SceneLibrary>&) {}
  virtual void AddPlayers(platform::Engine&) {}
  virtual void BeforeFirstScene(platform::Engine&) {}
};

class GameSession {
 public:
  // The engine is made and seeded here; `messages` gets the set-up's refusals.
  GameSession(SessionOptions options, std::ostream& messages);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets the game up to its first scene. Nothing when it can start; else the
  // exit code, its reason told.
  std::optional<int> SetUp(SessionSteps& steps);
  void LoadFirstScene();

  platform::Engine& engine() { return *engine_; }
  const platform::Engine& engine() const { return *engine_; }
  bool has_engine() const { return engine_ != nullptr; }
  const std::string& first_scene() const { return first_scene_; }
  platform::ads::AdScreen* ad_screen() const { return ad_screen_; }
  // Whether the front end answers the full-screen ads and the consent form
  // as the headless player does: not when a person answers them in this run,
  // nor when the played recording holds a person's answers.
  bool runner_answers_ads() const { return runner_answers_ads_; }

  // The end of the game. The recording goes to `path`: the reason it could
  // not be written, empty when it was. Whether a run given --store PATH
  // lost its progress (asked before the engine ends: the store goes with it).
  std::string SaveRecording(const std::string& path);
  bool ProgressLost() const;
  // The scenes torn down and the engine gone (what the game logs then still
  // belongs to the run).
  void EndEngine();

 private:
  std::optional<int> ReadSettings(SessionSteps& steps);
  std::optional<int> ReadSceneFiles();
  std::optional<int> FindFirstScene();
  void OpenAssetsAndStore();
  std::optional<int> ReadInputScript();
  void InstallScreen();
  void Refuse(const std::string& reason);

  SessionOptions options_;
  std::ostream& messages_;
  std::unique_ptr<platform::Engine> engine_;
  std::shared_ptr<const platform::SceneLibrary> scenes_;
  bool runner_answers_ads_ = true;
  std::string first_scene_;
  const platform::KeyValueStore* store_ = nullptr;  // the engine's
  platform::ads::AdScreen* ad_screen_ = nullptr;    // the engine's
};

}  // namespace farmapp
