#include "game/menu/main_menu_manager.h"

#include "game/ads/ad_manager.h"
#include "game/menu/menu_settings.h"
#include "game/shared/saved_keys.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"

namespace game {

namespace {

using platform::At;
using platform::SceneDataError;

constexpr float kBannerDelay = 0.25f;       // lets the menu draw before the banners come
constexpr float kLoadingScreenTime = 6.0f;  // game seconds of loading screen before the scene change
constexpr int kFirstLevelOfSecondPanel = 12;
constexpr int kTractorTextureCount = 5;

// The first panel goes through the five tractor looks twice; levels 4 and 10
// are played with the harvester, whose body is not the tractor material.
constexpr int kFirstPanelTractorTexture[] = {0, 1, 2, 3, -1, 4, 0, 1, 2, 3, -1, 4};

// Run every time the menu is created: the keys a fresh installation lacks.
// Values already there are never overwritten.
struct FirstRunDefault {
  const char* key;
  int value;
};
constexpr FirstRunDefault kFirstRunDefaults[] = {
    {keys::kLevelsUnlocked, 0},
    {keys::kLevelsUnlocked1, kFirstLevelOfSecondPanel},
    {keys::kCO, 0},
};

// The return flags a finished level leaves, in the order the menu examines
// them, and the panel each opens.
struct ReturnFlag {
  const char* key;
  MainMenuManager::ObjectRef MainMenuManager::*panel;
};
constexpr ReturnFlag kReturnFlags[] = {
    {keys::kIsNext, &MainMenuManager::LevelPanel1},
    {keys::kIsNext1, &MainMenuManager::LevelPanel2},
    {keys::kIsNext2, &MainMenuManager::ModeSelection},
};

}  // namespace

// ---- creation and first frame -----------------------------------------------------

void MainMenuManager::Awake() {
  // The gameplay scene may have been left paused (its slowed-down scale).
  platform::Time::SetTimeScale(1.0f);
  if (!_instance) _instance = this;
  // Here rather than on the first frame: the level buttons decide their lock
  // on their own first frame and must already find the defaults.
  WriteFirstRunDefaults();
  input_ = &engine().Service<platform::Input>();
}

void MainMenuManager::WriteFirstRunDefaults() {
  for (const FirstRunDefault& d : kFirstRunDefaults) {
    if (!platform::store::HasKey(d.key)) platform::store::SetInt(d.key, d.value);
  }
  // Also when nothing was written: the defaults must survive a killed process.
  platform::store::Flush();
}

void MainMenuManager::Start() {
  OpenPanelOfReturnFlag();
  StartSequence(StartAds());
}

void MainMenuManager::OpenPanelOfReturnFlag() {
  for (const ReturnFlag& flag : kReturnFlags) {
    // Only exactly 1 counts; any other value opens nothing and stays.
    if (platform::store::GetInt(flag.key) != 1) continue;
    MainCanvas->SetActive(false);
    (this->*flag.panel)->SetActive(true);
    platform::store::SetInt(flag.key, 0);
    return;  // the flags after the first one set wait for a later start
  }
}

platform::Sequence MainMenuManager::StartAds() {
  co_await platform::Wait(kBannerDelay);
  // Without an ad service this ends here with one logged fault; the menu
  // itself goes on.
  ADManager& ads = ADManager::Instance();
  ads.ShowBannerTopLeftSmall();
  ads.ShowBannerTopRightSmall();
}

// ---- the back key ------------------------------------------------------------------

void MainMenuManager::Update() {
  if (input_ && input_->GetActionDown(platform::Action::Back)) BackPressOperation();
}

void MainMenuManager::BackPressOperation() {
  // The first rule that matches, in this order; "active" is the object's own flag.
  if (LevelPanel1->activeSelf() || LevelPanel2->activeSelf()) {
    LevelSelectioBack();
  } else if (MainCanvas->activeSelf() && !Quite->activeSelf()) {
    Quit();
  } else if (ModeSelection->activeSelf()) {
    ModeSelect();
  } else if (Quite->activeSelf()) {
    // Our choice: on a phone the back key closes a confirmation, so it
    // closes the quit question and shows the main screen again.
    CloseQuitConfirmation();
  } else if (SelectionPanal->activeSelf()) {
    SelectionBack();
  }
  // Otherwise (the loading screen) the back key does nothing.
}

void MainMenuManager::LevelSelectioBack() {
  LevelPanel1->SetActive(false);
  LevelPanel2->SetActive(false);
  ModeSelection->SetActive(true);
}

void MainMenuManager::SelectionBack() {
  // Back to the first panel, also for a level of the second one.
  LevelPanel1->SetActive(true);
  SelectionPanal->SetActive(false);
  for (ObjectRef& display : Sel) display->SetActive(false);
  City->SetActive(false);
}

void MainMenuManager::Quit() {
  MainCanvas->SetActive(false);
  Quite->SetActive(true);
}

void MainMenuManager::ModeSelect() {
  ModeSelection->SetActive(false);
  MainCanvas->SetActive(true);
}

// ---- the named menu buttons ---------------------------------------------------------

void MainMenuManager::MainMenuFunc(const std::string& btn_name) {
  struct Row {
    const char* name;
    void (MainMenuManager::*effect)();
  };
  // Compared exactly, case and all; a name that is not here does nothing.
  static constexpr Row kButtons[] = {
      {"Play", &MainMenuManager::OpenModeSelection},
      {"Sound", &MainMenuManager::StopMusic},
      {"SoundOff", &MainMenuManager::StartMusic},
      {"Rate", &MainMenuManager::OpenRatePage},
      {"Quit", &MainMenuManager::AskToQuit},
      {"Yes", &MainMenuManager::QuitGame},
      {"No", &MainMenuManager::CloseQuitConfirmation},
      {"Privacy", &MainMenuManager::OpenPrivacyPage},
      {"Back", &MainMenuManager::BackButton},
      {"F1", &MainMenuManager::OpenFirstLevelPanel},
      {"C1", &MainMenuManager::OpenSecondLevelPanel},
      {"Zanbo", &MainMenuManager::OpenZanboPage},
      {"Quillet", &MainMenuManager::OpenQuilletPage},
  };
  for (const Row& row : kButtons) {
    if (btn_name == row.name) {
      (this->*row.effect)();
      return;
    }
  }
}

void MainMenuManager::OpenModeSelection() {
  MainCanvas->SetActive(false);
  ModeSelection->SetActive(true);
}

// The sound buttons only start and stop the menu music; nothing is saved.
void MainMenuManager::StopMusic() {
  Sadss->Stop();
  S1->sceneObject().SetActive(false);
  S2->sceneObject().SetActive(true);
}

void MainMenuManager::StartMusic() {
  Sadss->Play();
  S2->sceneObject().SetActive(false);
  S1->sceneObject().SetActive(true);
}

void MainMenuManager::AskToQuit() {
  Quit();
  // The panels change first, so a missing ad service costs only the ad.
  ADManager::Instance().ShowOrbitInterstitial();
}

void MainMenuManager::QuitGame() { engine().Service<platform::App>().Quit(); }

void MainMenuManager::CloseQuitConfirmation() {
  Quite->SetActive(false);
  MainCanvas->SetActive(true);
}

void MainMenuManager::BackButton() {
  BackPressOperation();
  // Requested also when no back rule matched.
  ADManager::Instance().ShowOrbitInterstitial();
}

void MainMenuManager::OpenFirstLevelPanel() {
  LevelPanel1->SetActive(true);
  ModeSelection->SetActive(false);
}

void MainMenuManager::OpenSecondLevelPanel() {
  LevelPanel2->SetActive(true);
  ModeSelection->SetActive(false);
}

void MainMenuManager::OpenRatePage() { OpenWebAddress(CurrentMenuWebAddresses().rate); }
void MainMenuManager::OpenPrivacyPage() { OpenWebAddress(CurrentMenuWebAddresses().privacy); }
void MainMenuManager::OpenZanboPage() { OpenWebAddress(CurrentMenuWebAddresses().zanbo); }
void MainMenuManager::OpenQuilletPage() { OpenWebAddress(CurrentMenuWebAddresses().quillet); }

void MainMenuManager::OpenWebAddress(const std::string& url) {
  // The opener refuses anything but http and https itself, with a warning.
  engine().Service<platform::App>().OpenURL(url);
}

// ---- level choice and start -----------------------------------------------------------

int MainMenuManager::TractorTextureOfFirstPanel(int level) {
  if (level < 0 || level >= kFirstLevelOfSecondPanel) return -1;
  return kFirstPanelTractorTexture[level];
}

int MainMenuManager::TractorTextureOfSecondPanel(int level) {
  if (level < kFirstLevelOfSecondPanel || level > 23) return -1;
  return (level - kFirstLevelOfSecondPanel) % kTractorTextureCount;
}

bool MainMenuManager::HasCutScene(int level) { return level >= 0 && level < kLevelCount && RulesOf(level).cutscene; }

void MainMenuManager::Level(int level) { ChooseLevel(level, TractorTextureOfFirstPanel(level), LevelPanel1); }

void MainMenuManager::Level1(int level) { ChooseLevel(level, TractorTextureOfSecondPanel(level), LevelPanel2); }

// The argument is the level index itself, with no offset per panel.
void MainMenuManager::ChooseLevel(int level, int texture_entry, ObjectRef& level_panel) {
  Level_num = level;
  platform::store::SetInt(keys::kLevelsNo, Level_num);
  City->SetActive(true);
  SetTractorTexture(texture_entry);
  At(Sel, Level_num, "Sel")->SetActive(true);
  level_panel->SetActive(false);
  SelectionPanal->SetActive(true);
}

void MainMenuManager::SetTractorTexture(int texture_entry) {
  if (texture_entry < 0) return;  // this level leaves the tractor as it is
  if (!Tractorbody) throw SceneDataError("MainMenuManager.Tractorbody has no material");
  Tractorbody->mainTexture = At(TextureTractor, texture_entry, "TextureTractor");
}

void MainMenuManager::StartMission() {
  SelectionPanal->SetActive(false);
  City->SetActive(false);
  loading->SetActive(true);
  Invoke("LateInvoke", kLoadingScreenTime);
}

void MainMenuManager::LateInvoke() {
  CancelInvoke("LateInvoke");  // a second press of the start control must not load twice
  platform::LoadScene(HasCutScene(Level_num) ? "CutScene" : "SampleScene");
}

void MainMenuManager::Describe(platform::Fields<MainMenuManager>& f) {
  f.field("LevelPanel1", &MainMenuManager::LevelPanel1)
      .field("LevelPanel2", &MainMenuManager::LevelPanel2)
      .field("ModeSelection", &MainMenuManager::ModeSelection)
      .field("MainCanvas", &MainMenuManager::MainCanvas)
      .field("Quite", &MainMenuManager::Quite)
      .field("loading", &MainMenuManager::loading)
      .field("SelectionPanal", &MainMenuManager::SelectionPanal)
      .field("City", &MainMenuManager::City)
      .field("Sel", &MainMenuManager::Sel)
      .field("Sadss", &MainMenuManager::Sadss)
      .field("S1", &MainMenuManager::S1)
      .field("S2", &MainMenuManager::S2)
      .field("TextureTractor", &MainMenuManager::TextureTractor)
      .field("Tractorbody", &MainMenuManager::Tractorbody);
  f.call("MainMenuFunc", &MainMenuManager::MainMenuFunc)
      .call("Level", &MainMenuManager::Level)
      .call("Level1", &MainMenuManager::Level1)
      .call("StartMission", &MainMenuManager::StartMission)
      .call("LateInvoke", &MainMenuManager::LateInvoke);
}

FARM_REGISTER_TYPE(MainMenuManager);

}  // namespace game
