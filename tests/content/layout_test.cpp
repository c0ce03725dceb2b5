// The shipped gameplay scene's layout, checked as geometry: every leg of every
// route runs on a road and keeps clear of the water, so a driver that heads
// straight from checkpoint to checkpoint stays on the road and never fails
// the level by driving into the pond or the river.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/route/my_path_manager.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"

namespace {

using platform::SceneObject;

// Checks the gameplay scene's routes as flat geometry on the ground plane. The fixture builds the
// scene, turns its roads and water triggers into rectangles, and for a given level turns the start
// point and checkpoints into a list of straight legs. One test samples points along those legs and
// measures them against the rectangles; the other matches each check-post warning to the legs that
// pass it.
const std::filesystem::path kScenes = std::filesystem::path(FARM_SOURCE_DIR) / "scenes";

struct Area {
  glm::vec2 min;
  glm::vec2 max;
  // Zero inside or on the edge, otherwise the straight distance to the nearest edge or corner.
  // With min (0,0) and max (10,4), the point (13,8) is outside by (3,4), so the result is 5.
  float Distance(glm::vec2 p) const {
    const glm::vec2 outside = glm::max(glm::max(min - p, p - max), glm::vec2(0.0f));
    return glm::length(outside);
  }
};

// Takes size as full extents along the world x and z axes; rotation and scale are not applied, so
// it fits only objects placed unrotated at unit scale.
Area FootprintOf(const SceneObject& object, glm::vec3 size) {
  const glm::vec3 c = object.transform().position();
  return {{c.x - size.x / 2, c.z - size.z / 2}, {c.x + size.x / 2, c.z + size.z / 2}};
}

// The result's y holds the world z, as in every 2D point of these tests.
glm::vec2 Ground(const platform::Transform& t) { return {t.position().x, t.position().z}; }

// Depth-first, the root itself included, so the first match in child order wins; null when nothing
// carries the tag.
SceneObject* FindTagged(SceneObject& root, const std::string& tag) {
  if (root.CompareTag(tag)) return &root;
  for (const auto& child : root.children()) {
    if (SceneObject* found = FindTagged(*child, tag)) return found;
  }
  return nullptr;
}

class ShippedLayout : public ::testing::Test {
 protected:
  platform::Engine engine;
  std::vector<Area> roads;
  std::vector<Area> water;
  game::MyPathManager* routes = nullptr;

  void SetUp() override {
    auto library = platform::SceneLibrary::Open(kScenes);
    engine.BeginBatch();  // built, never awoken: no game code runs
    library->Build(engine, "SampleScene");
    routes = engine.FindObjectOfType<game::MyPathManager>(true);
    ASSERT_NE(routes, nullptr);
    SceneObject& road_root = *engine.FindByPath("Environment/Roads");
    for (const auto& road : road_root.children()) {
      roads.push_back(FootprintOf(*road, road->GetComponent<platform::MeshRenderer>()->size));
    }
    engine.ForEachObject([&](SceneObject& o) {
      if (o.CompareTag("Water")) water.push_back(FootprintOf(o, o.GetComponent<platform::BoxCollider>()->size()));
    });
    ASSERT_GE(roads.size(), 3u);
    ASSERT_EQ(water.size(), 2u);
  }

  float OffRoad(glm::vec2 p) const {
    float off_road = 1e9f;
    for (const Area& road : roads) off_road = std::min(off_road, road.Distance(p));
    return off_road;
  }

