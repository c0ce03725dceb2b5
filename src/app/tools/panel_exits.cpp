#include "app/tools/panel_exits.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "app/session/ad_front.h"
#include "app/session/button_keys.h"
#include "game/menu/main_menu_manager.h"
#include "platform/ads/ad_simulation.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

namespace fs = std::filesystem;
namespace ads = platform::ads;

constexpr float kFrame = 1.0f / 30.0f;
// The first scene may be a splash with an app-open ad before its menu.
constexpr double kFirstScreenWait = 15.0;
// After a press: the panel change, and the ad it may open, answered.
constexpr double kSettle = 0.5;
constexpr double kLongestAd = 15.0;
// Bounds on the search, far above the menu's handful of screens.
constexpr size_t kMostScreens = 64;
constexpr size_t kMostPresses = 8;

struct Screen {
  std::string scene;
  std::vector<std::string> buttons;  // the pressable buttons' paths, sorted
  std::string panel;                 // the panel of the topmost of them, for the report
  bool operator==(const Screen& o) const { return scene == o.scene && buttons == o.buttons; }
};

// The canvas's child that holds `object`: the panel it is shown on.
const platform::SceneObject* PanelOf(const platform::SceneObject& object) {
  const platform::SceneObject* o = &object;
  while (o->parent() && !o->parent()->GetComponent<platform::Canvas>()) o = o->parent();
  return o;
}

// One fresh run of the game from its first scene, the ads answered as a
// player answers them and nothing kept between runs.
class Play {
 public:
  explicit Play(const fs::path& scenes_dir) {
    ads::AdSimConfig config;
    config.SetAllThreads(ads::CallbackThread::Main);  // the same run every time
    ads::AdSimulation::Install(engine_, config);
    engine_.Service<platform::Input>();
    engine_.Service<platform::UISystem>();
    InstallButtonKeys(engine_);
    ad_screen_ = &InstallAdScreen(engine_);
    platform::InstallSceneFiles(engine_, scenes_dir);
    engine_.LoadSceneNow(engine_.BuildList().front());
  }

  bool ReachFirstScreen() {
    for (double t = 0.0; t < kFirstScreenWait; t += kFrame) {
      Frame();
      if (!AdOpen() && !Look().buttons.empty()) {
        Settle();
        return !Look().buttons.empty();
      }
    }
    return false;
  }

  void Press(const std::string& path) {
    engine_.Service<platform::UISystem>().PressButton(path);
    Settle();
  }

  // As a gamepad's back button, which reads as the back key does.
  void PressBack() {
    auto& input = engine_.Service<platform::Input>();
    input.SetDeviceAction(platform::Action::Back, 1.0f);
    Frame();
    input.SetDeviceAction(platform::Action::Back, 0.0f);
    Settle();
  }

  Screen Look() {
    Screen screen;
    screen.scene = engine_.ActiveScene().name();
    const std::vector<platform::Button*> pressable = engine_.Service<platform::UINavigation>().PressableButtons();
    const std::vector<platform::UIRect*>& order = engine_.Service<platform::UISystem>().DrawOrder();
    const platform::SceneObject* topmost = nullptr;
    for (const platform::UIRect* rect : order) {
      const auto* button = rect->sceneObject().GetComponent<platform::Button>();
      if (std::find(pressable.begin(), pressable.end(), button) != pressable.end()) topmost = &rect->sceneObject();
    }
    for (const platform::Button* b : pressable) screen.buttons.push_back(b->sceneObject().Path());
    std::sort(screen.buttons.begin(), screen.buttons.end());
    if (topmost) screen.panel = PanelOf(*topmost)->Path();
    return screen;
  }

 private:
  bool AdOpen() const {
    return ad_screen_->OpenFullScreenAd().has_value() || ad_screen_->OpenConsentForm().has_value();
  }
  void Frame() {
    AnswerAdScreen(*ad_screen_);
    engine_.Step(kFrame);
  }
  void Settle() {
    for (double t = 0.0; t < kSettle; t += kFrame) Frame();
    for (double t = 0.0; t < kLongestAd && AdOpen(); t += kFrame) Frame();
  }

  platform::Engine engine_;
  ads::AdScreen* ad_screen_ = nullptr;
};

std::optional<Screen> Replay(const fs::path& scenes_dir, const std::vector<std::string>& presses, bool then_back) {
  Play play(scenes_dir);
  if (!play.ReachFirstScreen()) return std::nullopt;
  for (const std::string& path : presses) play.Press(path);
  if (then_back) play.PressBack();
  return play.Look();
}

std::string ButtonNames(const Screen& screen) {
  std::string names;
  for (const std::string& path : screen.buttons) {
    names += (names.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
  }
  return names;
}

platform::SceneFileError Fault(const platform::SceneLibrary& library, const Screen& stuck, const Screen& back) {
  platform::SceneFileError error;
  error.file = library.SceneFileName(stuck.scene);
  error.subject_kind = "object";
  error.subject = stuck.panel;
  error.message = "the back key leaves this panel for \"" + back.panel + "\" but none of its buttons (" +
                  ButtonNames(stuck) + ") goes there: a player with a mouse or a finger cannot go back from it";
  return error;
}

// The search plays the game: its log lines are no part of the check's
// report, and the level it chooses is no choice of the player's.
class QuietGame {
 public:
  QuietGame() : echo_(platform::Log::Echo()), level_(game::MainMenuManager::Level_num) {
    platform::Log::SetEcho(false);
  }
  ~QuietGame() {
    platform::Log::SetEcho(echo_);
    game::MainMenuManager::Level_num = level_;
  }
  QuietGame(const QuietGame&) = delete;
  QuietGame& operator=(const QuietGame&) = delete;

 private:
  bool echo_;
  int level_;
};

}  // namespace

std::vector<platform::SceneFileError> CheckPanelExits(const fs::path& scenes_dir) {
  std::vector<platform::SceneFileError> faults;
  const auto library = platform::SceneLibrary::Open(scenes_dir);
  if (library->build_list().empty()) return faults;
  QuietGame quiet;
  struct Visit {
    std::vector<std::string> presses;
    Screen screen;
  };
  std::vector<Visit> visits;
  if (auto first = Replay(scenes_dir, {}, false)) visits.push_back({{}, *first});
  std::vector<Screen> seen;
  for (const Visit& v : visits) seen.push_back(v.screen);
  for (size_t i = 0; i < visits.size(); ++i) {
    const Visit visit = visits[i];  // a copy: the list grows below
    std::vector<Screen> pressed;
    for (const std::string& button : visit.screen.buttons) {
      std::vector<std::string> presses = visit.presses;
      presses.push_back(button);
      const std::optional<Screen> after = Replay(scenes_dir, presses, false);
      if (!after) continue;
      pressed.push_back(*after);
      // The search keeps to the scene it began in: a press that loads
      // another scene has left every panel of this one.
      const bool new_screen = std::find(seen.begin(), seen.end(), *after) == seen.end();
      if (new_screen && after->scene == visit.screen.scene && presses.size() < kMostPresses &&
          seen.size() < kMostScreens) {
        seen.push_back(*after);
        visits.push_back({presses, *after});
      }
    }
    const std::optional<Screen> back = Replay(scenes_dir, visit.presses, true);
    if (!back || *back == visit.screen) continue;  // the back key does nothing here
    if (std::find(pressed.begin(), pressed.end(), *back) == pressed.end()) {
      faults.push_back(Fault(*library, visit.screen, *back));
    }
  }
  return faults;
}

}  // namespace farmapp
