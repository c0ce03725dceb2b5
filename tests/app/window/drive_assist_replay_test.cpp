// A drive played through the window's keys with the driving assists on
// (hold-free driving, a gentler steering) is recorded with the assists it
// met, and its replay drives the very same way: the vehicle ends where the
// live run left it, to the last bit. Without the assists' events the same
// keys would end somewhere else, so it is the recording that carries them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/input_layer.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/physics/physics.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using platform::InputEvent;

// A road, a tractor driven by the player's controls, and the drive pedals
// the keys stand for.
platform::VehicleController& BuildDrive(platform::Engine& engine) {
  platform::SceneObject& road = engine.CreateObject("Road");
  road.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
  road.AddComponent<platform::BoxCollider>().SetSize({4000.0f, 1.0f, 4000.0f});
  platform::SceneObject& tractor = engine.CreateObject("Tractor");
  tractor.transform().SetLocalPosition({0.0f, 1.4f, 0.0f});
  tractor.AddComponent<platform::BoxCollider>().SetSize({2, 1, 4});
  tractor.AddComponent<platform::Rigidbody>().mass = 1200.0f;
  auto& vehicle = tractor.AddComponent<platform::VehicleController>();
  platform::SceneObject& pedals = engine.CreateObject("KartCanvas");
  pedals.AddComponent<platform::Canvas>();
  struct Pedal {
    const char* name;
    platform::DriveAxis axis;
    float value;
  } const kPedals[] = {{"Left", platform::DriveAxis::Steer, -1},
                       {"Right", platform::DriveAxis::Steer, 1},
                       {"Brake", platform::DriveAxis::Brake, 1},
                       {"Accelerate", platform::DriveAxis::Throttle, 1}};
  for (const Pedal& p : kPedals) {
    platform::SceneObject& o = engine.CreateChild(pedals, p.name);
    o.AddComponent<platform::UIRect>();
    auto& pedal = o.AddComponent<platform::DriveButton>();
    pedal.axis = p.axis;
    pedal.value = p.value;
  }
  return vehicle;
}

SDL_Event Key(bool down, SDL_Scancode place) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = place;
  return e;
}

struct Where {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f};
  friend bool operator==(const Where&, const Where&) = default;
};

Where WhereIs(const platform::VehicleController& vehicle) {
  return {vehicle.transform().position(), vehicle.transform().forward()};
}

std::string Text(const Where& w) {
  auto v = [](glm::vec3 p) { return std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z); };
  return "at " + v(w.position) + ", facing " + v(w.forward);
}

class DriveAssistReplayTest : public ::testing::Test {
 protected:
  static constexpr int kSettle = 90;
  // Plays the recording in a world of its own as long as the live run went
  // on; where the tractor ends.
  Where Replay(const std::vector<InputEvent>& events, int64_t frames) {
    farmtest::TestWorld world;
    platform::VehicleController& vehicle = BuildDrive(world.engine);
    std::string error;
    EXPECT_TRUE(
        world.engine.Service<platform::InputScript>().LoadText(platform::InputScript::ToJsonText(events), &error))
        << error;
    world.Step(static_cast<int>(frames));
    const Where end = WhereIs(vehicle);
    world.ShutDown();
    return end;
  }
};

TEST_F(DriveAssistReplayTest, ARunWithAssistsReplaysToTheSamePlace) {
  farmtest::TestWorld live;
  platform::VehicleController& vehicle = BuildDrive(live.engine);
  platform::InputScript& script = live.engine.Service<platform::InputScript>();
  script.KeepRecording(true);
  farmapp::window::InputLayer layer(live.engine, [] {});
  // Held for some frames, or (0) down and up again between two frames.
  auto tap = [&](SDL_Scancode key, int held_frames) {
    layer.Handle(Key(true, key), {1280.0f, 720.0f}, false);
    live.Step(held_frames);
    layer.Handle(Key(false, key), {1280.0f, 720.0f}, false);
  };
  layer.SetDriveAssists({.hold_free = true, .steering = 0.6f});
  live.Step(kSettle);
  tap(SDL_SCANCODE_W, 0);  // drives on, hands off
  live.Step(180);
  const float driven_on = vehicle.transform().position().z;
  EXPECT_GT(driven_on, 10.0f) << "a tap of the throttle drove on";
  tap(SDL_SCANCODE_D, 60);                                       // a turn, held
  layer.SetDriveAssists({.hold_free = true, .steering = 1.5f});  // changed on the way
  tap(SDL_SCANCODE_A, 30);
  tap(SDL_SCANCODE_S, 150);  // braked to a standstill
  live.Step(60);
  tap(SDL_SCANCODE_S, 0);
  live.Step(10);
  tap(SDL_SCANCODE_S, 5);  // twice at a standstill: reverses, hands off
  live.Step(150);
  EXPECT_LT(vehicle.speed(), -2.0f) << "reversing after the brake's double tap";
  tap(SDL_SCANCODE_S, 5);
  live.Step(60);
  script.RecordEnd();
  const Where end = WhereIs(vehicle);
  const int64_t frames = live.engine.time().frameCount;
  const std::vector<InputEvent> recording = script.recording();
  live.ShutDown();

  size_t assists_noted = 0;
  std::vector<InputEvent> without_assists;
  for (const InputEvent& e : recording) {
    if (e.kind == InputEvent::Kind::Assist) {
      ++assists_noted;
    } else {
      without_assists.push_back(e);
    }
  }
  EXPECT_EQ(assists_noted, 3u) << "hold-free and the steering at the start, the steering's change";
  EXPECT_EQ(Text(Replay(recording, frames)), Text(end));
  EXPECT_NE(Text(Replay(without_assists, frames)), Text(end));
}

}  // namespace