  // The legs a driver takes: from the start point to each checkpoint in turn;
  // a pick-up moves the vehicle to the level's "PP" point first. A checkpoint
  // before a turn stands short of its junction, so the leg from it runs on to
  // the junction and turns there: two straight pieces through the corner that
  // lies on a road.
  std::vector<std::pair<glm::vec2, glm::vec2>> Legs(int level) {
    SceneObject& root = *engine.FindByPath("Levels/L" + std::to_string(level));
    glm::vec2 at = Ground(FindTagged(root, "StartingPoint")->transform());
    SceneObject* pick_up_point = FindTagged(root, "PP");
    platform::Transform& route = *routes->CheckPointManage.at(level);
    std::vector<std::pair<glm::vec2, glm::vec2>> legs;
    for (int i = 1; i < route.childCount(); ++i) {
      const glm::vec2 next = Ground(route.child(i));
      const bool turns = std::abs(next.x - at.x) > 0.5f && std::abs(next.y - at.y) > 0.5f;
      const glm::vec2 corner = OffRoad({at.x, next.y}) <= 0.5f ? glm::vec2(at.x, next.y) : glm::vec2(next.x, at.y);
      if (turns && OffRoad(corner) <= 0.5f) {
        legs.emplace_back(at, corner);
        legs.emplace_back(corner, next);
      } else {
        legs.emplace_back(at, next);
      }
      at = next;
      if (route.child(i).sceneObject().CompareTag("MainPickUp")) at = Ground(pick_up_point->transform());
    }
    return legs;
  }
};

TEST_F(ShippedLayout, EveryRouteLegRunsOnARoadAndClearOfTheWater) {
  constexpr float kClearOfWater = 8.0f;  // metres from the leg's line to the nearest water trigger
  for (int level = 0; level < 24; ++level) {
    for (const auto& [from, to] : Legs(level)) {
      const float length = glm::length(to - from);
      for (float s = 0.0f; s <= length; s += 1.0f) {
        const glm::vec2 p = length > 0.0f ? from + (to - from) * (s / length) : from;
        const float off_road = OffRoad(p);
        ASSERT_LE(off_road, 0.5f) << "level " << level << ": the leg " << from.x << "," << from.y << " -> " << to.x
                                  << "," << to.y << " leaves the road at " << p.x << "," << p.y;
        for (const Area& pool : water) {
          ASSERT_GE(pool.Distance(p), kClearOfWater) << "level " << level << ": water beside " << p.x << "," << p.y;
        }
      }
    }
  }
}

TEST_F(ShippedLayout, CheckPostWarningsFaceTheWayTheRouteDrivesThroughThem) {
  for (int level = 0; level < 24; ++level) {
    SceneObject& root = *engine.FindByPath("Levels/L" + std::to_string(level));
    std::vector<SceneObject*> warnings;
    engine.ForEachObject([&](SceneObject& o) {
      // The trailing slash keeps level 1 from also collecting the warnings under "Levels/L10".
      if (o.CompareTag("ECK") && o.Path().rfind(root.Path() + "/", 0) == 0) warnings.push_back(&o);
    });
    for (SceneObject* warning : warnings) {
      const glm::vec2 p = Ground(warning->transform());
      bool crossed = false;
      for (const auto& [from, to] : Legs(level)) {
        const glm::vec2 way = to - from;
        const float length = glm::length(way);
        // Too short to give a dependable direction, and a zero length would break the division.
        if (length < 1.0f) continue;
        const glm::vec2 dir = way / length;
        // Dot product for the distance along the leg, cross product for the distance beside it.
        // For a leg from (0,0) to (0,20) and a warning at (1.5,8), along is 8 and across is 1.5,
        // so the leg passes it.
        const float along = glm::dot(p - from, dir);
        const float across = std::abs(dir.x * (p - from).y - dir.y * (p - from).x);
        if (along < 0.0f || along > length || across > 2.0f) continue;
        crossed = true;
        const glm::vec3 f = warning->transform().forward();
        // A dot product of 0.95 allows about 18 degrees of turn. Each leg that passes the warning
        // is checked, so a route crossing it both ways would fail.
        EXPECT_GT(glm::dot(glm::vec2(f.x, f.z), dir), 0.95f) << warning->Path() << " faces against the route";
      }
      EXPECT_TRUE(crossed) << warning->Path() << " stands on no leg of level " << level << "'s route";
    }
  }
}

}  // namespace
