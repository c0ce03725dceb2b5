#pragma once
// A small field-work world for the tool tests: a level director (kept
// inactive, so its own level setup stays out of these tests) with the
// slider, music, sound root and outcome panels its completion uses, and
// field pieces laid out as the level setup leaves them.

#include <memory>
#include <string>
#include <vector>

#include "game/fieldwork/field_tools.h"
#include "game/level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace fieldtest {

using platform::SceneObject;

enum class Tool { Plough, Seed, Water, Harvest };

inline const char* ToolName(Tool tool) {
  switch (tool) {
    case Tool::Plough: return "frontPlough";
    case Tool::Seed: return "SeedPloughing";
    case Tool::Water: return "Watering";
    case Tool::Harvest: return "harvest";
  }
  return "?";
}

// Children of a piece, by the look they stand for.
enum Look { kTile = 0, kSeeded = 1, kStanding = 2, kCut = 3 };

class FieldScene : public farmtest::EngineFixture {
 public:
  game::GameManager* director = nullptr;
  platform::Slider* slider = nullptr;
  platform::AudioSource* music = nullptr;
  std::shared_ptr<platform::Material> start_soil = std::make_shared<platform::Material>();
  std::shared_ptr<platform::Material> worked_soil = std::make_shared<platform::Material>();

  void SetUp() override {
    SceneObject& holder = engine.CreateObject("GameManager");
    holder.SetActive(false);
    director = &holder.AddComponent<game::GameManager>();
    game::GameManager::instance = director;
    slider = &Spawn<platform::Slider>("FieldSlider");
    slider->maxValue = 287.0f;
    director->FieldSlider = slider;
    music = &Spawn<platform::AudioSource>("BgSound");
    director->BgSound = music;
    director->TS = &engine.CreateObject("All Audio Sources");
    director->LevelCompPanal = &Panel("LevelCompPanal");
    director->LevelFailedPanal = &Panel("LevelFailedPanal");
    start_soil->name = "soil";
    worked_soil->name = "worked";
  }

  SceneObject& Panel(const std::string& name) {
    SceneObject& panel = engine.CreateObject(name);
    panel.SetActive(false);
    return panel;
  }

  // A piece as the level setup leaves it: its soil, its live tile, and its
  // three looks off (the seeded look on when `seeded`, the crop when `standing`).
  SceneObject& MakePiece(SceneObject& parent, const std::string& name, bool seeded = false, bool standing = false) {
    SceneObject& piece = engine.CreateChild(parent, name);
    piece.AddComponent<platform::MeshRenderer>().material = start_soil;
    SceneObject& tile = engine.CreateChild(piece, "Tile");
    tile.SetTag("Field");
    tile.AddComponent<platform::BoxCollider>().SetTrigger(true);
    engine.CreateChild(piece, "Seeded").SetActive(seeded);
    engine.CreateChild(piece, "Standing").SetActive(standing);
    engine.CreateChild(piece, "Cut").SetActive(false);
    return piece;
  }

  // Fills the director's Field (or Field1) with `count` pieces.
  std::vector<SceneObject*> MakeField(bool second_array, int count, bool seeded = false, bool standing = false) {
    SceneObject& root = engine.CreateObject(second_array ? "Field1" : "Field");
    auto& array = second_array ? director->Field1 : director->Field;
    std::vector<SceneObject*> pieces;
    for (int i = 0; i < count; ++i) {
      SceneObject& piece = MakePiece(root, "Piece" + std::to_string(i), seeded, standing);
      array.emplace_back(&piece);
      pieces.push_back(&piece);
    }
    return pieces;
  }

  game::FieldTool& AddTool(Tool tool) {
    SceneObject& holder = engine.CreateObject(ToolName(tool));
    holder.SetTag("Player");
    holder.AddComponent<platform::BoxCollider>();
    game::FieldTool* added = nullptr;
    switch (tool) {
      case Tool::Plough: added = &holder.AddComponent<game::frontPlough>(); break;
      case Tool::Seed: added = &holder.AddComponent<game::SeedPloughing>(); break;
      case Tool::Water: added = &holder.AddComponent<game::Watering>(); break;
      case Tool::Harvest: added = &holder.AddComponent<game::harvest>(); break;
    }
    if (tool != Tool::Seed) added->M1 = worked_soil;
    return *added;
  }

  // The tool's collider enters `touched`, delivered as the engine delivers a
  // contact: a fault is logged at the callback boundary.
  void Touch(game::FieldTool& tool, SceneObject& touched) {
    platform::Collider* collider = touched.GetComponent<platform::Collider>();
    ASSERT_NE(collider, nullptr) << touched.Path();
    engine.Guard(tool, "OnTriggerEnter", [&] { tool.OnTriggerEnter(*collider); });
  }
  void TouchTile(game::FieldTool& tool, SceneObject& piece) { Touch(tool, piece.child(kTile)); }

  // Each completion stops the music once; the recording audio backend counts them.
  int CompletionCalls() {
    int stops = 0;
    for (const auto& event : engine.Service<platform::AudioBackend>().events()) {
      if (event.kind == platform::AudioEvent::Kind::Stop && event.source == music->sceneObject().Path()) ++stops;
    }
    return stops;
  }

  static bool IsOn(const SceneObject& piece, Look look) { return piece.child(look).activeSelf(); }
  static bool TileLive(const SceneObject& piece) {
    return piece.child(kTile).GetComponent<platform::BoxCollider>()->enabled();
  }
  std::shared_ptr<platform::Material> SoilOf(const SceneObject& piece) const {
    return piece.GetComponent<platform::MeshRenderer>()->material;
  }
};

}  // namespace fieldtest
