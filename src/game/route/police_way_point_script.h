#pragma once
// The check-post officer: waits at the post until a gate asks for an
// inspection, walks the inspection route around the stopped vehicle, walks
// back, announces that the post is clear and lets the gate open.

#include <vector>

#include "platform/engine.h"
#include "platform/render/render.h"

namespace game {

class PoliceWayPointScript : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  static inline platform::Ref<PoliceWayPointScript> _inst;

  platform::Ref<platform::Transform> WayStart;  // the post
  std::vector<ObjectRef> MainMovePoints;         // the inspection route, walked in order
  ObjectRef LookAtPlayer;                        // faced back at the post
  ObjectRef LookAt123;                           // faced at the route's last point
  float Dist = 0.0f;                             // arrival distance
  int Speed = 0;                                 // world units per second
  int temp = 0;                                  // current route point
  bool PoliceMove = false;                       // walking back to the post
  bool PoliceMove1 = false;                      // walking the route
  // The vehicles that can stand at the post; only their own active flags are read.
  ObjectRef Tractor;
  ObjectRef Trailer;
  ObjectRef Truck;
  ObjectRef Bus;

  // Starts an inspection (the gate sequence calls it).
  void FollowPoint();
  // Sends the officer back to the post.
  void Side1();
  // Starts the route walk one second after the inspection was asked for.
  platform::Sequence Waiting();

  void Start() override;
  void Update() override;
  static void Describe(platform::Fields<PoliceWayPointScript>& f);

 private:
  void TakeOutAbsentVehiclesRoutePoints();
  std::vector<ObjectRef> FindRoutePoints();
  void WalkBackToPost(float dt);
  void WalkRoute(float dt);

  platform::Ref<platform::Animator> ani;
};

}  // namespace game
