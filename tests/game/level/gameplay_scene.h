/*
 * Builds a level for the tests and hands back pointers to its parts, so that a test can drive the
 * director and then look at what it switched. BuildGameplayScene creates the objects, records them
 * in a GameplayScene and wires the same objects into the director's fields, with SceneShape
 * deciding the array sizes. Call ResetProcessWideState first, then write any stored values, then
 * build and step one frame. The static vehicle-event pointers are set by the build itself, so the
 * latest scene built is the one they refer to.
 */
#pragma once
// A small gameplay scene built in code: the level director with every field
// it reads, a few field pieces, two vehicles, start points, panels, the music
// source and the instruction voice. Built inside a batch, as a scene load
// does, so Awake runs once every field is set.
//
//   GameplayScene scene = BuildGameplayScene(engine, SceneShape{});
//   world.Step();  // the director's first frame: the level setup

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/audio_manager_bg.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"

namespace leveltest {

using platform::SceneObject;

// What the scene holds; shrink an array to produce a fault on demand.
struct SceneShape {
  // Level numbers index this array, so the default covers levels 0 to 23.
  int levels = 24;
  int vehicles = 2;
  int field_pieces = 3;
  int field1_pieces = 3;
  int piece_children = 4;  // tile, seeded, crop, harvested
  bool piece_renderer = true;
  int tex = 12;
  int instruc = 24;
  int vheno = 0;  // the scene's own value
  bool player_start_point = true;
};

// Holds plain pointers to objects that the engine owns. They are good only while that scene stays
// loaded; only the clips and materials are shared and kept alive from here.
struct GameplayScene {
  game::GameManager* gm = nullptr;
  game::AudioManagerBG* audio = nullptr;
  game::CheckPoint* vehicle_events = nullptr;
  platform::AudioSource* music = nullptr;
  platform::AudioSource* voice = nullptr;
  platform::Text* timer = nullptr;
  platform::Text* inst = nullptr;
  platform::Slider* slider = nullptr;
  SceneObject* env = nullptr;
  SceneObject* player = nullptr;
  SceneObject* all_audio = nullptr;
  SceneObject* start_point = nullptr;
  SceneObject* player_start_point = nullptr;
  SceneObject* complete_panel = nullptr;
  SceneObject* failed_panel = nullptr;
  SceneObject* pause_panel = nullptr;
  SceneObject* instruction_panel = nullptr;
  SceneObject* kart_cam = nullptr;
  SceneObject* thps_cam = nullptr;
  SceneObject* bg_canvas = nullptr;
  SceneObject* trolly_corn = nullptr;
  SceneObject* trolly_pum = nullptr;
  std::vector<SceneObject*> levels, vehicles, field, field1;
  std::vector<SceneObject*> tractor_items;  // the vehicle-event component's Tractoritems
  std::vector<SceneObject*> loads;          // its item .. item4
  std::vector<std::shared_ptr<platform::Material>> tex;
  std::shared_ptr<platform::AudioClip> l1, l2, scene_music, instruction, chime;
};

// The default of ten minutes keeps music from running out during a test that steps through a few
// seconds.
inline std::shared_ptr<platform::AudioClip> Clip(const std::string& name, float length = 600.0f) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  clip->length = length;
  return clip;
}

// Returns the object it was given, so that creating, switching off and storing fit into one
// expression.
inline SceneObject& Inactive(SceneObject& object) {
  object.SetActive(false);
  return object;
}

inline std::vector<SceneObject*> FieldPieces(platform::Engine& engine, const char* name, int count,
                                             const SceneShape& shape) {
  std::vector<SceneObject*> pieces;
  SceneObject& root = engine.CreateObject(name);
  static const char* kLooks[] = {"Tile", "Seeded", "Crop", "Harvested"};
  for (int i = 0; i < count; ++i) {
    SceneObject& piece = engine.CreateChild(root, std::string(name) + "_" + std::to_string(i));
    if (shape.piece_renderer) piece.AddComponent<platform::MeshRenderer>();
    // All looks start switched off, so one that is active later was turned on by the code under
    // test. With more than four children the names repeat: child 4 is "Tile" again.
    for (int c = 0; c < shape.piece_children; ++c) Inactive(engine.CreateChild(piece, kLooks[c % 4]));
    pieces.push_back(&piece);
  }
  return pieces;
}

