// A short menu scene file: the menu's fields read by the scene loader and
// its buttons bound by name with their fixed arguments, as the real menu
// scene binds them.

#include <gtest/gtest.h>

#include "game/menu/level_unlock.h"
#include "game/menu/main_menu_manager.h"
#include "game/shared/saved_keys.h"
#include "platform/render/render.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::MainMenuManager;

constexpr const char* kMenu = R"({
  "objects": [
    {"name": "Music", "components": [{"type": "AudioSource"}]},
    {"name": "MainCanvas", "children": [
      {"name": "Play", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "MainMenuFunc", "arg": "Play"}]}]},
      {"name": "S1", "components": [{"type": "Button"}]},
      {"name": "S2", "active": false, "components": [{"type": "Button"}]}
    ]},
    {"name": "Quite", "active": false},
    {"name": "ModeSelection", "active": false, "children": [
      {"name": "F1", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "MainMenuFunc", "arg": "F1"}]}]}
    ]},
    {"name": "LevelPanel1", "active": false, "children": [
      {"name": "0", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "Level", "arg": 0}]}, {"type": "LevelUnlock1"}]},
      {"name": "3", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "Level", "arg": 3}]}, {"type": "LevelUnlock1"}]}
    ]},
    {"name": "LevelPanel2", "active": false, "children": [
      {"name": "12", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "Level1", "arg": 12}]},
        {"type": "LevelUnlock", "Locked": "Lock"}]}
    ]},
    {"name": "SelectionPanal", "active": false, "children": [
      {"name": "Start", "components": [{"type": "Button", "onClick": [
        {"target": "Menu#MainMenuManager", "call": "StartMission"}]}]}
    ]},
    {"name": "City", "active": false},
    {"name": "loading", "active": false},
    {"name": "Sel", "children": [
      {"name": "S0", "active": false}, {"name": "S1", "active": false}, {"name": "S2", "active": false},
      {"name": "S3", "active": false}
    ]},
    {"name": "Menu", "components": [{"type": "MainMenuManager",
      "LevelPanel1": "LevelPanel1", "LevelPanel2": "LevelPanel2", "ModeSelection": "ModeSelection",
      "MainCanvas": "MainCanvas", "Quite": "Quite", "loading": "loading",
      "SelectionPanal": "SelectionPanal", "City": "City", "Sel": ["Sel/*"],
      "Sadss": "Music#AudioSource", "S1": "MainCanvas/S1#Button", "S2": "MainCanvas/S2#Button",
      "TextureTractor": ["Red", "Green", "Blue", "Yellow", "Orange"], "Tractorbody": "Body"}]}
  ]
})";

// Holds the five tractor textures and the "Lock" texture that LevelUnlock's Locked field names.
// Body gets no texture here, so one found on it later was put there during the test.
platform::AssetTable Assets() {
  platform::AssetTable table;
  for (const char* name : {"Red", "Green", "Blue", "Yellow", "Orange", "Lock"}) {
    auto t = std::make_shared<platform::Texture>();
    t->name = name;
    table.Add(t);
  }
  auto body = std::make_shared<platform::Material>();
  body->name = "Body";
  table.Add(body);
  return table;
}

// Follows one choice, level 3, from its button's fixed argument to the static level number, the
// store, the selection display and the tractor's texture.
TEST(MenuSceneFile, ButtonsReachTheMenuWithTheirNamesAndLevelIndices) {
  farmtest::TestWorld world;
  platform::Engine& engine = world.engine;
  auto store = std::make_shared<platform::MemoryStore>();
  // Set before the scene is built, so the lock components find it when they decide; with 3 stored,
  // button "3" is expected to be pressable.
  store->SetInt(game::keys::kLevelsUnlocked, 3);
  engine.Provide<platform::KeyValueStore>(store);
  // The level number is static and outlives a single test's engine, so a value left by another
  // test is cleared.
  MainMenuManager::Level_num = 0;
  const platform::AssetTable assets = Assets();
  platform::SceneValue document = platform::ParseSceneJson(kMenu, "menu.scene.json");
  engine.BeginBatch();
  // The argument is evaluated before EndBatch is entered, so the whole scene is created while the
  // batch is still open.
  engine.EndBatch(platform::BuildSceneOrThrow(engine, document, "menu.scene.json", assets));
  world.Step();

  auto& ui = engine.Service<platform::UISystem>();
  ASSERT_TRUE(ui.PressButton("MainCanvas/Play"));
  ASSERT_TRUE(ui.PressButton("ModeSelection/F1"));
  world.Step();  // the level buttons decide on their first frame
  EXPECT_TRUE(engine.FindByPath("LevelPanel1/3")->GetComponent<platform::Button>()->interactable);
  ASSERT_TRUE(ui.PressButton("LevelPanel1/3"));
  EXPECT_EQ(MainMenuManager::Level_num, 3);
  EXPECT_EQ(store->GetInt(game::keys::kLevelsNo), 3);
  // Sel was filled with S0 to S3 in order, so index 3 is the last display.
  EXPECT_TRUE(engine.FindByPath("Sel/S3")->activeSelf());
  // The table shares ownership of the material, which lets the test see the texture change through
  // it.
  auto body = std::dynamic_pointer_cast<platform::Material>(assets.Find("Body"));
  ASSERT_TRUE(body && body->mainTexture);
  // Index 3 of Red, Green, Blue, Yellow, Orange.
  EXPECT_EQ(body->mainTexture->name, "Yellow");

  ASSERT_TRUE(ui.PressButton("SelectionPanal/Start"));
  EXPECT_TRUE(engine.FindByPath("loading")->activeSelf());
  // Checked last so that it covers the loading as well as the presses.
  EXPECT_TRUE(world.log.Texts(platform::LogLevel::Warning).empty());
}

}  // namespace
