#pragma once
// A small menu scene built in code, loaded through the engine's scene
// builder as the real menu is: the panels (all hidden but the main screen),
// the 24 selection displays, the music with its two sound buttons, five
// tractor textures and the tractor material, and optionally the 24 level
// buttons with their lock components. The store is an in-memory one the test
// can fill before the menu opens; an ad service can be placed first.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/ads/ad_manager.h"
#include "game/menu/level_unlock.h"
#include "game/menu/main_menu_manager.h"
#include "game/shared/saved_keys.h"
#include "platform/ads/ad_simulation.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace menutest {

using game::MainMenuManager;
using platform::SceneObject;
using Strings = std::vector<std::string>;

// The menu's screens, in the order Showing() lists them.
inline const Strings kScreens = {"MainCanvas",  "Quite",          "ModeSelection", "LevelPanel1",
                                 "LevelPanel2", "SelectionPanal", "City",          "loading"};

class MenuWorld : public farmtest::EngineFixture {
 protected:
  std::shared_ptr<platform::MemoryStore> store = std::make_shared<platform::MemoryStore>();
  std::vector<std::shared_ptr<platform::Texture>> bodies;  // "Body0".."Body4"
  std::shared_ptr<platform::Texture> original_body = NamedTexture("Original");
  std::shared_ptr<platform::Material> tractor_body = std::make_shared<platform::Material>();
  int sel_count = 24;
  bool with_level_buttons = false;
  MainMenuManager* menu = nullptr;

  void SetUp() override {
    MainMenuManager::Level_num = 0;
    for (int i = 0; i < 5; ++i) bodies.push_back(NamedTexture("Body" + std::to_string(i)));
    tractor_body->name = "TractorBody";
    tractor_body->mainTexture = original_body;
    engine.Provide<platform::KeyValueStore>(store);
    engine.SetBuildList({"Menu", "CutScene", "SampleScene"});
    engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
      if (name == "Menu") BuildMenu(e);
    });
  }

  // Loads the menu scene; Awake has run, the first frame has not.
  MainMenuManager& OpenMenu() {
    engine.LoadSceneNow("Menu");
    menu = engine.Find("MainMenuManager")->GetComponent<MainMenuManager>();
    return *menu;
  }
  // ...and runs its first frame.
  MainMenuManager& OpenMenuAndStep() {
    OpenMenu();
    Step();
    return *menu;
  }

  SceneObject& Object(const std::string& path) {
    SceneObject* o = engine.FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool Active(const std::string& path) { return Object(path).activeSelf(); }

  // The screens whose own flag is on, in kScreens order, space separated.
  std::string Showing() {
    std::string out;
    for (const std::string& s : kScreens) {
      if (!Active(s)) continue;
      if (!out.empty()) out += ' ';
      out += s;
    }
    return out;
  }
  void SetShowing(const std::string& screens) {
    std::istringstream words(screens);
    Strings on;
    for (std::string w; words >> w;) on.push_back(w);
    for (const std::string& s : kScreens) Object(s).SetActive(std::find(on.begin(), on.end(), s) != on.end());
  }
  // The selection displays that are shown, by index.
  std::vector<int> ShownSel() {
    std::vector<int> out;
    for (int i = 0; i < sel_count; ++i) {
      if (Active("Sel/Sel" + std::to_string(i))) out.push_back(i);
    }
    return out;
  }

  void PressBack() {
    engine.Service<platform::Input>().PressKey(platform::Key::Escape);
    Step();
  }
  // A menu button's press: its call runs inside the engine's callback
  // boundary, as a button's would.
  void Send(const std::string& name) {
    engine.Guard(*menu, "MainMenuFunc", [&] { menu->MainMenuFunc(name); });
  }
  template <class F>
  void Guarded(F&& call) {
    engine.Guard(*menu, "operation", std::forward<F>(call));
  }

  // ---- the ad service, placed before the menu opens ----
  platform::ads::AdSimulation* sim = nullptr;
  game::ADManager* ads = nullptr;
  game::ADManager& PlaceAdService() {
    platform::ads::AdSimConfig c;
    c.SetAllThreads(platform::ads::CallbackThread::Main);
    sim = &platform::ads::AdSimulation::Install(engine, c);
    ads = &Spawn<game::ADManager>("ADManager");
    ads->bannerTopLeftSmallAU = "top-left-small";
    ads->bannerTopRightSmallAU = "top-right-small";
    for (int frames = 0; !ads->bannerTopRightSmall && frames < 2000; ++frames) Step();
    EXPECT_TRUE(ads->bannerTopRightSmall) << "the ad service made no banner slots";
    return *ads;
  }
  Strings AdCalls(const std::string& prefix) const {
    Strings out;
    for (const std::string& c : sim->Calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }

  static std::shared_ptr<platform::Texture> NamedTexture(const std::string& name) {
    auto t = std::make_shared<platform::Texture>();
    t->name = name;
    return t;
  }

 private:
  static SceneObject& Hidden(platform::Engine& e, const std::string& name) {
    SceneObject& o = e.CreateObject(name);
    o.SetActive(false);
    return o;
  }

  template <class Lock>
  static void AddLevelButtons(platform::Engine& e, SceneObject& panel, int first, int last) {
    for (int i = first; i <= last; ++i) {
      SceneObject& b = e.CreateChild(panel, std::to_string(i));
      b.AddComponent<platform::Button>();
      b.AddComponent<Lock>();
    }
  }

  void BuildMenu(platform::Engine& e) {
    SceneObject& canvas = e.CreateObject("MainCanvas");
    SceneObject& s1 = e.CreateChild(canvas, "S1");
    SceneObject& s2 = e.CreateChild(canvas, "S2");
    s2.SetActive(false);
    SceneObject& quite = Hidden(e, "Quite");
    SceneObject& modes = Hidden(e, "ModeSelection");
    SceneObject& panel1 = Hidden(e, "LevelPanel1");
    SceneObject& panel2 = Hidden(e, "LevelPanel2");
    if (with_level_buttons) {
      AddLevelButtons<game::LevelUnlock1>(e, panel1, 0, 11);
      AddLevelButtons<game::LevelUnlock>(e, panel2, 12, 23);
    }
    SceneObject& selection = Hidden(e, "SelectionPanal");
    SceneObject& city = Hidden(e, "City");
    SceneObject& loading = Hidden(e, "loading");
    SceneObject& sel_root = e.CreateObject("Sel");
    SceneObject& music = e.CreateObject("Music");
    auto& source = music.AddComponent<platform::AudioSource>();

    auto& m = e.CreateObject("MainMenuManager").AddComponent<MainMenuManager>();
    m.MainCanvas = canvas;
    m.Quite = quite;
    m.ModeSelection = modes;
    m.LevelPanel1 = panel1;
    m.LevelPanel2 = panel2;
    m.SelectionPanal = selection;
    m.City = city;
    m.loading = loading;
    for (int i = 0; i < sel_count; ++i) {
      SceneObject& display = e.CreateChild(sel_root, "Sel" + std::to_string(i));
      display.SetActive(false);
      m.Sel.emplace_back(display);
    }
    m.Sadss = source;
    m.S1 = s1.AddComponent<platform::Button>();
    m.S2 = s2.AddComponent<platform::Button>();
    m.TextureTractor = bodies;
    m.Tractorbody = tractor_body;
  }
};

}  // namespace menutest
