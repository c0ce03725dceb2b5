// A short scene file: the director's fields and its buttons bound by name,
// read by the scene loader as the gameplay scene is.

#include <gtest/gtest.h>

#include "game/audio/audio_manager_bg.h"
#include "game/level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using game::GameManager;

// A reference names an object, then its component after the hash; children are reached with a
// slash. The buttons refer to GameManager although it is listed last, so binding cannot depend on
// the order of the objects.
constexpr const char* kSnippet = R"({
  "objects": [
    {"name": "Environment", "active": false},
    {"name": "All Audio Sources"},
    {"name": "Music", "components": [{"type": "AudioSource"}]},
    {"name": "Speaker", "components": [{"type": "AudioSource"}]},
    {"name": "AudioManager", "components": [
      {"type": "AudioManagerBG", "audiosource": "Speaker#AudioSource"}]},
    {"name": "Canvas", "children": [
      {"name": "LevelPausePanal", "active": false, "children": [
        {"name": "Resume", "components": [{"type": "Button", "onClick": [
          {"target": "GameManager#GameManager", "call": "GamePlayUIFunc", "arg": "Resume"}]}]}
      ]},
      {"name": "Pause", "components": [{"type": "Button", "onClick": [
        {"target": "GameManager#GameManager", "call": "GamePlayUIFunc", "arg": "Pause"}]}]}
    ]},
    {"name": "GameManager", "components": [{"type": "GameManager",
      "env": "Environment",
      "LevelPausePanal": "Canvas/LevelPausePanal",
      "TS": "All Audio Sources",
      "BgSound": "Music#AudioSource",
      "m_startingMinutes": 2,
      "m_seconds": 15}]}
  ]
})";

TEST(SceneBinding, ButtonsOfASceneFileReachTheDirectorByName) {
  farmtest::TestWorld world;
  platform::Engine& engine = world.engine;
  platform::SceneValue document = platform::ParseSceneJson(kSnippet, "snippet.scene.json");
  // Loading inside a batch lets every reference be bound before the director wakes, as the
  // instance and environment checks below require.
  engine.BeginBatch();
  std::vector<platform::SceneObject*> roots =
      platform::BuildSceneOrThrow(engine, document, "snippet.scene.json", platform::AssetTable{});
  engine.EndBatch(roots);

  GameManager& gm = *engine.Find("GameManager")->GetComponent<GameManager>();
  EXPECT_EQ(GameManager::instance.TryGet(), &gm);
  // The file marks this object inactive and Find skips inactive ones, so finding it proves the
  // director switched it on.
  EXPECT_TRUE(engine.Find("Environment"));
  // 2 starting minutes and 15 seconds give 2 * 60 + 15 = 135.
  EXPECT_EQ(gm.GetInitialTime(), 135.0f);
  auto& ui = engine.Service<platform::UISystem>();
  ASSERT_TRUE(ui.PressButton("Canvas/Pause"));
  platform::SceneObject& panel = *engine.FindByPath("Canvas/LevelPausePanal");
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(engine.Find("All Audio Sources"));  // inactive objects are not found by name
  // Pausing slows time to a thousandth; it does not stop it at zero.
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0.001f);

  ASSERT_TRUE(ui.PressButton("Canvas/LevelPausePanal/Resume"));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  // Kept as a reference, so the later check after OnResume sees the event added by that call.
  const auto& events = engine.Service<platform::AudioBackend>().events();
  // Needed before back(), which must not be called on an empty list.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, platform::AudioEvent::Kind::Play);
  // Resuming ends by starting the scene's music, so its play event is the newest one at this
  // point.
  EXPECT_EQ(events.back().source, "Music");

  // The audio manager plays the source the scene named, not one of its own.
  game::AudioManagerBG& audio = *engine.Find("AudioManager")->GetComponent<game::AudioManagerBG>();
  // Called directly, with no button involved, to see which source the manager itself uses.
  audio.OnResume();
  EXPECT_EQ(events.back().source, "Speaker");
  EXPECT_TRUE(world.log.Texts(platform::LogLevel::Error).empty());
}

}  // namespace
