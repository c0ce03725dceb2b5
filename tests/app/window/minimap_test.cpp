// The minimap's way to the goal: along the roads, turning where they meet.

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

}  // namespace
