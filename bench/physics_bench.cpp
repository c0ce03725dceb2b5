// One physics step of a field-work level: 600 field tiles (box triggers on
// their pieces), a road, and one tractor on raycast wheels with a tool
// trigger, parked or driving in circles over the tiles.

#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"

namespace {

using platform::BoxCollider;
using platform::Engine;
using platform::SceneObject;

constexpr int kColumns = 25;
constexpr int kRows = 24;  // 600 tiles
constexpr float kSpacing = 2.0f;
constexpr float kStep = 0.02f;

struct FieldScene {
  Engine engine;
  platform::VehicleController* tractor = nullptr;
  platform::PhysicsWorld* world = nullptr;

  explicit FieldScene(bool driving) {
    SceneObject& road = engine.CreateObject("Road");
    road.transform().SetLocalPosition({0, -0.5f, 0});
    road.AddComponent<BoxCollider>().SetSize({400, 1, 400});

    // Pieces under a field root, each with its tile as child 0, as the levels lay them out.
    SceneObject& field = engine.CreateObject("Field");
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        SceneObject& piece = engine.CreateChild(field, "Piece");
        piece.transform().SetLocalPosition({(c - kColumns / 2) * kSpacing, 0, (r - kRows / 2) * kSpacing});
        SceneObject& tile = engine.CreateChild(piece, "Tile");
        tile.SetTag("Field");
        auto& box = tile.AddComponent<BoxCollider>();
        box.SetTrigger(true);
        box.SetSize({kSpacing, 0.2f, kSpacing});
        box.SetCenter({0, 0.1f, 0});
      }
    }

    SceneObject& v = engine.CreateObject("Tractor");
    v.transform().SetLocalPosition({0, 1.4f, -10});
    v.AddComponent<BoxCollider>().SetSize({2, 1, 4});
    auto& rb = v.AddComponent<platform::Rigidbody>();
    rb.mass = 1200.0f;
    tractor = &v.AddComponent<platform::VehicleController>();
    tractor->useInput = false;
    // The plough: a trigger that reaches down over the tiles behind the tractor.
    SceneObject& tool = engine.CreateChild(v, "Plough");
    tool.transform().SetLocalPosition({0, -1.1f, -2.5f});
    auto& blade = tool.AddComponent<BoxCollider>();
    blade.SetTrigger(true);
    blade.SetSize({3, 0.5f, 1});

    world = &engine.Service<platform::PhysicsWorld>();
    engine.StepFrames(75, kStep);  // settle on the wheels
    if (driving) tractor->SetInputs(0.6f, 0, 0.5f);
    engine.StepFrames(100, kStep);
  }
};

void BM_PhysicsStepFieldParked(benchmark::State& state) {
  FieldScene scene(false);
  for (auto _ : state) scene.world->FixedStep(kStep);
  state.counters["colliders"] = kColumns * kRows + 3;
}
BENCHMARK(BM_PhysicsStepFieldParked)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepFieldDriving(benchmark::State& state) {
  FieldScene scene(true);
  for (auto _ : state) scene.world->FixedStep(kStep);
  state.counters["speed"] = scene.tractor->speed();
  state.counters["wheels"] = scene.tractor->wheelsOnGround();
}
BENCHMARK(BM_PhysicsStepFieldDriving)->Unit(benchmark::kMicrosecond);

// The whole frame the game runs at 50 frames a second: one physics step,
// the vehicle's input read and the callbacks.
void BM_EngineFrameFieldDriving(benchmark::State& state) {
  FieldScene scene(true);
  for (auto _ : state) scene.engine.Step(kStep);
}
BENCHMARK(BM_EngineFrameFieldDriving)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
