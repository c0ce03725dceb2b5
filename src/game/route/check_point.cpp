#include "game/route/check_point.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "game/audio/audio_manager_bg.h"
#include "game/audio/voice_over.h"
#include "game/level/game_manager.h"
#include "game/route/my_path_manager.h"
#include "game/route/police_way_point_script.h"
#include "game/route/scene_lookup.h"
#include "platform/core/trig.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"

namespace trig = platform::trig;

namespace game {

namespace {

using platform::At;
using platform::SceneObject;

GameManager& Director() { return *GameManager::instance; }

platform::Rigidbody& ActiveTractorBody() { return ComponentOf<platform::Rigidbody>(*Director().ActiveTractor); }

// The largest angle between the vehicle's heading and a check post's for the
// warning to play: a vehicle driving through the post the wrong way hears nothing.
constexpr float kCheckPostWarningDegrees = 20.0f;

float UnsignedAngleDegrees(const glm::vec3& a, const glm::vec3& b) {
  const float lengths = glm::length(a) * glm::length(b);
  if (lengths < 1e-12f) return 0.0f;
  return glm::degrees(trig::Acos(glm::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

}  // namespace

// ---- first frame and every frame -------------------------------------------

void CheckPoint::Start() {
  if (!inst) inst = this;
  if (!onVehicle) onVehicle = this;
  // The route builds on its own first frame, which comes before the vehicle's:
  // the level setup activates the vehicle only after the route has started.
  trans = MyPathManager::_instance->Target;
  arrow = transform().child(0);
}

void CheckPoint::Update() { arrow->LookAt(trans->position()); }

// ---- contacts ---------------------------------------------------------------

void CheckPoint::OnTriggerEnter(platform::Collider& other) {
  SceneObject& entered = other.sceneObject();
  if (entered.CompareTag("MainPickUp")) {
    StartSequence(MainPick());
    AdvanceRoute();
  }
  if (entered.CompareTag("Water")) Director().LevelFailed();
  if (entered.CompareTag("Check")) AdvanceRoute();
  if (entered.CompareTag("Check1")) PassHiddenCheckPoint(entered);
  if (entered.CompareTag("Finish")) StartSequence(Finishing());
  if (entered.CompareTag("Work")) SetToolWorking(true);
  if (entered.CompareTag("OpenGate")) {
    platform::Log::Info("Hi");
    temp = entered;
    StartSequence(OpenGate());
  }
  if (entered.CompareTag("ECK")) WarnOfCheckPost(entered);
}

void CheckPoint::OnTriggerExit(platform::Collider& other) {
  SceneObject& left = other.sceneObject();
  if (left.CompareTag("Work")) SetToolWorking(false);
  if (left.CompareTag("OpenGate")) SetGateArmsOpen(left, false);
}

void CheckPoint::OnCollisionEnter(platform::Collision& collision) {
  SceneObject& hit = collision.sceneObject();
  if (hit.CompareTag("Cow")) {
    ComponentOf<platform::BoxCollider>(hit).SetEnabled(false);
    ComponentOf<platform::SplineMover>(hit).Pause();
    ComponentOf<platform::Animator>(hit).SetBool("Death", true);
    platform::Destroy(hit, 2.0f);
  }
  if (hit.CompareTag("P1")) {
    ComponentOf<platform::BoxCollider>(hit).SetEnabled(false);
    ComponentOf<platform::Animator>(hit).SetBool("Death", true);
    platform::Destroy(hit, 2.0f);
  }
  if (hit.CompareTag("People")) {
    ComponentOf<platform::BoxCollider>(hit).SetEnabled(false);
    ComponentOf<platform::SplineMover>(hit).SetEnabled(false);
    ComponentOf<platform::Animator>(hit).SetBool("Death", true);
    platform::Destroy(hit, 2.0f);
  }
  // Every collision, tagged or not; Damage keeps one reaction at a time.
  if (!Damage) StartSequence(PessMode());
}

void CheckPoint::AdvanceRoute() {
  trans = MyPathManager::_instance->GoToNextCheckPoint();
  StartSequence(Ckkk());
  AudioManagerBG::instance1234->CKSound();
}

// A checkpoint that ends the arrow's use: the arrow keeps turning but its
// model stays hidden for the rest of the level play.
void CheckPoint::PassHiddenCheckPoint(SceneObject& checkpoint) {
  trans = MyPathManager::_instance->GoToNextCheckPoint();
  ComponentOf<platform::MeshRenderer>(arrow->child(0).sceneObject()).SetEnabled(false);
  ComponentOf<platform::MeshRenderer>(checkpoint).SetEnabled(false);
  ComponentOf<platform::CapsuleCollider>(checkpoint).SetEnabled(false);
  StartSequence(Ckkk());
  AudioManagerBG::instance1234->CKSound();
}

void CheckPoint::WarnOfCheckPost(const SceneObject& check_post) {
  const float angle = UnsignedAngleDegrees(transform().forward(), check_post.transform().forward());
  if (angle <= kCheckPostWarningDegrees) VoiceOver::Inst->CheckPostAHead();
}

void CheckPoint::SetToolWorking(bool working) {
  const int level = Director().levelno;
  if (level < 0 || level >= kLevelCount) return;
  switch (RulesOf(level).tool) {
    case Tool::FrontPlough:
      ComponentOf<platform::Animator>(*At(Tractoritems, 0, "Tractoritems")).SetBool("Down", working);
      break;
    case Tool::SecondPlough:
      ComponentOf<platform::Animator>(*At(Tractoritems, 1, "Tractoritems")).SetBool("Down", working);
      break;
    case Tool::WaterTank: WaterParticals->SetActive(working); break;
    case Tool::Harvester: ComponentOf<platform::RotateInPlace>(*RRota).SetEnabled(working); break;
    case Tool::SeedDrill:  // the drill works by its own look changes alone
    case Tool::None: break;
  }
}

void CheckPoint::SetGateArmsOpen(SceneObject& gate, bool open) {
  ComponentOf<platform::Animator>(gate.child(0)).SetBool("B", open);
  ComponentOf<platform::Animator>(gate.child(1)).SetBool("B", open);
}

void CheckPoint::SwapPickUpOntoVehicle(int level) {
  if (level < 0 || level >= kLevelCount) return;
  const LevelRules& rules = RulesOf(level);
  if (!rules.has_pick_up()) return;
  At(Tractoritems, rules.tractor_item, "Tractoritems")->SetActive(true);
  for (int index : rules.level_items) {
    if (index >= 0) At(Director().items, index, "items")->SetActive(false);
  }
  if (rules.load != LoadSlot::None) ShowLoad(rules.load);
}

void CheckPoint::ShowTractorItem(int index) { At(Tractoritems, index, "CheckPoint.Tractoritems")->SetActive(true); }

void CheckPoint::ShowLoad(LoadSlot slot) {
  if (ObjectRef* load = LoadOf(slot)) (*load)->SetActive(true);
}

CheckPoint::ObjectRef* CheckPoint::LoadOf(LoadSlot slot) {
  switch (slot) {
    case LoadSlot::item: return &item;
    case LoadSlot::item1: return &item1;
    case LoadSlot::item2: return &item2;
    case LoadSlot::item3: return &item3;
    case LoadSlot::item4: return &item4;
    case LoadSlot::None: return nullptr;
  }
  return nullptr;
}

// ---- timed sequences ----------------------------------------------------------

// A fault in the scene data ends a sequence part way (the engine logs it);
// the pick-up and the gate then let go of the vehicle and uncover the
// screen, and the collision reaction clears Damage, so the level stays
// playable. Each catch rethrows, so the one error line is still written.

platform::Sequence CheckPoint::MainPick() {
  platform::Ref<platform::Rigidbody> held = ActiveTractorBody();
  held->SetKinematic(true);
  try {
    co_await platform::Wait(0.5f);
    Director().FlickerPanal->SetActive(true);
    co_await platform::Wait(2.0f);
    SwapPickUpOntoVehicle(Director().levelno);
    TSP = ObjectWithTag("PP").transform();
    platform::Transform& vehicle = At(Director().Vehicale, Director().vheno, "Vehicale")->transform();
    vehicle.SetLocalPosition(TSP->position());
    vehicle.SetLocalEulerAngles(TSP->localEulerAngles());
    co_await platform::Wait(2.0f);
    Director().FlickerPanal->SetActive(false);
  } catch (...) {
    if (held) held->SetKinematic(false);
    HideFlickerAfterFault();
    throw;
  }
  held->SetKinematic(false);
}

platform::Sequence CheckPoint::Ckkk() {
  Director().CheckPointPanal->SetActive(true);
  co_await platform::Wait(2.0f);
  Director().CheckPointPanal->SetActive(false);
}

platform::Sequence CheckPoint::Finishing() {
  // The vehicle stays kinematic: the level is over.
  ActiveTractorBody().SetKinematic(true);
  co_await platform::Wait(2.0f);
  Director().LevelComplete();
}

platform::Sequence CheckPoint::OpenGate() {
  co_await platform::Wait(0.1f);
  platform::Ref<platform::Rigidbody> held = ActiveTractorBody();
  held->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
  try {
    co_await platform::Wait(0.5f);
    Director().FlickerPanal->SetActive(true);
    co_await platform::Wait(2.0f);
    platform::Ref<PoliceWayPointScript> officer = ComponentOf<PoliceWayPointScript>(temp->child(2));
    // The vehicles the officer inspects stand square to the post.
    for (const ObjectRef& vehicle : {officer->Tractor, officer->Trailer, officer->Truck, officer->Bus}) {
      if (vehicle->activeSelf()) vehicle->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    }
    co_await platform::Wait(2.0f);
    Director().FlickerPanal->SetActive(false);
    officer->FollowPoint();
    // If the officer never comes back the vehicle stays frozen at the gate.
    co_await platform::WaitUntil([this] { return Done; });
    Done = false;
    SetGateArmsOpen(*temp, true);
  } catch (...) {
    if (held) held->SetConstraints(platform::RigidbodyConstraints::None);
    HideFlickerAfterFault();
    throw;
  }
  held->SetConstraints(platform::RigidbodyConstraints::None);
}

platform::Sequence CheckPoint::PessMode() {
  Damage = true;
  try {
    std::vector<ObjectRef>& reactions = Director().PessMode;
    for (const ObjectRef& reaction : reactions) reaction->SetActive(false);
    const int shown = engine().random().Range(0, static_cast<int>(reactions.size()));
    At(reactions, shown, "PessMode")->SetActive(true);
    VoiceOver::Inst->Kill();
    co_await platform::Wait(1.0f);
    At(Director().PessMode, shown, "PessMode")->SetActive(false);
  } catch (...) {
    // Left set, no collision would ever start a reaction again.
    Damage = false;
    throw;
  }
  Damage = false;
}

// Only what the sequence showed is hidden, and a director or panel that is
// missing (often the fault itself) is passed over rather than faulting again.
void CheckPoint::HideFlickerAfterFault() {
  GameManager* director = GameManager::instance.TryGet();
  if (!director) return;
  if (platform::SceneObject* flicker = director->FlickerPanal.TryGet()) flicker->SetActive(false);
}

platform::Sequence CheckPoint::Hitt() {
  co_await platform::Wait(2.0f);
  Director().LevelFailed();
}

void CheckPoint::Describe(platform::Fields<CheckPoint>& f) {
  f.field("Tractoritems", &CheckPoint::Tractoritems)
      .field("TSP", &CheckPoint::TSP)
      .field("WaterParticals", &CheckPoint::WaterParticals)
      .field("RRota", &CheckPoint::RRota)
      .field("item", &CheckPoint::item)
      .field("item1", &CheckPoint::item1)
      .field("item2", &CheckPoint::item2)
      .field("item3", &CheckPoint::item3)
      .field("item4", &CheckPoint::item4)
      .field("temp", &CheckPoint::temp)
      .field("WayPo", &CheckPoint::WayPo)
      .field("arrow", &CheckPoint::arrow)
      .field("trans", &CheckPoint::trans)
      .field("Done", &CheckPoint::Done)
      .field("Damage", &CheckPoint::Damage);
}

FARM_REGISTER_TYPE(CheckPoint);

}  // namespace game
