#pragma once
// A small gameplay scene for the route, the vehicle events, the on-foot
// pickup and the check-post officer: a level director with its panels and
// level items, a route of checkpoints for every level, a vehicle carrying
// CheckPoint with its tools and loads, the chime and the voice-over, and the
// on-foot character (inactive until a test lets it walk, as "Skip" does).
//
// The level director sits on an inactive object: its own setup needs the
// whole level content, and these tests set the fields it would have set.
// Contacts are delivered through the engine's callback boundary, as the
// physics world delivers them, so scene-data faults end as one logged line.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/audio/audio_manager_bg.h"
#include "game/audio/voice_over.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/route/check_point.h"
#include "game/route/my_path_manager.h"
#include "game/route/pl_a.h"
#include "game/route/police_way_point_script.h"
#include "platform/audio/audio.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/engine_fixture.h"

namespace routetest {

using platform::SceneObject;

struct SceneOptions {
  int level = 0;
  int checkpoints = 3;  // in every level's route
  int reactions = 3;    // GameManager.PessMode
  int tractor_items = 8;
  int level_items = 18;
  int way_groups = 6;  // CheckPoint.WayPo
};

inline platform::BoxCollider& AddBox(SceneObject& o) { return o.AddComponent<platform::BoxCollider>(); }
inline platform::CapsuleCollider& AddCapsule(SceneObject& o) {
  return o.AddComponent<platform::CapsuleCollider>();
}
inline platform::Rigidbody& AddBody(SceneObject& o) { return o.AddComponent<platform::Rigidbody>(); }

inline std::shared_ptr<platform::AudioClip> Clip(const std::string& name) {
  auto clip = std::make_shared<platform::AudioClip>();
  clip->name = name;
  return clip;
}

// The clips of the voice-over, by cue.
inline const char* const kAheadClip = "checkpost ahead";
inline const char* const kClearClip = "checkpost clear";
inline const char* const kStraightClip = "drive straight";
inline const char* const kChimeClip = "chime";

// Usable on its own (one per case of a table) or through RouteScene.
class RouteWorld : public farmtest::TestWorld {
 public:
  // Builds the scene and runs the first frame (the route builds, then the
  // vehicle reads its first target).
  void Build(SceneOptions options = {}) {
    options_ = options;
    game::MainMenuManager::Level_num = options.level;
    engine.BeginBatch();
    BuildDirector(options);
    BuildAudio();
    BuildRoute(options);
    BuildVehicle(options);
    BuildPlayer();
    pp = &Root("PickUpPoint");
    pp->SetTag("PP");
    pp->transform().SetPosition({40.0f, 0.0f, 12.0f});
    pp->transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    engine.EndBatch(roots_);
    game::GameManager::instance = gm;
    Step();
  }

  // ---- objects ---------------------------------------------------------------

  SceneObject& Root(const std::string& name, bool active = true) {
    SceneObject& o = engine.CreateObject(name);
    o.SetActive(active);
    roots_.push_back(&o);
    return o;
  }
  SceneObject& Child(SceneObject& parent, const std::string& name, bool active = true) {
    SceneObject& o = engine.CreateChild(parent, name);
    o.SetActive(active);
    return o;
  }
  // A trigger the vehicle can drive into, standing at `position` and facing
  // `yaw_degrees` about the up axis.
  platform::Collider& Trigger(const std::string& tag, glm::vec3 position = {0, 0, 0}, float yaw_degrees = 0.0f) {
    SceneObject& o = engine.CreateObject(tag + " trigger");
    o.SetTag(tag);
    o.transform().SetPosition(position);
    o.transform().SetLocalEulerAngles({0.0f, yaw_degrees, 0.0f});
    auto& box = AddBox(o);
    box.SetTrigger(true);
    return box;
  }
  // Something the vehicle can run into: a box collider, and for animals and
  // people a path mover and an animator.
  SceneObject& Obstacle(const std::string& tag) {
    SceneObject& o = engine.CreateObject(tag.empty() ? "Wall" : tag);
    if (!tag.empty()) o.SetTag(tag);
    AddBox(o);
    if (!tag.empty()) {
      o.AddComponent<platform::SplineMover>();
      o.AddComponent<platform::Animator>();
    }
    return o;
  }

  // ---- contacts, as the physics world delivers them -------------------------------

  void Enter(platform::Collider& other) {
    engine.Guard(*cp, "OnTriggerEnter", [&] { cp->OnTriggerEnter(other); });
  }
  void Leave(platform::Collider& other) {
    engine.Guard(*cp, "OnTriggerExit", [&] { cp->OnTriggerExit(other); });
  }
  void Hit(SceneObject& other) {
    platform::Collision collision;
    collision.other = &other;
    collision.other_collider = other.GetComponent<platform::Collider>();
    engine.Guard(*cp, "OnCollisionEnter", [&] { cp->OnCollisionEnter(collision); });
  }
  void PlayerEnters(platform::Collider& other) {
    engine.Guard(*player_pickup, "OnTriggerEnter", [&] { player_pickup->OnTriggerEnter(other); });
  }

