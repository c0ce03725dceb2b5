// The check-post gate: the vehicle is frozen and covered, the officer on the
// gate walks the inspection route, and the gate opens once the officer has
// handed the inspection back through CheckPoint.Done.

#include <gtest/gtest.h>

#include <limits>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"

namespace {

using platform::RigidbodyConstraints;
using platform::SceneObject;
using routetest::RouteScene;

class CheckPointGate : public RouteScene {
 protected:
  void BuildGate(int officer_speed = 5) {
    Build();
    gate = &Trigger("OpenGate", {10.0f, 0.0f, 0.0f}).sceneObject();
    arm_left = &engine.CreateChild(*gate, "ArmL").AddComponent<platform::Animator>();
    arm_right = &engine.CreateChild(*gate, "ArmR").AddComponent<platform::Animator>();
    officer = &Officer(*gate, post, officer_speed);
    officer->Tractor->transform().SetLocalEulerAngles({0.0f, 35.0f, 0.0f});
    officer->Trailer->transform().SetLocalEulerAngles({0.0f, 35.0f, 0.0f});
    // The tractor's points (group 2) stay in the route; the bus's (group 4)
    // are taken out because no bus stands at the post.
    route = {&WayPoint(*way_groups[0], {12.0f, 0.0f, 5.0f}), &WayPoint(*way_groups[2], {8.0f, 0.0f, 5.0f})};
    bus_point = &WayPoint(*way_groups[4], {6.0f, 0.0f, -5.0f});
    Step();
  }

  glm::vec3 post{10.0f, 0.0f, 0.0f};
  SceneObject* gate = nullptr;
  platform::Animator* arm_left = nullptr;
  platform::Animator* arm_right = nullptr;
  game::PoliceWayPointScript* officer = nullptr;
  std::vector<SceneObject*> route;
  SceneObject* bus_point = nullptr;
};

TEST_F(CheckPointGate, FullInspectionOpensTheGateWhenTheOfficerHandsBack) {
  BuildGate();
  Enter(*gate->GetComponent<platform::Collider>());
  EXPECT_TRUE(log.Contains("Hi"));
  EXPECT_EQ(cp->temp.TryGet(), gate);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);

  StepSeconds(0.15);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(flicker->activeSelf());
  StepSeconds(0.5);  // 0.65 s
  EXPECT_TRUE(flicker->activeSelf());
  StepSeconds(2.0);  // 2.65 s: the vehicles at the post stand square, the inactive ones as they were
  EXPECT_NEAR(officer->Tractor->transform().localEulerAngles().y, 0.0f, 1e-4f);
  EXPECT_NEAR(officer->Trailer->transform().localEulerAngles().y, 35.0f, 1e-3f);
  EXPECT_TRUE(flicker->activeSelf());
  EXPECT_TRUE(way_groups[4]->activeSelf());

  StepSeconds(2.0);  // 4.65 s: the officer has been asked
  EXPECT_FALSE(flicker->activeSelf());
  EXPECT_FALSE(way_groups[4]->activeSelf());
  EXPECT_FALSE(way_groups[5]->activeSelf());
  EXPECT_TRUE(way_groups[2]->activeSelf());
  ASSERT_EQ(officer->MainMovePoints.size(), 2u);
  EXPECT_EQ(officer->MainMovePoints[0].TryGet(), route[0]);
  EXPECT_EQ(officer->MainMovePoints[1].TryGet(), route[1]);

  // Walk the inspection frame by frame; note how close the officer comes to
  // each route point and that the gate waits.
  std::vector<float> closest(route.size(), std::numeric_limits<float>::max());
  int frames = 0;
  while (!arm_left->GetBool("B") && frames < 600) {
    Step();
    ++frames;
    for (size_t i = 0; i < route.size(); ++i) {
      closest[i] =
          std::min(closest[i], glm::distance(officer->transform().position(), route[i]->transform().position()));
    }
    if (!arm_left->GetBool("B")) {
      EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
    }
  }
  ASSERT_TRUE(arm_left->GetBool("B"));
  EXPECT_TRUE(arm_right->GetBool("B"));
  EXPECT_LE(closest[0], officer->Dist);
  EXPECT_LE(closest[1], officer->Dist);
  EXPECT_GT(glm::distance(officer->transform().position(), bus_point->transform().position()), 1.0f);
  EXPECT_LE(glm::distance(officer->transform().position(), post), officer->Dist);
  // About 1 s of delay and 3 s of walking at 5 units a second.
  EXPECT_NEAR(frames / 60.0, 1.0 + (glm::length(glm::vec3(2, 0, 5)) * 2 + 4) / 5, 0.1);

  EXPECT_FALSE(cp->Done);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_EQ(VoiceLines(), std::vector<std::string>{routetest::kClearClip});
  EXPECT_FALSE(way_groups[4]->activeSelf());  // taken out for good
  EXPECT_TRUE(Errors().empty());

  // Driving on out of the gate closes it behind the vehicle.
  Leave(*gate->GetComponent<platform::Collider>());
  EXPECT_FALSE(arm_left->GetBool("B"));
  EXPECT_FALSE(arm_right->GetBool("B"));
}

TEST_F(CheckPointGate, VehicleStaysFrozenWhileTheOfficerNeverComesBack) {
  BuildGate(/*officer_speed=*/0);
  Enter(*gate->GetComponent<platform::Collider>());
  StepSeconds(60.0);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(arm_left->GetBool("B"));
  EXPECT_FALSE(cp->Done);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CheckPointGate, GateWithoutItsOfficerEndsTheSequenceWithOneLine) {
  Build();
  platform::Collider& bare_gate = Trigger("OpenGate");
  engine.CreateChild(bare_gate.sceneObject(), "ArmL");
  engine.CreateChild(bare_gate.sceneObject(), "ArmR");
  Enter(bare_gate);
  StepSeconds(2.0);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  EXPECT_TRUE(flicker->activeSelf());
  StepSeconds(1.0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("child 2"), std::string::npos) << Errors()[0];
  // The gate sequence let go of the vehicle and uncovered the screen: the level goes on.
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(flicker->activeSelf());
}

TEST_F(CheckPointGate, TooFewRouteGroupsOnTheVehicleIsLoggedNotReadPast) {
  Build({.way_groups = 4});
  platform::Collider& g = Trigger("OpenGate", post);
  engine.CreateChild(g.sceneObject(), "ArmL");
  engine.CreateChild(g.sceneObject(), "ArmR");
  Officer(g.sceneObject(), post);  // no bus at the post: groups 4 and 5 would be switched off
  WayPoint(*way_groups[0], {12.0f, 0.0f, 5.0f});
  Step();
  Enter(g);
  StepSeconds(5.0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("WayPo[4]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
  EXPECT_FALSE(flicker->activeSelf());
}

}  // namespace
