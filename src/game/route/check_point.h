/*
 * Trigger tags choose the reaction: route tags move the arrow's target on through MyPathManager,
 * while pick-ups, gates and the finish hold the vehicle's body during a timed sequence. Other
 * components join in through shared fields. PlA also writes trans, and the officer's return sets
 * Done, which releases OpenGate.
 */
#pragma once
// The vehicle-event component: turns the vehicle's contacts into game events
// and runs the timed sequences they start.

#include <vector>

#include "game/shared/level_state.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace game {

class CheckPoint : public CarriedLoads {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  static inline platform::Ref<CheckPoint> inst;

  std::vector<ObjectRef> Tractoritems;
  platform::Ref<platform::Transform> TSP;
  ObjectRef WaterParticals;
  ObjectRef RRota;
  ObjectRef item;
  ObjectRef item1;
  ObjectRef item2;
  ObjectRef item3;
  ObjectRef item4;
  ObjectRef temp;
  // PoliceWayPointScript switches groups 2 and 3 off when Tractor, Trailer and Truck are all
  // inactive, 4 and 5 when Bus is.
  std::vector<ObjectRef> WayPo;
  platform::Ref<platform::Transform> arrow;
  platform::Ref<platform::Transform> trans;
  bool Done = false;
  // True while PessMode runs, so further collisions in that second start no second reaction.
  bool Damage = false;

  // The timed sequences.
  platform::Sequence MainPick();
  platform::Sequence Ckkk();
  platform::Sequence Finishing();
  platform::Sequence OpenGate();
  platform::Sequence PessMode();
  platform::Sequence Hitt();

  void Start() override;
  void Update() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerExit(platform::Collider& other) override;
  void OnCollisionEnter(platform::Collision& collision) override;
  static void Describe(platform::Fields<CheckPoint>& f);

  void ShowTractorItem(int index) override;
  void ShowLoad(LoadSlot slot) override;
  // The load field a slot names; null for none.
  ObjectRef* LoadOf(LoadSlot slot);

 private:
  void AdvanceRoute();
  void PassHiddenCheckPoint(platform::SceneObject& checkpoint);
  void WarnOfCheckPost(const platform::SceneObject& check_post);
  void SetToolWorking(bool working);
  void SetGateArmsOpen(platform::SceneObject& gate, bool open);
  // Does nothing for a level out of range or without a pick-up; negative level_items entries are
  // skipped.
  void SwapPickUpOntoVehicle(int level);
  void HideFlickerAfterFault();
};

}  // namespace game
