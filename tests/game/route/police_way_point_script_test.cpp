// The check-post officer's inspection walk, and the waypoint movement it
// shares with the bus.

#include "game/route/police_way_point_script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"
#include "game/traffic/waypoint_movement.h"

namespace {

using game::PoliceWayPointScript;
using platform::SceneObject;
using routetest::DegreesOffTarget;
using routetest::RouteScene;
using routetest::RouteWorld;

// ---- the movement step ---------------------------------------------------------

TEST(WaypointMovement, StepsAtMostSpeedTimesFrameTimeAndStopsOnThePoint) {
  farmtest::TestWorld w;
  platform::Transform& mover = w.engine.CreateObject("Mover").transform();
  // One step covers at most 6 × 0.5 = 3 units, so the mover gets from the origin to x = 3. The
  // next call has only 0.5 left to go and must land exactly on 3.5 rather than overshoot to 6.
  game::StepTowards(mover, {10.0f, 0.0f, 0.0f}, 6.0f, 0.5f);
  EXPECT_EQ(mover.position(), glm::vec3(3.0f, 0.0f, 0.0f));
  game::StepTowards(mover, {3.5f, 0.0f, 0.0f}, 6.0f, 0.5f);  // closer than one step
  EXPECT_EQ(mover.position(), glm::vec3(3.5f, 0.0f, 0.0f));
}

TEST(WaypointMovement, FacesThePointPitchIncludedAndArrivesAtTheDistance) {
  farmtest::TestWorld w;
  platform::Transform& mover = w.engine.CreateObject("Mover").transform();
  game::Face(mover, {0.0f, 5.0f, 5.0f});
  // The dot product of two unit vectors is 1 only when they point the same way, so this also fails
  // if Face drops the height difference and turns about the up axis alone.
  EXPECT_NEAR(glm::dot(mover.forward(), glm::normalize(glm::vec3(0, 1, 1))), 1.0f, 1e-5f);
  // The arrival distance is inclusive: exactly 0.5 away counts as arrived, 0.51 does not.
  EXPECT_TRUE(game::Arrived(mover, {0.0f, 0.0f, 0.5f}, 0.5f));
  EXPECT_FALSE(game::Arrived(mover, {0.0f, 0.0f, 0.51f}, 0.5f));
}

TEST(WaypointMovement, RouteAdvancesAtMostOnePointAFrame) {
  farmtest::TestWorld w;
  platform::Transform& mover = w.engine.CreateObject("Mover").transform();
  // Three points on top of each other, all within the arrival distance.
  const glm::vec3 points[] = {{0, 0, 0}, {0, 0, 0.01f}, {0, 0, 0.02f}};
  auto at = [&](int i) { return points[i]; };
  int index = 0;
  // The index is passed by reference and moved on by the call. Point 2 is already within 0.5 here,
  // yet the index goes from 0 to 1 and no further, so callers see each point become current for a
  // frame.
  game::RouteStep step = game::StepAlongRoute(mover, 3, index, at, 1.0f, 0.1f, 0.5f);
  EXPECT_TRUE(step.advanced);
  EXPECT_FALSE(step.reached_last);
  EXPECT_EQ(index, 1);
  step = game::StepAlongRoute(mover, 3, index, at, 1.0f, 0.1f, 0.5f);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(step.reached_last);  // the new point is the last and within reach
  step = game::StepAlongRoute(mover, 3, index, at, 1.0f, 0.1f, 0.5f);
  // On the last point the index has nowhere to go, so advanced stays false and the index remains
  // valid for the lookup.
  EXPECT_FALSE(step.advanced);
  EXPECT_EQ(index, 2);
}

// ---- the officer -------------------------------------------------------------------

class OfficerWalk : public RouteScene {
 protected:
  // The officer is added after Build has run its first frame, so a test must call Step once more
  // before using it, and can add route points or move WayStart before that. At speed 6 a frame
  // covers 0.1 units, twice the arrival distance of 0.05; arrival still works because a step stops
  // on its target.
  void BuildPost(int speed = 6) {
    Build();
    officer = &RouteWorld::Officer(engine.CreateObject("CheckPost"), post, speed);
    animator = officer->sceneObject().GetComponent<platform::Animator>();
  }
  bool Walking() const { return animator->GetBool("Walking"); }

