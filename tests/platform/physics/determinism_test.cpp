// One seed, one build order, one fixed step: two runs end in the same state.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace physicstest {
namespace {

// A heap of boxes thrown onto the ground from places the seed picks.
void BuildHeap(platform::Engine& engine) {
  SceneObject& ground = engine.CreateObject("Ground");
  ground.transform().SetLocalPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
  for (int i = 0; i < 12; ++i) {
    SceneObject& box = engine.CreateObject("Box" + std::to_string(i));
    platform::Random& r = engine.random();
    box.transform().SetLocalPosition({r.Range(-2.0f, 2.0f), 1.0f + 1.2f * i, r.Range(-2.0f, 2.0f)});
    box.transform().SetLocalEulerAngles({r.Range(0.0f, 90.0f), r.Range(0.0f, 90.0f), 0});
    box.AddComponent<BoxCollider>();
    auto& rb = box.AddComponent<Rigidbody>();
    rb.SetVelocity({r.Range(-3.0f, 3.0f), 0, r.Range(-3.0f, 3.0f)});
  }
}

// Steps frames until `steps` more physics steps have run; the state hash then.
uint64_t StepPhysics(farmtest::TestWorld& w, int steps) {
  auto& world = w.engine.Service<platform::PhysicsWorld>();
  const int end = world.steps() + steps;
  while (world.steps() < end) w.Step();
  return world.StateHash();
}

uint64_t RunHeap(uint64_t seed) {
  farmtest::TestWorld w;
  w.frame_time = kStep;
  w.engine.random().Seed(seed);
  BuildHeap(w.engine);
  return StepPhysics(w, 150);
}

TEST(Determinism, TwoRunsOfOneSeedEndInTheSameState) {
  const uint64_t first = RunHeap(7);
  EXPECT_EQ(RunHeap(7), first);
  EXPECT_NE(RunHeap(8), first);
}

TEST(Determinism, ABuildAfterTheWorldEmptiedStepsLikeAFreshOne) {
  // A level restarted in the same engine plays as the first time.
  const uint64_t fresh = RunHeap(7);
  farmtest::TestWorld w;
  w.frame_time = kStep;
  w.engine.random().Seed(3);
  BuildHeap(w.engine);
  w.Step(40);
  std::vector<SceneObject*> all;
  for (const auto& root : w.engine.ActiveScene().roots()) all.push_back(root.get());
  for (SceneObject* o : all) w.engine.Destroy(*o);
  w.Step();
  w.engine.random().Seed(7);
  BuildHeap(w.engine);
  EXPECT_EQ(StepPhysics(w, 150), fresh);
}

}  // namespace
}  // namespace physicstest
