/*
 * Checks how the chosen level's route is walked one checkpoint at a time. Each level has a parent
 * object whose children are its checkpoints; the first frame leaves only the first child active
 * and makes it the Target. GoToNextCheckPoint then moves the active flag to the following child
 * and returns its transform, until it stays on the last. The registered _instance and the static
 * Level_num are shared beyond a single object, so the order of creating, stepping and resetting
 * matters.
 */
#include "game/route/my_path_manager.h"

#include <gtest/gtest.h>

#include "game/menu/main_menu_manager.h"
#include "game/route/route_test_scene.h"

namespace {

using game::MyPathManager;
using platform::SceneObject;
using routetest::RouteScene;
using routetest::SceneOptions;

class MyPathManagerTest : public RouteScene {
 protected:
  // Flags come in child order, so comparing the whole vector also catches a second checkpoint left
  // active.
  std::vector<bool> ActiveFlags(int level) {
    std::vector<bool> flags;
    for (const auto& c : routes.at(level)->children()) flags.push_back(c->activeSelf());
    return flags;
  }
};

TEST_F(MyPathManagerTest, RouteOfThreeShowsOnlyTheCurrentCheckpointAndStopsAtTheLast) {
  Build({.level = 4, .checkpoints = 3});
  EXPECT_EQ(MyPathManager::_instance.TryGet(), path);
  // count2 holds the level, count1 the number of checkpoints and count the current index. Level 4
  // with 3 checkpoints keeps the values distinct.
  EXPECT_EQ(path->count2, 4);
  EXPECT_EQ(path->count1, 3);
  EXPECT_EQ(path->count, 0);
  EXPECT_EQ(ActiveFlags(4), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(path->Target.TryGet(), &Checkpoint(4, 0).transform());
  // Other levels' routes are left as the scene has them.
  EXPECT_EQ(ActiveFlags(3), (std::vector<bool>{true, true, true}));

  EXPECT_EQ(path->GoToNextCheckPoint().TryGet(), &Checkpoint(4, 1).transform());
  EXPECT_EQ(ActiveFlags(4), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(path->GoToNextCheckPoint().TryGet(), &Checkpoint(4, 2).transform());
  EXPECT_EQ(ActiveFlags(4), (std::vector<bool>{false, false, true}));
  for (int extra = 0; extra < 2; ++extra) {
    EXPECT_EQ(path->GoToNextCheckPoint().TryGet(), &Checkpoint(4, 2).transform());
    EXPECT_EQ(ActiveFlags(4), (std::vector<bool>{false, false, true}));
    // The index stays at 2, the last of three children, instead of growing with each extra call.
    EXPECT_EQ(path->count, 2);
  }
}

TEST_F(MyPathManagerTest, RouteOfOneKeepsReturningItsOnlyCheckpoint) {
  Build({.level = 0, .checkpoints = 1});
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(path->GoToNextCheckPoint().TryGet(), &Checkpoint(0, 0).transform());
    EXPECT_TRUE(Checkpoint(0, 0).activeSelf());
    EXPECT_EQ(path->count, 0);
  }
}

TEST_F(MyPathManagerTest, FirstLiveRouteStaysRegistered) {
  Build();
  SceneObject& second = engine.CreateObject("Second route");
  auto& other = second.AddComponent<MyPathManager>();
  // The second component needs a route list of its own to build from, even though it will not be
  // registered.
  other.CheckPointManage = path->CheckPointManage;
  Step();
  EXPECT_EQ(MyPathManager::_instance.TryGet(), path);

  engine.Destroy(path->sceneObject());
  Step();
  SceneObject& third = engine.CreateObject("Third route");
  auto& replacement = third.AddComponent<MyPathManager>();
  replacement.CheckPointManage = other.CheckPointManage;
  Step();
  // The second route is still alive but did not take the free place; the one started afterwards
  // did.
  EXPECT_EQ(MyPathManager::_instance.TryGet(), &replacement);
}

// Scene data the route relies on: an element for the chosen level and at
// least one checkpoint in it. Without them the route is not built, one error
// line says why, and asking for the next checkpoint is a fault too rather
// than a read past the end.
TEST(MyPathManagerFaults, MissingRouteParentOrEmptyRouteIsLoggedNotFollowed) {
  struct Case {
    const char* what;
    int level;
    int route_parents;
    int checkpoints;
    const char* error_part;
  };
  // Three parents allow levels 0 to 2, so 7 is out of range. Level 1 is in range, but its parent
  // has no children.
  const Case cases[] = {
      {"level past the route list", 7, 3, 2, "CheckPointManage[7]"},
      {"route without checkpoints", 1, 3, 0, "CkManagerChilds[0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    farmtest::TestWorld w;
    // The level has to be set before the step in which the route is built.
    game::MainMenuManager::Level_num = c.level;
    auto& route = w.Spawn<MyPathManager>("MyPathManager");
    for (int p = 0; p < c.route_parents; ++p) {
      SceneObject& parent = w.engine.CreateObject("L" + std::to_string(p));
      for (int i = 0; i < c.checkpoints; ++i) w.engine.CreateChild(parent, "C" + std::to_string(i));
      route.CheckPointManage.push_back(parent.transform());
    }
    w.Step();
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_NE(w.Errors()[0].find(c.error_part), std::string::npos) << w.Errors()[0];

    // Guard lets the fault be counted as a second error line instead of ending the test.
    w.engine.Guard(route, "GoToNextCheckPoint", [&] { route.GoToNextCheckPoint(); });
    EXPECT_EQ(w.Errors().size(), 2u);
  }
  // Level_num is static and outlives each world; without the reset later tests would inherit level
  // 1.
  game::MainMenuManager::Level_num = 0;
}

}  // namespace
