// The minimap's way to the goal: along the roads, turning where they meet.
// And the map turning with the player: what lies ahead is up, what lies to
// the right (as the player looks, with x east and z north) is right.

#include <gtest/gtest.h>

#include <vector>

#include "app/window/minimap.h"

namespace {

using farmapp::window::RoadNetwork;
using farmapp::window::RoadStretch;

float Length(const std::vector<glm::vec2>& way) {
  float metres = 0.0f;
  for (size_t i = 1; i < way.size(); ++i) metres += glm::length(way[i] - way[i - 1]);
  return metres;
}

bool PassesNear(const std::vector<glm::vec2>& way, glm::vec2 point) {
  for (const glm::vec2& p : way)
    if (glm::length(p - point) < 1.0f) return true;
  return false;
}

// A main road north, a side road east from it (a crossroads at z = 64) and
// a lane west ending at the main road's side (a T at z = 200).
RoadNetwork Farm() {
  return RoadNetwork({{{0, -20}, {0, 420}, 12}, {{-40, 64}, {40, 64}, 10}, {{-240, 200}, {-6, 200}, 12}});
}

TEST(MinimapWay, FollowsTheRoadsAndTurnsWhereTheyMeet) {
  const RoadNetwork roads = Farm();
  // From the farmyard on the main road to the end of the side road: up to the crossroads, then east.
  const std::vector<glm::vec2> to_field = roads.Route({0, 10}, {40, 66});
  EXPECT_TRUE(PassesNear(to_field, {0, 64})) << "no turn at the crossroads";
  EXPECT_NEAR(Length(to_field), 54.0f + 40.0f + 2.0f, 1.0f);
  // To the lane ending at the main road's side: its join is found though the lane stops short of the centre line.
  const std::vector<glm::vec2> to_lane = roads.Route({0, 10}, {-200, 200});
  EXPECT_TRUE(PassesNear(to_lane, {0, 200})) << "the lane's end at the road's side is no join";
  EXPECT_NEAR(Length(to_lane), 190.0f + 200.0f, 1.0f);
}

TEST(MinimapWay, GoesStraightWhereTheRoadsDoNotHelp) {
  // Both points by one road: along it; no roads at all: straight across.
  const RoadNetwork roads = Farm();
  const std::vector<glm::vec2> along = roads.Route({2, 100}, {-3, 300});
  EXPECT_NEAR(Length(along), 2.0f + 200.0f + 3.0f, 1.0f);
  const std::vector<glm::vec2> across = RoadNetwork().Route({0, 0}, {30, 40});
  EXPECT_EQ(across.size(), 2u);
  EXPECT_NEAR(Length(across), 50.0f, 1e-3f);
}

TEST(MinimapTurn, AheadIsUpAndTheRightHandIsRight) {
  struct Case {
    const char* what;
    glm::vec2 heading;  // x east, z north
    glm::vec2 point;    // from the player
    glm::vec2 on_map;   // metres right and up
  } cases[] = {
      {"facing north, north is up", {0, 1}, {0, 10}, {0, 10}},
      {"facing north, east is right", {0, 1}, {10, 0}, {10, 0}},
      {"facing east, east is up", {1, 0}, {10, 0}, {0, 10}},
      {"facing east, north is left", {1, 0}, {0, 10}, {-10, 0}},
      {"facing east, south is right", {1, 0}, {0, -10}, {10, 0}},
      {"facing south, north is down", {0, -1}, {0, 10}, {0, -10}},
      {"facing west, north is right", {-1, 0}, {0, 10}, {10, 0}},
      {"facing north-east, of any length", {3, 3}, {10, 10}, {0, 14.1421f}},
  };
  const glm::vec2 me{50, -30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec2 got = farmapp::window::OnTheMap(me + c.point, me, c.heading);
    EXPECT_NEAR(got.x, c.on_map.x, 1e-3f);
    EXPECT_NEAR(got.y, c.on_map.y, 1e-3f);
  }
}

}  // namespace
