// The vehicle's timed sequences: the pick-up with its swap table, the finish
// and the delayed failure, stepped at a fixed frame time.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"

namespace {

using platform::SceneObject;
using routetest::RouteScene;
using routetest::RouteWorld;

class CheckPointSequences : public RouteScene {};

TEST_F(CheckPointSequences, PickUpHoldsCoversSwapsAndMovesTheVehicle) {
  Build({.level = 6, .checkpoints = 3});
  SceneObject& pick_up = Checkpoint(6, 0);
  pick_up.SetTag("MainPickUp");
  Enter(*pick_up.GetComponent<platform::Collider>());
  // The route moves on at once, with its chime and panel.
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(6, 1).transform());
  EXPECT_EQ(Chimes(), 1);
  EXPECT_TRUE(checkpoint_panel->activeSelf());
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(flicker->activeSelf());

  StepSeconds(0.45);
  EXPECT_FALSE(flicker->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(flicker->activeSelf());
  EXPECT_FALSE(tools[0]->activeSelf());

  StepSeconds(1.9);  // 2.45 s
  EXPECT_FALSE(tools[0]->activeSelf());
  EXPECT_EQ(vehicle->transform().localPosition(), glm::vec3(0.0f));
  StepSeconds(0.1);  // 2.55 s: swapped behind the flicker panel and put at "PP"
  EXPECT_TRUE(tools[0]->activeSelf());
  EXPECT_FALSE(items[0]->activeSelf());
  EXPECT_FALSE(items[6]->activeSelf());
  EXPECT_EQ(cp->TSP.TryGet(), &pp->transform());
  EXPECT_EQ(vehicle->transform().localPosition(), pp->transform().position());
  EXPECT_NEAR(vehicle->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(flicker->activeSelf());

  StepSeconds(1.9);  // 4.45 s
  EXPECT_TRUE(body->isKinematic());
  StepSeconds(0.1);  // 4.55 s
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(flicker->activeSelf());
  EXPECT_TRUE(Errors().empty());
}

// What a pick-up leaves on the vehicle and takes out of the level.
struct SwapCase {
  int level;
  int tool;                // Tractoritems element shown, -1 for none
  std::vector<int> taken;  // GameManager.items hidden
  int load;                // 0 for item, 1 for item1 ... -1 for none
};

TEST(CheckPointPickUpSwap, EachLevelSwapsItsOwnToolItemsAndLoad) {
  const SwapCase cases[] = {
      {0, 0, {0, 6}, -1},  {6, 0, {0, 6}, -1},  {1, 1, {1, 7}, -1},  {7, 1, {1, 7}, -1},
      {2, 2, {2, 8}, -1},  {8, 2, {2, 8}, -1},  {3, 3, {3, 9}, -1},  {9, 3, {3, 9}, -1},
      {5, 4, {4}, 0},      {11, 4, {5}, 1},     {12, 5, {10}, -1},   {14, 4, {11}, 2},
      {16, 4, {12}, 1},    {17, 6, {13}, -1},   {18, 4, {14}, 0},    {19, 7, {15}, -1},
      {20, 4, {16}, 4},    {22, 6, {17}, -1},
      // Levels without a swap: the vehicle is still held, covered and moved.
      {4, -1, {}, -1},     {10, -1, {}, -1},    {13, -1, {}, -1},    {15, -1, {}, -1},
      {21, -1, {}, -1},    {23, -1, {}, -1},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    RouteWorld w;
    w.Build({.level = c.level});
    w.engine.Guard(*w.cp, "MainPick", [&] { w.cp->StartSequence(w.cp->MainPick()); });
    w.StepSeconds(2.55);
    for (int i = 0; i < static_cast<int>(w.tools.size()); ++i) EXPECT_EQ(w.tools[i]->activeSelf(), i == c.tool) << i;
    for (int i = 0; i < static_cast<int>(w.items.size()); ++i) {
      const bool taken = std::find(c.taken.begin(), c.taken.end(), i) != c.taken.end();
      EXPECT_EQ(w.items[i]->activeSelf(), !taken) << i;
    }
    for (int i = 0; i < static_cast<int>(w.loads.size()); ++i) EXPECT_EQ(w.loads[i]->activeSelf(), i == c.load) << i;
    EXPECT_TRUE(w.body->isKinematic());
    EXPECT_EQ(w.vehicle->transform().localPosition(), w.pp->transform().position());
    w.StepSeconds(2.0);
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_TRUE(w.Errors().empty());
  }
}

TEST(CheckPointPickUpSwap, MissingSceneDataEndsThePickUpWithOneLine) {
  struct Case {
    const char* what;
    routetest::SceneOptions options;
    bool drop_pp;
    const char* error_part;
  };
  const Case cases[] = {
      {"too few tools", {.level = 19, .tractor_items = 7}, false, "Tractoritems[7]"},
      {"too few level items", {.level = 22, .level_items = 17}, false, "items[17]"},
      {"no \"PP\" point", {.level = 13}, true, "\"PP\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RouteWorld w;
    w.Build(c.options);
    if (c.drop_pp) w.pp->SetActive(false);
    w.cp->StartSequence(w.cp->MainPick());
    w.StepSeconds(5.0);
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_NE(w.Errors()[0].find(c.error_part), std::string::npos) << w.Errors()[0];
    // The fault came behind the flicker panel; the vehicle is let go and the screen uncovered.
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_FALSE(w.flicker->activeSelf());
  }
}

TEST_F(CheckPointSequences, FinishHoldsTheVehicleForGoodAndCompletesAfterTwoSeconds) {
  Build();
  Enter(Trigger("Finish"));
  EXPECT_TRUE(body->isKinematic());
  StepSeconds(1.95);
  EXPECT_FALSE(complete_panel->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(complete_panel->activeSelf());
  StepSeconds(5.0);
  EXPECT_TRUE(body->isKinematic());
}

TEST_F(CheckPointSequences, FinishAfterFailureStopsTheVehicleButShowsNoPanel) {
  Build();
  Enter(Trigger("Water"));
  Enter(Trigger("Finish"));
  StepSeconds(2.1);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(complete_panel->activeSelf());
  EXPECT_TRUE(failed_panel->activeSelf());
}

TEST_F(CheckPointSequences, HittFailsTheLevelAfterTwoSeconds) {
  Build();
  cp->StartSequence(cp->Hitt());
  StepSeconds(1.95);
  EXPECT_FALSE(failed_panel->activeSelf());
  StepSeconds(0.1);
  EXPECT_TRUE(failed_panel->activeSelf());
}

TEST_F(CheckPointSequences, WaitsCountScaledGameTime) {
  Build();
  Enter(Trigger("Finish"));
  // The pause panel holds the time scale at 0.001: three real seconds are
  // three thousandths of a game second.
  engine.SetTimeScale(0.001f);
  engine.StepFrames(180, farmtest::kFrameTime);
  EXPECT_FALSE(complete_panel->activeSelf());
  engine.SetTimeScale(1.0f);
  StepSeconds(2.0);
  EXPECT_TRUE(complete_panel->activeSelf());
}

TEST_F(CheckPointSequences, AFaultInTheCollisionReactionLeavesTheNextCollisionItsReaction) {
  Build({.reactions = 0});
  SceneObject& wall = Obstacle("");
  for (int hit = 1; hit <= 3; ++hit) {
    SCOPED_TRACE(hit);
    Hit(wall);
    // One line per collision: Damage was cleared, so each one reacts (and faults) again.
    ASSERT_EQ(Errors().size(), static_cast<size_t>(hit));
    EXPECT_NE(Errors().back().find("PessMode[0]"), std::string::npos) << Errors().back();
    EXPECT_FALSE(cp->Damage);
    StepSeconds(0.2);
  }
  EXPECT_TRUE(VoiceLines().empty());  // the fault comes before the remark
}

TEST_F(CheckPointSequences, CollisionReactionsDrawEveryObjectOfTheList) {
  Build({.reactions = 4});
  SceneObject& wall = Obstacle("");
  std::set<int> shown;
  for (int hit = 0; hit < 60; ++hit) {
    Hit(wall);
    ASSERT_EQ(ActiveReactions(), 1);
    for (int i = 0; i < 4; ++i) {
      if (reactions[i]->activeSelf()) shown.insert(i);
    }
    StepSeconds(1.05);
  }
  EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3}));
}

}  // namespace