  // ---- what was heard ---------------------------------------------------------------

  // Clips started with Play on the sources of `object`, in order.
  std::vector<std::string> ClipsPlayedOn(const SceneObject& object) {
    std::vector<std::string> clips;
    for (const platform::AudioEvent& e : engine.Service<platform::AudioBackend>().events()) {
      if (e.kind == platform::AudioEvent::Kind::Play && e.source == object.Path()) clips.push_back(e.clip);
    }
    return clips;
  }
  std::vector<std::string> VoiceLines() { return ClipsPlayedOn(*voice_object); }
  int Chimes() {
    int n = 0;
    for (const std::string& clip : ClipsPlayedOn(*chime_object)) n += clip == kChimeClip;
    return n;
  }

  SceneObject& Checkpoint(int level, int index) { return routes.at(level)->child(index); }
  int ActiveReactions() const {
    int n = 0;
    for (SceneObject* r : reactions) n += r->activeSelf();
    return n;
  }

  // ---- the check-post officer ----------------------------------------------------

  // An officer on `parent` standing at `post`, with an animator, walking at
  // `speed` units a second and arriving within 0.05 units. The four vehicle
  // objects stand beside the post; only the tractor is active.
  game::PoliceWayPointScript& Officer(SceneObject& parent, glm::vec3 post, int speed = 5) {
    SceneObject& o = Child(parent, "Officer");
    o.transform().SetPosition(post);
    o.AddComponent<platform::Animator>();
    auto& officer = o.AddComponent<game::PoliceWayPointScript>();
    SceneObject& post_point = engine.CreateObject("Post");
    post_point.transform().SetPosition(post);
    officer.WayStart = post_point.transform();
    officer.LookAtPlayer = engine.CreateObject("Player look point");
    officer.LookAtPlayer->transform().SetPosition(post + glm::vec3(-10.0f, 0.0f, 0.0f));
    officer.LookAt123 = engine.CreateObject("Far look point");
    officer.LookAt123->transform().SetPosition(post + glm::vec3(0.0f, 0.0f, 100.0f));
    officer.Dist = 0.05f;
    officer.Speed = speed;
    officer.Tractor = engine.CreateObject("Post tractor");
    officer.Trailer = engine.CreateObject("Post trailer");
    officer.Truck = engine.CreateObject("Post truck");
    officer.Bus = engine.CreateObject("Post bus");
    officer.Trailer->SetActive(false);
    officer.Truck->SetActive(false);
    officer.Bus->SetActive(false);
    return officer;
  }
  // A route point tagged "W" under `group`.
  SceneObject& WayPoint(SceneObject& group, glm::vec3 position) {
    SceneObject& w = engine.CreateChild(group, "W" + std::to_string(group.children().size()));
    w.SetTag("W");
    w.transform().SetPosition(position);
    return w;
  }

  SceneOptions options_;

  game::GameManager* gm = nullptr;
  game::MyPathManager* path = nullptr;
  game::CheckPoint* cp = nullptr;
  game::VoiceOver* voice = nullptr;
  game::AudioManagerBG* chime = nullptr;
  game::PlA* player_pickup = nullptr;
  SceneObject* voice_object = nullptr;
  SceneObject* chime_object = nullptr;
  SceneObject* vehicle = nullptr;
  platform::Rigidbody* body = nullptr;
  SceneObject* arrow = nullptr;
  SceneObject* arrow_model = nullptr;
  std::vector<SceneObject*> tools;   // CheckPoint.Tractoritems
  std::vector<SceneObject*> items;   // GameManager.items
  std::vector<SceneObject*> loads;   // item, item1 .. item4
  std::vector<SceneObject*> reactions;
  std::vector<SceneObject*> way_groups;
  std::vector<SceneObject*> routes;  // the route parent of each level
  SceneObject* spray = nullptr;
  platform::RotateInPlace* reel = nullptr;
  SceneObject* flicker = nullptr;
  SceneObject* checkpoint_panel = nullptr;
  SceneObject* complete_panel = nullptr;
  SceneObject* failed_panel = nullptr;
  SceneObject* sounds = nullptr;  // GameManager.TS
  SceneObject* player = nullptr;
  platform::Rigidbody* player_body = nullptr;
  SceneObject* player_arrow = nullptr;
  SceneObject* bg_canvas = nullptr;
  SceneObject* kart_canvas = nullptr;
  SceneObject* kart_cam = nullptr;
  SceneObject* third_person_cam = nullptr;
  SceneObject* pp = nullptr;

 private:
  std::vector<SceneObject*> roots_;

