#include "game/route/police_way_point_script.h"

#include "game/audio/voice_over.h"
#include "game/level/game_manager.h"
#include "game/route/check_point.h"
#include "game/route/scene_lookup.h"
#include "game/traffic/waypoint_movement.h"

namespace game {

namespace {

using platform::At;

}  // namespace

void PoliceWayPointScript::Start() {
  if (!_inst) _inst = this;
  ani = sceneObject().GetComponent<platform::Animator>();
}

void PoliceWayPointScript::FollowPoint() {
  TakeOutAbsentVehiclesRoutePoints();
  MainMovePoints = FindRoutePoints();
  // temp is not reset here: the last return to the post left it at 0.
  StartSequence(Waiting());
}

void PoliceWayPointScript::Side1() { PoliceMove = true; }

platform::Sequence PoliceWayPointScript::Waiting() {
  MainMovePoints = FindRoutePoints();
  co_await platform::Wait(1.0f);
  PoliceMove1 = true;
}

// Route points that belong to a vehicle that is not at the post are taken out
// of the search by switching their group off; they stay off afterwards.
void PoliceWayPointScript::TakeOutAbsentVehiclesRoutePoints() {
  auto way_groups = []() -> std::vector<ObjectRef>& {
    return ComponentOf<CheckPoint>(*GameManager::instance->ActiveTractor).WayPo;
  };
  if (!Tractor->activeSelf() && !Trailer->activeSelf() && !Truck->activeSelf()) {
    At(way_groups(), 2, "WayPo")->SetActive(false);
    At(way_groups(), 3, "WayPo")->SetActive(false);
  }
  if (!Bus->activeSelf()) {
    At(way_groups(), 4, "WayPo")->SetActive(false);
    At(way_groups(), 5, "WayPo")->SetActive(false);
  }
}

// Active objects tagged "W" in hierarchy order, so the walk is the same every run.
std::vector<PoliceWayPointScript::ObjectRef> PoliceWayPointScript::FindRoutePoints() {
  std::vector<platform::SceneObject*> found;
  engine().FindObjectsWithTag("W", found);
  return std::vector<ObjectRef>(found.begin(), found.end());
}

void PoliceWayPointScript::Update() {
  const float dt = platform::Time::deltaTime();
  // Walking back comes first, so the walk back starts on the frame after the
  // route's last point was reached.
  if (PoliceMove) WalkBackToPost(dt);
  if (PoliceMove1) WalkRoute(dt);
}

void PoliceWayPointScript::WalkBackToPost(float dt) {
  const glm::vec3 post = WayStart->position();
  StepTowards(transform(), post, static_cast<float>(Speed), dt);
  Face(transform(), post);
  ani->SetBool("Walking", true);
  if (!Arrived(transform(), post, Dist)) return;
  ani->SetBool("Walking", false);
  PoliceMove = false;
  Face(transform(), LookAtPlayer->transform().position());
  VoiceOver::Inst->CheckPostIsClear();
  CheckPoint::inst->Done = true;
  temp = 0;
}

void PoliceWayPointScript::WalkRoute(float dt) {
  auto point_at = [this](int i) { return At(MainMovePoints, i, "MainMovePoints")->transform().position(); };
  const RouteStep step = StepAlongRoute(transform(), static_cast<int>(MainMovePoints.size()), temp, point_at,
                                        static_cast<float>(Speed), dt, Dist);
  ani->SetBool("Walking", true);
  if (!step.reached_last) return;
  ani->SetBool("Walking", false);
  Face(transform(), LookAt123->transform().position());
  PoliceMove = true;
  PoliceMove1 = false;
}

void PoliceWayPointScript::Describe(platform::Fields<PoliceWayPointScript>& f) {
  f.field("WayStart", &PoliceWayPointScript::WayStart)
      .field("MainMovePoints", &PoliceWayPointScript::MainMovePoints)
      .field("LookAtPlayer", &PoliceWayPointScript::LookAtPlayer)
      .field("LookAt123", &PoliceWayPointScript::LookAt123)
      .field("Dist", &PoliceWayPointScript::Dist)
      .field("Speed", &PoliceWayPointScript::Speed)
      .field("temp", &PoliceWayPointScript::temp)
      .field("PoliceMove", &PoliceWayPointScript::PoliceMove)
      .field("PoliceMove1", &PoliceWayPointScript::PoliceMove1)
      .field("Tractor", &PoliceWayPointScript::Tractor)
      .field("Trailer", &PoliceWayPointScript::Trailer)
      .field("Truck", &PoliceWayPointScript::Truck)
      .field("Bus", &PoliceWayPointScript::Bus);
  f.call("FollowPoint", &PoliceWayPointScript::FollowPoint).call("Side1", &PoliceWayPointScript::Side1);
}

FARM_REGISTER_TYPE(PoliceWayPointScript);

}  // namespace game