inline GameplayScene BuildGameplayScene(platform::Engine& engine, const SceneShape& shape = {}) {
  using platform::Ref;
  GameplayScene s;
  engine.BeginBatch();

  s.env = &Inactive(engine.CreateObject("Environment"));

  SceneObject& levels = engine.CreateObject("Levels");
  for (int i = 0; i < shape.levels; ++i)
    s.levels.push_back(&Inactive(engine.CreateChild(levels, "L" + std::to_string(i))));

  SceneObject& vehicles = engine.CreateObject("Vehicles");
  for (int i = 0; i < shape.vehicles; ++i) {
    s.vehicles.push_back(&Inactive(engine.CreateChild(vehicles, i == 1 ? "Harvester" : "Vehicle" + std::to_string(i))));
  }
  // The vehicle-event component sits on an object of its own that never
  // starts, so these tests see only what the level director switches.
  SceneObject& events = Inactive(engine.CreateObject("VehicleEvents"));
  s.vehicle_events = &events.AddComponent<game::CheckPoint>();
  for (int i = 0; i < 8; ++i) {
    s.tractor_items.push_back(&Inactive(engine.CreateChild(events, "Tractoritem" + std::to_string(i))));
    // The same object goes into both lists at the same index, so tractor_items[i] in a test is
    // Tractoritems[i] of the component.
    s.vehicle_events->Tractoritems.emplace_back(s.tractor_items.back());
  }
  for (int i = 0; i < 5; ++i) s.loads.push_back(&Inactive(engine.CreateChild(events, "item" + std::to_string(i))));
  s.vehicle_events->item = s.loads[0];
  s.vehicle_events->item1 = s.loads[1];
  s.vehicle_events->item2 = s.loads[2];
  s.vehicle_events->item3 = s.loads[3];
  s.vehicle_events->item4 = s.loads[4];
  // Set by hand because the component's object stays inactive and can't be relied on to register
  // itself.
  game::CheckPoint::inst = s.vehicle_events;
  game::CarriedLoads::onVehicle = s.vehicle_events;

  s.field = FieldPieces(engine, "Field", shape.field_pieces, shape);
  s.field1 = FieldPieces(engine, "Field1", shape.field1_pieces, shape);

  // Start points under a moved and turned parent: the vehicle takes the
  // point's world position but its local rotation.
  SceneObject& spawns = engine.CreateObject("Spawns");
  // With this parent, the local point (1, 0, 2) lies at (102, 0, -1) in the world, and its local
  // turn of 30 degrees is 120 in the world. Mixing up local and world values therefore gives a
  // visibly different result.
  spawns.transform().SetLocalPosition({100.0f, 0.0f, 0.0f});
  spawns.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  s.start_point = &engine.CreateChild(spawns, "TractorStart");
  // No start point is passed to the director below, so the tag is what marks it out.
  s.start_point->SetTag("StartingPoint");
  s.start_point->transform().SetLocalPosition({1.0f, 0.0f, 2.0f});
  s.start_point->transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
  // Without it the pointer stays null and no object in the scene carries the player's start tag.
  if (shape.player_start_point) {
    s.player_start_point = &engine.CreateChild(spawns, "PlayerStart");
    s.player_start_point->SetTag("PlayerStartingPoint");
    s.player_start_point->transform().SetLocalPosition({-3.0f, 2.0f, 4.0f});
    s.player_start_point->transform().SetLocalEulerAngles({0.0f, 200.0f, 0.0f});
  }

  s.player = &Inactive(engine.CreateObject("Player"));
  // Differs from the player's start point, which lies at (104, 2, 3) in the world, so a test can
  // tell whether the player was moved.
  s.player->transform().SetLocalPosition({5.0f, 0.0f, 5.0f});
  s.trolly_corn = &Inactive(engine.CreateObject("TrollyCorn"));
  s.trolly_pum = &Inactive(engine.CreateObject("Trollypum"));
  // The cameras start in the opposite state to the one "Skip" leaves them in, so a switch that
  // didn't happen shows up.
  s.kart_cam = &engine.CreateObject("KartCam");
  s.thps_cam = &Inactive(engine.CreateObject("THpsCam"));

  s.all_audio = &engine.CreateObject("All Audio Sources");
  engine.CreateChild(*s.all_audio, "Cows").AddComponent<platform::AudioSource>();
  s.l1 = Clip("L1");
  s.l2 = Clip("L2");
  s.scene_music = Clip("SceneMusic");
  s.music = &engine.CreateObject("Music").AddComponent<platform::AudioSource>();
  // Starts with a clip that is neither L1 nor L2, which makes a change of music by the director
  // detectable.
  s.music->clip = s.scene_music;

  s.instruction = Clip("Instruction", 20.0f);
  s.chime = Clip("Chime", 1.0f);
  SceneObject& audio_object = engine.CreateObject("AudioManager");
  // Shares its object with the audio manager, since no field below hands this source over.
  s.voice = &audio_object.AddComponent<platform::AudioSource>();
  s.voice->clip = s.instruction;
  s.audio = &audio_object.AddComponent<game::AudioManagerBG>();
  s.audio->CheckPointSound = s.chime;

  SceneObject& canvas = engine.CreateObject("Canvas");
  // Left active, unlike the other panels, because a level opens behind its instructions.
  s.instruction_panel = &engine.CreateChild(canvas, "InstructionPanal");
  s.inst = &engine.CreateChild(*s.instruction_panel, "Inst").AddComponent<platform::Text>();
  s.complete_panel = &Inactive(engine.CreateChild(canvas, "LevelCompPanal"));
  s.failed_panel = &Inactive(engine.CreateChild(canvas, "LevelFailedPanal"));
  s.pause_panel = &Inactive(engine.CreateChild(canvas, "LevelPausePanal"));
  s.bg_canvas = &Inactive(engine.CreateChild(canvas, "BGCanvas"));
  s.timer = &engine.CreateChild(canvas, "Timer").AddComponent<platform::Text>();
  s.slider = &engine.CreateChild(canvas, "FieldSlider").AddComponent<platform::Slider>();
  // Lies away from both ends of the range from 0 to 1, so a write of either end is noticed.
  s.slider->value = 0.7f;

  for (int i = 0; i < shape.tex; ++i) {
    // Each entry is a separate material, so tests can compare pointers to see which one a piece
    // received.
    s.tex.push_back(std::make_shared<platform::Material>());
    s.tex.back()->name = "Tex" + std::to_string(i);
  }

  s.gm = &engine.CreateObject("GameManager").AddComponent<game::GameManager>();
  game::GameManager& gm = *s.gm;
  gm.Player = s.player;
  // Order is kept, so an index means the same object here and in the GameplayScene lists.
  for (SceneObject* o : s.levels) gm.Levels.emplace_back(o);
  for (SceneObject* o : s.vehicles) gm.Vehicale.emplace_back(o);
  for (SceneObject* o : s.field) gm.Field.emplace_back(o);
  for (SceneObject* o : s.field1) gm.Field1.emplace_back(o);
  gm.LevelCompPanal = s.complete_panel;
  gm.LevelFailedPanal = s.failed_panel;
  gm.LevelPausePanal = s.pause_panel;
  gm.InstructionPanal = s.instruction_panel;
  gm.Trollypum = s.trolly_pum;
  gm.TrollyCorn = s.trolly_corn;
  gm.vheno = shape.vheno;
  gm.Tex = s.tex;
  for (int i = 0; i < shape.instruc; ++i) gm.Instruc.push_back("Instruction " + std::to_string(i));
  gm.BGCanvas = s.bg_canvas;
  gm.KartCam = s.kart_cam;
  gm.THpsCam = s.thps_cam;
  gm.BgSound = s.music;
  gm.m_timerLabel = s.timer;
  gm.Inst = s.inst;
  gm.FieldSlider = s.slider;
  gm.env = s.env;
  gm.L1 = s.l1;
  gm.L2 = s.l2;

  // Takes in every root of the active scene, including those made before this call. Anything new
  // must be created and wired above this point, or it misses the wake-up at the end of the batch.
  std::vector<SceneObject*> roots;
  for (const auto& root : engine.ActiveScene().roots()) roots.push_back(root.get());
  engine.EndBatch(roots);
  return s;
}

// The process-wide values outlive a test's engine; each test starts clean.
inline void ResetProcessWideState(int level = 0) {
  // The number isn't checked against the scene's size; the caller picks one that
  // SceneShape::levels covers.
  game::MainMenuManager::Level_num = level;
  game::GameManager::m_startTimer = false;
}

// Values belong to the engine passed in, so a test that loops over its own worlds must pass that
// world's engine and not the fixture's.
inline platform::KeyValueStore& Store(platform::Engine& engine) { return engine.Service<platform::KeyValueStore>(); }

}  // namespace leveltest