  glm::vec3 post{0.0f, 0.0f, 0.0f};
  PoliceWayPointScript* officer = nullptr;
  platform::Animator* animator = nullptr;
};

// PoliceMove1 is set during the walk along the route points and PoliceMove during the walk back to
// WayStart. The test follows the handover from one flag to the other and checks that the gate
// signal, Done, comes only at the end of the second walk.
TEST_F(OfficerWalk, OnePointRouteWalksThereFacesAwayAndComesBackToSignalTheGate) {
  BuildPost();
  SceneObject& point = WayPoint(*way_groups[0], {3.0f, 0.0f, 0.0f});
  Step();
  EXPECT_EQ(PoliceWayPointScript::_inst.TryGet(), officer);
  officer->FollowPoint();
  ASSERT_EQ(officer->MainMovePoints.size(), 1u);

  // 0.95 and then 0.1 seconds bracket the one-second delay without depending on the exact frame in
  // which it runs out.
  StepSeconds(0.95);  // the start waits a second of game time
  EXPECT_FALSE(officer->PoliceMove1);
  EXPECT_EQ(officer->transform().position(), post);
  StepSeconds(0.1);
  EXPECT_TRUE(officer->PoliceMove1);
  EXPECT_TRUE(Walking());

  // The counter is shared by both loops and only keeps a stuck walk from hanging the test. Three
  // units at 6 a second take about 30 frames each way, far below the limits.
  int frames = 0;
  while (officer->PoliceMove1 && frames++ < 120) Step();
  // At the point: facing the far look point, the walk back starts next frame.
  EXPECT_LE(glm::distance(officer->transform().position(), point.transform().position()), officer->Dist);
  EXPECT_EQ(officer->temp, 0);
  EXPECT_TRUE(officer->PoliceMove);
  // The walk back is already requested, but the animation is off for this frame because the
  // officer stands at the point.
  EXPECT_FALSE(Walking());
  EXPECT_LT(DegreesOffTarget(officer->transform(), officer->LookAt123->transform().position()), 0.01f);
  EXPECT_FALSE(cp->Done);

  while (officer->PoliceMove && frames++ < 240) Step();
  EXPECT_LE(glm::distance(officer->transform().position(), post), officer->Dist);
  EXPECT_FALSE(Walking());
  EXPECT_LT(DegreesOffTarget(officer->transform(), officer->LookAtPlayer->transform().position()), 0.01f);
  EXPECT_TRUE(cp->Done);
  EXPECT_EQ(officer->temp, 0);
  EXPECT_EQ(VoiceLines(), std::vector<std::string>{routetest::kClearClip});
  EXPECT_TRUE(Errors().empty());
}

TEST_F(OfficerWalk, ClosePointsArePassedOnePerFrame) {
  BuildPost();
  // The points lie 0.01 apart, so all four are within 0.05 of each other. Reaching the first puts
  // the rest in reach too, which would let an unbounded loop skip through them in one frame.
  for (int i = 0; i < 4; ++i) WayPoint(*way_groups[0], {2.0f, 0.0f, 0.01f * static_cast<float>(i)});
  Step();
  officer->FollowPoint();
  StepSeconds(1.0);
  std::vector<int> seen{officer->temp};
  while (officer->PoliceMove1 && seen.size() < 200) {
    Step();
    seen.push_back(officer->temp);
  }
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i] - seen[i - 1], 1) << "frame " << i;
  EXPECT_EQ(seen.back(), 3);
  EXPECT_FALSE(officer->PoliceMove1);
}