  void BuildDirector(const SceneOptions& options) {
    SceneObject& director = Root("GameManager", false);
    gm = &director.AddComponent<game::GameManager>();
    gm->levelno = options.level;
    flicker = &Root("FlickerPanal", false);
    checkpoint_panel = &Root("CheckPointPanal", false);
    complete_panel = &Root("LevelCompPanal", false);
    failed_panel = &Root("LevelFailedPanal", false);
    sounds = &Root("All Audio Sources", false);
    SceneObject& music = Root("Music");
    gm->BgSound = music.AddComponent<platform::AudioSource>();
    gm->FlickerPanal = flicker;
    gm->CheckPointPanal = checkpoint_panel;
    gm->LevelCompPanal = complete_panel;
    gm->LevelFailedPanal = failed_panel;
    gm->TS = sounds;
    SceneObject& level_items = Root("Items");
    for (int i = 0; i < options.level_items; ++i) {
      items.push_back(&Child(level_items, "Item" + std::to_string(i)));
      gm->items.push_back(items.back());
    }
    SceneObject& reaction_root = Root("Reactions");
    for (int i = 0; i < options.reactions; ++i) {
      reactions.push_back(&Child(reaction_root, "Reaction" + std::to_string(i), false));
      gm->PessMode.push_back(reactions.back());
    }
  }

  void BuildAudio() {
    chime_object = &Root("AudioManagerBG");
    chime_object->AddComponent<platform::AudioSource>();
    chime = &chime_object->AddComponent<game::AudioManagerBG>();
    chime->CheckPointSound = Clip(kChimeClip);
    voice_object = &Root("VoiceOver");
    voice_object->AddComponent<platform::AudioSource>();
    voice = &voice_object->AddComponent<game::VoiceOver>();
    voice->cli = {Clip(kAheadClip), Clip(kClearClip), Clip(kStraightClip)};
    for (int i = 0; i < 6; ++i) voice->cli1.push_back(Clip("remark " + std::to_string(i)));
  }

  void BuildRoute(const SceneOptions& options) {
    SceneObject& manager = Root("MyPathManager");
    path = &manager.AddComponent<game::MyPathManager>();
    SceneObject& all_routes = Root("Routes");
    for (int level = 0; level < 24; ++level) {
      // Only the chosen level's content is live, as in the gameplay scene.
      SceneObject& route = Child(all_routes, "L" + std::to_string(level), level == options.level);
      for (int i = 0; i < options.checkpoints; ++i) {
        SceneObject& c = Child(route, "C" + std::to_string(i));
        c.SetTag("Check");
        c.transform().SetPosition({0.0f, 0.0f, 20.0f * static_cast<float>(i + 1)});
        AddBox(c).SetTrigger(true);
      }
      routes.push_back(&route);
      path->CheckPointManage.push_back(route.transform());
    }
  }

  void BuildVehicle(const SceneOptions& options) {
    vehicle = &Root("Tractor");
    body = &AddBody(*vehicle);
    body->useGravity = false;
    cp = &vehicle->AddComponent<game::CheckPoint>();
    arrow = &Child(*vehicle, "Arrow");
    arrow->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    arrow_model = &Child(*arrow, "ArrowModel");
    arrow_model->AddComponent<platform::MeshRenderer>();
    for (int i = 0; i < options.tractor_items; ++i) {
      SceneObject& tool = Child(*vehicle, "Tool" + std::to_string(i), false);
      if (i < 2) tool.AddComponent<platform::Animator>();
      tools.push_back(&tool);
      cp->Tractoritems.push_back(&tool);
    }
    spray = &Child(*vehicle, "Spray", false);
    cp->WaterParticals = spray;
    SceneObject& reel_object = Child(*vehicle, "Reel");
    reel = &reel_object.AddComponent<platform::RotateInPlace>();
    reel->SetEnabled(false);
    cp->RRota = reel_object;
    for (int i = 0; i < 5; ++i) loads.push_back(&Child(*vehicle, "Load" + std::to_string(i), false));
    cp->item = loads[0];
    cp->item1 = loads[1];
    cp->item2 = loads[2];
    cp->item3 = loads[3];
    cp->item4 = loads[4];
    SceneObject& groups = Root("WayGroups");
    for (int i = 0; i < options.way_groups; ++i) {
      way_groups.push_back(&Child(groups, "Group" + std::to_string(i)));
      cp->WayPo.push_back(way_groups.back());
    }
    gm->Vehicale.push_back(vehicle);
    gm->vheno = 0;
    gm->ActiveTractor = vehicle;
  }

  void BuildPlayer() {
    player = &Root("Player", false);
    player_body = &AddBody(*player);
    player_body->useGravity = false;
    player_arrow = &Child(*player, "PlayerArrow");
    player_pickup = &player->AddComponent<game::PlA>();
    bg_canvas = &Root("BGCanvas");
    kart_canvas = &Root("KartCanvas", false);
    kart_cam = &Root("KartCam", false);
    third_person_cam = &Root("THpsCam");
    gm->Player = player;
    gm->BGCanvas = bg_canvas;
    gm->KartCanvas = kart_canvas;
    gm->KartCam = kart_cam;
    gm->THpsCam = third_person_cam;
  }
};

class RouteScene : public ::testing::Test, public RouteWorld {};

// The angle, in degrees, between where `t` faces and the way to `point`.
inline float DegreesOffTarget(const platform::Transform& t, const glm::vec3& point) {
  const glm::vec3 to = glm::normalize(point - t.position());
  return glm::degrees(std::acos(glm::clamp(glm::dot(t.forward(), to), -1.0f, 1.0f)));
}

}  // namespace routetest
