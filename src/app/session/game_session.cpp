#include "app/session/game_session.h"

#include <algorithm>
#include <vector>

#include "app/cli/exit_codes.h"
#include "app/session/ad_front.h"
#include "app/session/button_keys.h"
#include "app/session/data_folders.h"
#include "app/session/kept_progress.h"
#include "app/session/recording_version.h"
#include "farm_version.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/store/run_store.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

// Short enough that std::stoul cannot overflow.
bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
}

// The scene to start in: a name of the build list, or an index into it.
std::optional<std::string> SceneAsked(const std::vector<std::string>& list, const std::string& asked) {
  if (asked.empty()) return list.front();
  if (std::find(list.begin(), list.end(), asked) != list.end()) return asked;
  const size_t index = IsWholeNumber(asked) ? std::stoul(asked) : list.size();
  if (index >= list.size()) return std::nullopt;
  return list[index];
}

}  // namespace

GameSession::GameSession(SessionOptions options, std::ostream& messages)
    : options_(std::move(options)), messages_(messages), engine_(std::make_unique<platform::Engine>()) {
  engine_->random().Seed(options_.seed);
}

GameSession::~GameSession() { EndEngine(); }

void GameSession::Refuse(const std::string& reason) { messages_ << options_.command << ": " << reason << "\n"; }

std::optional<int> GameSession::SetUp(SessionSteps& steps) {
  if (auto refused = ReadSettings(steps)) return refused;
  if (auto refused = ReadSceneFiles()) return refused;
  if (auto refused = FindFirstScene()) return refused;
  OpenAssetsAndStore();
  steps.AddDevices(*engine_, scenes_);
  if (auto refused = ReadInputScript()) return refused;
  steps.AddPlayers(*engine_);
  InstallScreen();
  steps.BeforeFirstScene(*engine_);
  return std::nullopt;
}

// Settings first: the store's place and the ad simulation read them.
std::optional<int> GameSession::ReadSettings(SessionSteps& steps) {
  platform::Settings& settings = engine_->Service<platform::Settings>();
  if (options_.ads_on_main_thread) settings.Set("ads.sim.primary.thread.init", std::string("main"));
  steps.UnderSettingsFile(settings);
  if (!options_.settings_path.empty()) {
    std::string error;
    if (!settings.LoadFile(options_.settings_path, &error)) {
      Refuse(error);
      return kExitBadArguments;
    }
  }
  steps.OverSettingsFile(settings);
  return std::nullopt;
}

std::optional<int> GameSession::ReadSceneFiles() {
  try {
    scenes_ = platform::InstallSceneFiles(*engine_, options_.scenes_dir);
  } catch (const platform::SceneLoadFailure& failure) {
    for (const auto& e : failure.errors()) messages_ << e.ToString() << "\n";
    Refuse("the scene files of " + options_.scenes_dir + " do not load");
    return kExitScenesDoNotLoad;
  }
  return std::nullopt;
}

std::optional<int> GameSession::FindFirstScene() {
  const std::vector<std::string>& list = scenes_->build_list();
  if (std::optional<std::string> first = SceneAsked(list, options_.scene)) {
    first_scene_ = *first;
    return std::nullopt;
  }
  std::string reason = "no scene \"" + options_.scene + "\" in the build list";
  if (options_.name_build_list) {
    std::string names;
    for (const auto& n : list) names += (names.empty() ? "" : ", ") + n;
    reason += " (" + names + ")";
  }
  Refuse(reason);
  return kExitBadArguments;
}

// Clips and saved progress where every front end of the same scenes finds them.
void GameSession::OpenAssetsAndStore() {
  platform::AudioClip::SetAssetsRoot(AssetsFolder(options_.scenes_dir, options_.assets_dir));
  store_ = &platform::store::ProvideForRun(*engine_, options_.store_path);
}

// Keys in a script or a recording mean what the settings bind them to.
std::optional<int> GameSession::ReadInputScript() {
  engine_->Service<platform::Input>().bindings().Load(engine_->Service<platform::Settings>());
  platform::InputScript& script = engine_->Service<platform::InputScript>();
  script.KeepRecording(options_.keep_recording);
  script.SetGameVersion(FARM_VERSION_STRING);
  if (!options_.played_script.empty()) {
    std::string error;
    if (!script.LoadFile(options_.played_script, &error)) {
      Refuse(error);
      return kExitBadArguments;
    }
    // Said once, and the recording plays on: most of it may still hold.
    if (const std::string warning = RecordingVersionWarning(script.recorded_with()); !warning.empty())
      platform::Log::Warning(warning);
  }
  // A replay of a person's answers passes them on to its own recording.
  const bool by_player = options_.player_answers_ads || script.played_file_has_ad_answers();
  script.SetAdsAnsweredByPlayer(by_player);
  runner_answers_ads_ = !by_player;
  return std::nullopt;
}

// The UI and what stands over it, made before the first scene so that its
// first frame already sees them. The networks' screen is made from the
// settings read above; the front end answers it unless a person does (a
// window played by hand, or a replay of one, whose recording holds the answers).
void GameSession::InstallScreen() {
  engine_->Service<platform::UISystem>();
  InstallButtonKeys(*engine_);
  ad_screen_ = &InstallAdScreen(*engine_);
  StampHeldInputWithAdClock(*engine_);
  // A recording made in the window has the game going to the background in it.
  TellAdsAppStateFromScript(*engine_);
}

void GameSession::LoadFirstScene() { engine_->LoadSceneNow(first_scene_); }

std::string GameSession::SaveRecording(const std::string& path) {
  std::string error;
  if (!engine_->Service<platform::InputScript>().SaveRecording(path, &error)) return error;
  return "";
}

bool GameSession::ProgressLost() const { return store_ && ProgressNotKept(options_.store_path, *store_); }

void GameSession::EndEngine() {
  store_ = nullptr;
  ad_screen_ = nullptr;
  engine_.reset();
}

}  // namespace farmapp
