// The flicker panel's caption says what the black hides, read from the
// game's state when the panel opens; the failed panel says "Time's up" when
// the countdown ran out and "Into the water" when the level failed before.

#include <gtest/gtest.h>

#include "game/level/game_manager.h"
#include "game/level/panel_captions.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using platform::SceneObject;

class PanelCaptions : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    // The director's object stays inactive: only its fields are read.
    SceneObject& director = engine.CreateObject("GameManager");
    director.SetActive(false);
    gm = &director.AddComponent<game::GameManager>();
    gm->Player = &engine.CreateObject("Player");
    SceneObject& tractor = engine.CreateObject("Tractor");
    body = &tractor.AddComponent<platform::Rigidbody>();
    gm->Vehicale = {&tractor};
    gm->vheno = 0;
    game::GameManager::instance = gm;
  }
  // A panel, inactive as in the scene, with a caption label and `Caption` on it.
  template <class Caption>
  std::pair<SceneObject*, platform::Text*> Panel(const char* name) {
    SceneObject& panel = engine.CreateObject(name);
    panel.SetActive(false);
    platform::Text& text = engine.CreateChild(panel, "Caption").AddComponent<platform::Text>();
    panel.AddComponent<Caption>().caption = &text;
    return {&panel, &text};
  }
  game::GameManager* gm = nullptr;
  platform::Rigidbody* body = nullptr;
};

TEST_F(PanelCaptions, TheFlickerSaysWhatItHides) {
  auto [panel, caption] = Panel<game::FlickerCaption>("FlickerPanal");
  struct Case {
    const char* what;
    bool on_foot;
    platform::RigidbodyConstraints vehicle;
    const char* says;
  } cases[] = {
      {"the walk into the tractor", true, platform::RigidbodyConstraints::None, "Getting into the tractor\u2026"},
      {"the gate holds the vehicle for the officer", false, platform::RigidbodyConstraints::FreezeAll,
       "Inspection\u2026"},
      {"a pick-up puts the tool on", false, platform::RigidbodyConstraints::None, "Loading the tool\u2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gm->Player->SetActive(c.on_foot);
    body->SetConstraints(c.vehicle);
    panel->SetActive(true);
    EXPECT_EQ(caption->text, c.says);
    panel->SetActive(false);
  }
}

TEST_F(PanelCaptions, TheFailedPanelSaysWhetherTheCountdownRanOutOrTheVehicleWentIntoTheWater) {
  auto [panel, caption] = Panel<game::FailedCaption>("LevelFailedPanal");
  gm->m_leftTime = 42.0f;  // into the water with time left
  panel->SetActive(true);
  EXPECT_EQ(caption->text, "Into the water");
  panel->SetActive(false);
  gm->m_leftTime = 0.0f;
  panel->SetActive(true);
  EXPECT_EQ(caption->text, "Time's up");
}

}  // namespace
