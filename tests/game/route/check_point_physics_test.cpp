// The vehicle events fed by the real physics world: a kinematic vehicle box
// driven along the route through its checkpoint, field and finish triggers.

#include <gtest/gtest.h>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"

namespace {

using platform::SceneObject;
using routetest::RouteScene;

// Moves a kinematic body at a constant velocity, as the driving kit would.
class ConstantDrive : public platform::Component {
 public:
  glm::vec3 velocity{0.0f};
  void Update() override {
    auto* body = sceneObject().GetComponent<platform::Rigidbody>();
    body->MovePosition(transform().position() + velocity * platform::Time::deltaTime());
  }
};

class CheckPointPhysics : public RouteScene {
 protected:
  void SetUp() override { frame_time = 0.02f; }  // one physics step a frame
};

TEST_F(CheckPointPhysics, DrivingThroughTheRouteAdvancesItWorksTheFieldAndFinishes) {
  Build({.level = 3, .checkpoints = 3});
  Checkpoint(3, 2).SetTag("Finish");
  platform::Collider& field = Trigger("Work", {0.0f, 0.0f, 30.0f});
  static_cast<platform::BoxCollider&>(field).SetSize({4.0f, 2.0f, 4.0f});
  body->SetKinematic(true);
  vehicle->AddComponent<platform::BoxCollider>().SetSize({2.0f, 1.0f, 3.0f});
  vehicle->AddComponent<ConstantDrive>().velocity = {0.0f, 0.0f, 10.0f};

  // Checkpoint 0 stands at z = 20: reached after about 1.8 s.
  StepSeconds(1.5);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(3, 0).transform());
  StepSeconds(0.5);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(3, 1).transform());
  EXPECT_EQ(Chimes(), 1);
  EXPECT_FALSE(Checkpoint(3, 0).activeSelf());

  // The watering field spans z = 28 to 32: the spray is on over it only.
  StepSeconds(0.8);  // z = 28.0 + 0.1 of contact lag
  EXPECT_TRUE(spray->activeSelf());
  StepSeconds(0.7);
  EXPECT_FALSE(spray->activeSelf());

  // Checkpoint 1 at z = 40, then the finish at z = 60.
  StepSeconds(0.8);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(3, 2).transform());
  EXPECT_EQ(Chimes(), 2);
  StepSeconds(2.0);
  EXPECT_FALSE(complete_panel->activeSelf());
  StepSeconds(2.1);
  EXPECT_TRUE(complete_panel->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
