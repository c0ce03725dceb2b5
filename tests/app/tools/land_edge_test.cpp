// The check's fill over the land: a square of ground 100 m across with a
// ring of thin walls round its middle. Closed, the level has no opening;
// a gap a person could walk through, anywhere along the ring, is found
// with the place where the ground runs out beyond it; what moves (a vehicle,
// a walker on a path), what is a trigger, and what stands too low or too
// high to stop anyone are no walls.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/tools/land_edge.h"
#include "game/level/game_manager.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"

namespace {

using platform::SceneObject;

class LandEdgeFill : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.BeginBatch();  // as the check builds a scene: never awoken
    Solid(engine.CreateObject("Ground"), {0.0f, -0.5f, 0.0f}, {100.0f, 1.0f, 100.0f});
    level = &engine.CreateObject("L0");
    level->SetActive(false);  // a level's content is inactive until chosen
    SceneObject& start = engine.CreateChild(*level, "Start");
    start.SetTag("StartingPoint");
    start.transform().SetLocalPosition({0.0f, 1.4f, 0.0f});
    director = &engine.CreateObject("GameManager").AddComponent<game::GameManager>();
    director->Levels = {*level};
  }
  platform::BoxCollider& Solid(SceneObject& object, glm::vec3 centre, glm::vec3 size) {
    object.transform().SetLocalPosition(centre);
    auto& box = object.AddComponent<platform::BoxCollider>();
    box.SetSize(size);
    return box;
  }
  // A wall 0.2 m thick and 2 m tall from (x0, z0) to (x1, z1), axis-aligned.
  platform::BoxCollider& Wall(const std::string& name, float x0, float z0, float x1, float z1,
                              SceneObject* parent = nullptr) {
    const glm::vec3 size(std::max(std::abs(x1 - x0), 0.2f), 2.0f, std::max(std::abs(z1 - z0), 0.2f));
    SceneObject& wall = parent ? engine.CreateChild(*parent, name) : engine.CreateObject(name);
    return Solid(wall, {(x0 + x1) / 2, 1.0f, (z0 + z1) / 2}, size);
  }
  // The ring round the middle, 60 m across; its east side from z -30 up to
  // `east_gap_from`, and again from `east_gap_to`.
  void Ring(float east_gap_from = 0.0f, float east_gap_to = 0.0f) {
    Wall("South", -30.1f, -30.0f, 30.1f, -30.0f);
    Wall("North", -30.1f, 30.0f, 30.1f, 30.0f);
    Wall("West", -30.0f, -30.1f, -30.0f, 30.1f);
    if (east_gap_to > east_gap_from) {
      Wall("EastLow", 30.0f, -30.1f, 30.0f, east_gap_from);
      Wall("EastHigh", 30.0f, east_gap_to, 30.0f, 30.1f);
    } else {
      Wall("East", 30.0f, -30.1f, 30.0f, 30.1f);
    }
  }
  std::optional<glm::vec2> Opening() { return farmapp::FindOpeningsToTheVoid(engine, *director).at(0); }

  platform::Engine engine;
  SceneObject* level = nullptr;
  game::GameManager* director = nullptr;
};

TEST_F(LandEdgeFill, AClosedRingHasNoOpening) {
  Ring();
  EXPECT_FALSE(Opening());
}

TEST_F(LandEdgeFill, WithoutARingTheGroundRunsOffAtTheLandsEdge) {
  const std::optional<glm::vec2> at = Opening();
  ASSERT_TRUE(at);
  EXPECT_NEAR(std::max(std::abs(at->x), std::abs(at->y)), 49.75f, 0.01f) << "the last cell before the edge";
}

// A gap of a metre is found wherever it lies across the cells; the ground
// then runs off east of it.
class LandEdgeGap : public LandEdgeFill, public ::testing::WithParamInterface<float> {};

TEST_P(LandEdgeGap, AGapAPersonWalksThroughIsAnOpeningBeyondIt) {
  Ring(GetParam(), GetParam() + 1.0f);
  const std::optional<glm::vec2> at = Opening();
  ASSERT_TRUE(at) << "a gap from z " << GetParam();
  EXPECT_NEAR(at->x, 49.75f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AlongTheCells, LandEdgeGap, ::testing::Values(10.0f, 10.13f, 10.37f, -20.26f));

TEST_F(LandEdgeFill, OnlyFixedSolidsInABodysHeightAreWalls) {
  Ring(10.0f, 14.0f);
  // In the gap, in turn: a trigger, a kerb, a beam overhead, a parked
  // vehicle, a walker on its path: none closes it.
  Wall("Trigger", 30.0f, 9.9f, 30.0f, 14.1f).SetTrigger(true);
  Solid(engine.CreateObject("Kerb"), {30.0f, 0.1f, 12.0f}, {0.2f, 0.2f, 4.2f});
  Solid(engine.CreateObject("Beam"), {30.0f, 3.0f, 12.0f}, {0.2f, 0.4f, 4.2f});
  SceneObject& parked = engine.CreateObject("Parked");
  Solid(parked, {30.0f, 1.0f, 12.0f}, {2.0f, 1.0f, 4.2f});
  parked.AddComponent<platform::Rigidbody>();
  SceneObject& cow = engine.CreateObject("Cow");
  Solid(cow, {30.0f, 0.7f, 12.0f}, {1.0f, 1.4f, 4.2f});
  cow.AddComponent<platform::SplineMover>();
  EXPECT_TRUE(Opening());
  // A fence of the level's own, though inactive with its level, closes it.
  Wall("Fence", 30.0f, 9.9f, 30.0f, 14.1f, level);
  EXPECT_FALSE(Opening());
}

}  // namespace