// Route points of the vehicles that are not at the post leave the search.
TEST(OfficerRouteGroups, VehiclesAtThePostChooseTheRoutePoints) {
  struct Case {
    const char* what;
    bool tractor, trailer, truck, bus;
    std::vector<int> groups_walked;  // WayPo elements whose point is walked
  };
  // Groups 0 and 1 are walked in every case, 2 and 3 need a tractor, trailer or truck, and 4 and 5
  // need the bus.
  const Case cases[] = {
      {"tractor, no bus", true, false, false, false, {0, 1, 2, 3}},
      {"trailer and bus", false, true, false, true, {0, 1, 2, 3, 4, 5}},
      {"truck only", false, false, true, false, {0, 1, 2, 3}},
      {"bus only", false, false, false, true, {0, 1, 4, 5}},
      {"nothing at the post", false, false, false, false, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteWorld w;
    w.Build();
    // Speed 20 keeps the longest round trip, roughly 14 units, under a second, so the six seconds
    // stepped below cover the start delay and both walks.
    PoliceWayPointScript& officer = w.Officer(w.engine.CreateObject("CheckPost"), {0, 0, 0}, 20);
    officer.Tractor->SetActive(c.tractor);
    officer.Trailer->SetActive(c.trailer);
    officer.Truck->SetActive(c.truck);
    officer.Bus->SetActive(c.bus);
    std::vector<SceneObject*> points;
    // Each group gets one point, at a different x, so a pointer found in MainMovePoints identifies
    // the group it came from.
    for (int g = 0; g < 6; ++g) points.push_back(&w.WayPoint(*w.way_groups[g], {1.0f + g, 0.0f, 2.0f}));
    w.Step();
    officer.FollowPoint();
    ASSERT_EQ(officer.MainMovePoints.size(), c.groups_walked.size());
    for (size_t i = 0; i < c.groups_walked.size(); ++i) {
      EXPECT_EQ(officer.MainMovePoints[i].TryGet(), points[c.groups_walked[i]]) << i;
    }
    w.StepSeconds(6.0);
    EXPECT_TRUE(w.cp->Done);
    // The groups taken out stay out after the inspection.
    for (int g = 0; g < 6; ++g) {
      const bool walked = std::find(c.groups_walked.begin(), c.groups_walked.end(), g) != c.groups_walked.end();
      EXPECT_EQ(w.way_groups[g]->activeSelf(), walked) << g;
    }
  }
}

TEST_F(OfficerWalk, Side1DuringTheRouteRunsBothWalksInOneFrame) {
  BuildPost();
  // The return target is moved off the line to the route point, so the two walks pull in different
  // directions and each one's share shows in the position.
  officer->WayStart->SetPosition({0.0f, 0.0f, 6.0f});
  const glm::vec3 far_point{10.0f, 0.0f, 0.0f};
  WayPoint(*way_groups[0], far_point);
  Step();
  officer->FollowPoint();
  StepSeconds(1.5);
  ASSERT_TRUE(officer->PoliceMove1);
  const glm::vec3 before = officer->transform().position();

  officer->Side1();
  Step();
  const float step = 6.0f * farmtest::kFrameTime;
  // The order matters: the step towards WayStart comes first, and the route step then takes its
  // direction from the position already moved. Each is 0.1 units, and neither target is reached,
  // so both flags stay set.
  glm::vec3 expected = before + step * glm::normalize(glm::vec3(0, 0, 6) - before);
  expected += step * glm::normalize(far_point - expected);
  EXPECT_NEAR(glm::distance(officer->transform().position(), expected), 0.0f, 1e-4f);
  EXPECT_TRUE(officer->PoliceMove);
  EXPECT_TRUE(officer->PoliceMove1);
}

TEST_F(OfficerWalk, StartDelayStretchesWhileThePauseHoldsTime) {
  BuildPost();
  WayPoint(*way_groups[0], {3.0f, 0.0f, 0.0f});
  Step();
  officer->FollowPoint();
  engine.SetTimeScale(0.001f);
  // 120 frames are two seconds of real time but only 0.002 seconds of game time at this scale, so
  // a delay counted in unscaled time would have expired here.
  engine.StepFrames(120, farmtest::kFrameTime);
  EXPECT_FALSE(officer->PoliceMove1);
  engine.SetTimeScale(1.0f);
  StepSeconds(1.0);
  EXPECT_TRUE(officer->PoliceMove1);
}

TEST_F(OfficerWalk, FirstOfficerStaysRegistered) {
  BuildPost();
  RouteWorld::Officer(engine.CreateObject("Second post"), {50, 0, 0});
  // No frame has run since either officer was added, so this one covers both, and the earlier one
  // must keep the registration.
  Step();
  EXPECT_EQ(PoliceWayPointScript::_inst.TryGet(), officer);
}

TEST_F(OfficerWalk, InspectionWithoutRoutePointsIsLoggedAndTheOfficerStays) {
  BuildPost();
  Step();
  officer->FollowPoint();
  // The missing point surfaces when the delay runs out and the walk reads its first element. The
  // fault ends as a logged line, with the officer still at the post and the gate not signalled.
  StepSeconds(1.05);
  EXPECT_FALSE(Errors().empty());
  EXPECT_NE(Errors()[0].find("MainMovePoints[0]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(officer->transform().position(), post);
  EXPECT_FALSE(cp->Done);
}

}  // namespace
