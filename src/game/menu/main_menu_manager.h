#pragma once
// The main menu: the one component of the menu scene. It drives the main
// screen, the quit confirmation, the mode selection, the two level panels,
// the chosen level's selection panel and the loading screen; writes the
// first-run defaults of the saved progress; opens the panel a finished level
// asked for; and at last loads the cutscene or the gameplay scene.
//
// The chosen level index lives here because every later scene reads it.

#include <memory>
#include <string>
#include <vector>

#include "game/shared/level_state.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace platform {
class Input;
}

namespace game {

class MainMenuManager : public platform::Component {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using ObjectRef = platform::Ref<platform::SceneObject>;

  // The level index chosen in the menu: 0 until the first choice, kept for
  // the whole run of the game (scene loads do not touch it).
  static inline int& Level_num = LevelState::Level_num;
  // The live menu component; each load of the menu scene registers its own.
  static inline Ref<MainMenuManager> _instance;

  // Scene fields, in declaration order.
  ObjectRef LevelPanel1;     // buttons for levels 0-11, each calling Level
  ObjectRef LevelPanel2;     // buttons for levels 12-23, each calling Level1
  ObjectRef ModeSelection;   // "F1" and "C1"
  ObjectRef MainCanvas;      // the main screen: "Play", "Quit", ...
  ObjectRef Quite;           // the quit confirmation: "Yes" and "No"
  ObjectRef loading;         // shown between the start control and the scene change
  ObjectRef SelectionPanal;  // the chosen level's panel, with the start control
  ObjectRef City;            // backdrop of the selection panel
  std::vector<ObjectRef> Sel;  // per level index, that level's selection display
  Ref<platform::AudioSource> Sadss;  // menu music
  Ref<platform::Button> S1;          // shown while the music plays; sends "Sound"
  Ref<platform::Button> S2;          // shown while it is stopped; sends "SoundOff"
  std::vector<std::shared_ptr<platform::Texture>> TextureTractor;
  std::shared_ptr<platform::Material> Tractorbody;

  // ---- operations the menu's controls are bound to ----
  // Every named menu button sends its name here.
  void MainMenuFunc(const std::string& btn_name);
  // A level button of the first panel (0-11) / the second panel (12-23).
  void Level(int level);
  void Level1(int level);
  // The selection panel's start control.
  void StartMission();
  // The scene change, scheduled by StartMission.
  void LateInvoke();

  // ---- the panel changes the back rules use ----
  void BackPressOperation();
  void LevelSelectioBack();
  void SelectionBack();
  void Quit();
  void ModeSelect();

  // The tractor texture entry a level choice shows, or -1 for none.
  static int TractorTextureOfFirstPanel(int level);
  static int TractorTextureOfSecondPanel(int level);
  // The levels that open with a phone-call cutscene.
  static bool HasCutScene(int level);

  void Awake() override;
  void Start() override;
  static void Describe(platform::Fields<MainMenuManager>& f);

 private:
  void Update() override;

  void WriteFirstRunDefaults();
  void OpenPanelOfReturnFlag();
  platform::Sequence StartAds();
  void ChooseLevel(int level, int texture_entry, ObjectRef& level_panel);
  void SetTractorTexture(int texture_entry);

  // The effects of the named menu buttons.
  void OpenModeSelection();
  void StopMusic();
  void StartMusic();
  void OpenRatePage();
  void AskToQuit();
  void QuitGame();
  void CloseQuitConfirmation();
  void OpenPrivacyPage();
  void BackButton();
  void OpenFirstLevelPanel();
  void OpenSecondLevelPanel();
  void OpenZanboPage();
  void OpenQuilletPage();
  void OpenWebAddress(const std::string& url);

  const platform::Input* input_ = nullptr;
};

}  // namespace game
