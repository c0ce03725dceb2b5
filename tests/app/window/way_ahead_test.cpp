// The way ahead in words: the next turn along the roads to the goal and past
// it, straight on over a crossing, the check post's gate, the pick-up and the
// finish, each said when it is near enough to act on. And the line's box
// raised clear of the HUD's controls.

#include "app/window/way_ahead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "app/session/button_keys.h"
#include "game/level/game_manager.h"
#include "game/menu/main_menu_manager.h"
#include "game/shared/saved_keys.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_files.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::CanvasRect;
using farmapp::window::PlaceLineBox;
using farmapp::window::ReadWay;
using farmapp::window::RoadNetwork;
using farmapp::window::WayAheadText;
using farmapp::window::WayStops;
using farmapp::window::WayThrough;
using game::GoalKind;

// The farm's roads: the main road north, a lane crossing it at z = 64 to the
// fields, the east road leaving it at z = 200 and the west road at z = 300.
RoadNetwork Farm() {
  return RoadNetwork(
      {{{0, -20}, {0, 420}, 12}, {{-40, 64}, {40, 64}, 10}, {{0, 200}, {240, 200}, 12}, {{-240, 300}, {0, 300}, 12}});
}

constexpr glm::vec2 kNorth{0, 1}, kSouth{0, -1}, kEast{1, 0}, kWest{-1, 0};

TEST(WayAhead, SaysTheNextThingToDoOnTheWay) {
  const RoadNetwork roads = Farm();
  const std::vector<glm::vec2> gate_on_main_road = {{0, 150}};
  struct Case {
    const char* what;
    glm::vec2 from, heading;
    std::vector<glm::vec2> goals;  // the goal, then the checkpoints past it
    GoalKind goal;
    std::vector<glm::vec2> gates;
    const char* line;
  } cases[] = {
      {"the turn just past the checkpoint, before it is reached",
       {0, 30},
       kNorth,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {},
       "Turn right in 30 m"},
      {"on the road off its centre line",
       {4.5f, 30},
       kNorth,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {},
       "Turn right in 30 m"},
      {"off the road, first back to it", {20, 76}, kEast, {{34, 64}}, GoalKind::CheckPoint, {}, "Turn right"},
      {"the turn at hand, past the checkpoint",
       {1.5f, 56},
       kNorth,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {},
       "Through the checkpoint, then turn right"},
      {"swung about at the checkpoint: still through it",
       {2, 58},
       kEast,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {},
       "Through the checkpoint, then turn right"},
      {"a checkpoint on the straight",
       {0, 110},
       kNorth,
       {{0, 120}, {0, 300}},
       GoalKind::CheckPoint,
       {},
       "Drive through the checkpoint"},
      {"the turn at hand, the checkpoint passed", {0, 66}, kNorth, {{34, 64}}, GoalKind::CheckPoint, {}, "Turn right"},
      {"a turn to the left, off the road the vehicle is on",
       {0, 240},
       kSouth,
       {{0, 200}, {160, 200}},
       GoalKind::CheckPoint,
       {},
       "Turn left in 40 m"},
      {"a far turn is named once it is near enough to matter",
       {0, 70},
       kNorth,
       {{0, 300}, {-200, 300}},
       GoalKind::CheckPoint,
       {},
       "Turn left in 230 m"},
      {"a junction just overshot: into the road behind, not about",
       {0, 70},
       kNorth,
       {{34, 64}},
       GoalKind::CheckPoint,
       {},
       "Turn right"},
      {"off the road, the road one way and the goal the other",
       {60, 100},
       kWest,
       {{0, 200}},
       GoalKind::CheckPoint,
       {},
       "Turn left onto the road"},
      {"the way lies behind",
       {0, 30},
       kSouth,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {},
       "Turn around: the way is behind you"},
      {"over the crossroads without turning",
       {0, 40},
       kNorth,
       {{0, 120}, {0, 300}},
       GoalKind::CheckPoint,
       {},
       "Straight on at the crossing"},
      {"nothing near", {0, 320}, kNorth, {{0, 405}}, GoalKind::Finish, {}, "Straight on"},
      {"the finish in sight", {0, 360}, kNorth, {{0, 405}}, GoalKind::Finish, {}, "The finish is just ahead"},
      {"the pick-up in sight", {0, -10}, kNorth, {{0, 22}}, GoalKind::PickUp, {}, "Drive into the pick-up and wait"},
      {"a check post before the checkpoint",
       {0, 100},
       kNorth,
       {{0, 250}, {0, 405}},
       GoalKind::CheckPoint,
       gate_on_main_road,
       "Check post in 50 m: stop at the gate"},
      {"at the check post",
       {0, 135},
       kNorth,
       {{0, 250}, {0, 405}},
       GoalKind::CheckPoint,
       gate_on_main_road,
       "Stop at the gate"},
      {"a turn before the check post comes first",
       {-150, 300},
       kEast,
       {{0, 300}, {0, 100}},
       GoalKind::CheckPoint,
       gate_on_main_road,
       "Turn right in 150 m"},
      {"a gate on another road is no stop",
       {0, 30},
       kNorth,
       {{0, 64}, {34, 64}},
       GoalKind::CheckPoint,
       {{120, 200}},
       "Turn right in 30 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WayStops stops;
    stops.goal = c.goal;
    stops.goal_at = c.goals.front();
    stops.gates = c.gates;
    stops.joins = roads.Joins();
    EXPECT_EQ(WayAheadText(ReadWay(WayThrough(roads, c.from, c.goals), c.heading, stops)), c.line);
  }
}

// The line as the vehicle swings about near a turn: a reading that flickers
// for a moment never shows, a shown line stays long enough to be read, and a
// real change (the checkpoint passed, the gate's hold) shows at once.
TEST(WayAhead, LineHoldsThroughTheVehiclesSwingsAndFollowsARealChange) {
  using farmapp::window::WayCue;
  const glm::vec2 lane{0, 64}, gate{34, 64};
  struct Step {
    const char* what;
    double at;
    WayCue read;
    float metres;
    glm::vec2 goal;
    WayCue shown;
  } steps[] = {
      {"the first reading shows at once", 0.0, WayCue::TurnRight, 60, lane, WayCue::TurnRight},
      {"its metres count down at once", 0.5, WayCue::TurnRight, 50, lane, WayCue::TurnRight},
      {"a swing is not read", 1.0, WayCue::TurnAround, 40, lane, WayCue::TurnRight},
      {"back to the turn", 1.5, WayCue::TurnRight, 30, lane, WayCue::TurnRight},
      {"the other way, just read", 2.0, WayCue::TurnLeft, 20, lane, WayCue::TurnRight},
      {"still the other way, the line shown long enough", 3.5, WayCue::TurnLeft, 20, lane, WayCue::TurnLeft},
      {"the checkpoint passed: the new line at once", 3.6, WayCue::TurnRight, 0, gate, WayCue::TurnRight},
      {"a moment off-angle is no turn about", 7.0, WayCue::TurnAround, 0, gate, WayCue::TurnRight},
      {"nor a second and a half of it", 8.5, WayCue::TurnAround, 0, gate, WayCue::TurnRight},
      {"two seconds of the way behind is", 9.1, WayCue::TurnAround, 0, gate, WayCue::TurnAround},
      {"the gate's hold at once", 9.2, WayCue::AtGate, 0, gate, WayCue::AtGate},
      {"and its end", 15.0, WayCue::StraightOn, 100, gate, WayCue::StraightOn},
  };
  farmapp::window::CueSteadier steadier;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const farmapp::window::WayAhead shown = steadier.Steady({step.read, step.metres}, step.goal, step.at);
    EXPECT_EQ(static_cast<int>(shown.cue), static_cast<int>(step.shown));
    if (shown.cue == step.read) {
      EXPECT_FLOAT_EQ(shown.metres, step.metres);
    }
  }
}

TEST(WayAhead, LineBoxIsRaisedClearOfTheControls) {
  const glm::vec2 canvas{1280, 720}, size{300, 42};
  const CanvasRect pedals{500, 120, 280, 150};  // across the middle of the screen's bottom
  struct Case {
    const char* what;
    std::vector<CanvasRect> keep_clear;
    float bottom;  // < 0: not placed
  } cases[] = {
      {"nothing in the way", {}, 104},
      {"controls beside it stay where they are", {{55, 115, 330, 150}, {895, 115, 330, 150}}, 104},
      {"raised over a control it meets", {pedals}, 278},
      {"and over the one above that", {pedals, {600, 280, 40, 20}}, 308},
      {"no room below the middle", {{0, 0, 1280, 330}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<CanvasRect> box = PlaceLineBox(canvas, size, 104, c.keep_clear);
    ASSERT_EQ(box.has_value(), c.bottom >= 0);
    if (!box) continue;
    EXPECT_FLOAT_EQ(box->y, c.bottom);
    EXPECT_FLOAT_EQ(box->x, 490);
    for (const CanvasRect& r : c.keep_clear) EXPECT_FALSE(farmapp::window::RectsOverlap(*box, r));
  }
}

}  // namespace

namespace {

// Through a whole delivery of the shipped scenes, as the autopilot drives it:
// the hitch at the shed, up the main road, the turn onto the east road, the
// check post and its inspection, the finish. Each thing to do is said before
// it comes, in the order the player meets them, and a gate once passed is
// not a stop to come.
TEST(WayAheadThroughALevel, SaysEachThingToDoInTurn) {
  farmapp::RunOptions options;
  options.scenes_dir = std::string(FARM_SOURCE_DIR) + "/scenes";
  options.store_path = ":memory:";
  options.autopilot = true;
  options.level = 14;
  options.skip_cutscenes = true;
  std::ostringstream out;
  farmapp::HeadlessRunner runner(options, out);
  runner.before_first_scene.push_back([](platform::Engine& engine) {
    engine.Service<platform::KeyValueStore>().SetInt(game::keys::kLevelsUnlocked1, 14);
  });
  platform::UserSettings user("");
  platform::Settings live;
  farmapp::window::WayAheadLine line(user, live, true);
  farmapp::window::Minimap map;
  std::vector<std::string> said;
  runner.after_frame.push_back([&](platform::Engine& engine) {
    if (engine.ActiveScene().name() != "SampleScene") return true;
    const farmapp::window::WayAhead ahead = line.Now(engine, map.Roads(engine));
    if (ahead.cue == farmapp::window::WayCue::None) return true;
    // The cue without its distance, once as it comes.
    std::string text = WayAheadText(ahead);
    if (const size_t in = text.find(" in "); in != std::string::npos) text = text.substr(0, in);
    if (said.empty() || said.back() != text) said.push_back(text);
    return true;
  });
  ASSERT_EQ(runner.Run(), 0) << out.str();
  // The autopilot steers off the road's line for a moment on its way to the hitch.
  const std::vector<std::string> expected = {
      "Drive into the pick-up and wait",
      "Turn right",
      "Drive into the pick-up and wait",
      "Straight on at the crossing",              // the field lane
      "Turn right",                               // onto the east road, named early
      "Through the checkpoint, then turn right",  // at its junction
      "Turn right",                               // past the checkpoint, facing north still
      "Straight on",
      "Check post",
      "Stop at the gate",
      "Wait: the gate opens after the check",
      "Straight on",  // the checked gate is behind: no stop there again
      "Drive through the checkpoint",
      "Straight on",
      "The finish is just ahead",
  };
  EXPECT_EQ(said, expected);
}

}  // namespace

namespace {

class StuckVehicle : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    engine.Service<platform::Input>();
    engine.Service<platform::UISystem>();
    farmapp::InstallButtonKeys(engine);
    platform::InstallSceneFiles(engine, std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
    game::MainMenuManager::Level_num = 0;
    engine.LoadSceneNow("Splash");  // the ad service the panels' ad moments use
    Step();
    engine.LoadSceneNow("SampleScene");
    Step(2);
    ASSERT_TRUE(engine.Service<platform::UISystem>().PressButton("Skip"));
    Step();
    game::GameManager& gm = *game::GameManager::instance;
    platform::SceneObject& vehicle = *gm.Vehicale.at(static_cast<size_t>(gm.vheno));
    gm.Player->transform().SetPosition(vehicle.transform().position() + glm::vec3(-2.6f, -0.4f, 0.0f));
    StepSeconds(2.5);  // in the driving seat
    ASSERT_FALSE(gm.Player->activeInHierarchy());
    vehicle_ = &vehicle;
  }
  // Holds a pedal for the given game seconds, as a finger on it does.
  void Hold(platform::Action pedal, double seconds) {
    auto& input = engine.Service<platform::Input>();
    for (double t = 0.0; t < seconds; t += farmtest::kFrameTime) {
      input.SetDeviceAction(pedal, 1.0f);
      Step();
      line_ = way_.Now(engine, map_.Roads(engine));
    }
    input.SetDeviceAction(pedal, 0.0f);
  }

  platform::UserSettings user_{""};
  platform::Settings live_;
  farmapp::window::WayAheadLine way_{user_, live_, true};
  farmapp::window::Minimap map_;
  farmapp::window::WayAhead line_;
  platform::SceneObject* vehicle_ = nullptr;
};

// Driven head-on into the fence at the main road's south end, the tractor
// stands though the throttle is held: after a few seconds the line tells the
// way out, in the keys of the device in use; it stays while the tractor
// stands (the pedal let go to reach the recover button), and goes once the
// player backs away.
TEST_F(StuckVehicle, IsToldHowToGetOutAfterAFewSecondsAgainstAFence) {
  auto& body = *vehicle_->GetComponent<platform::Rigidbody>();
  body.SetKinematic(true);
  vehicle_->transform().SetPosition({0.0f, 1.4f, -17.0f});
  vehicle_->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  Step();
  body.SetKinematic(false);
  Hold(platform::Action::Throttle, 2.5);
  EXPECT_NE(static_cast<int>(line_.cue), static_cast<int>(farmapp::window::WayCue::Stuck))
      << "told too soon: the player has barely met the fence";
  Hold(platform::Action::Throttle, 3.0);
  const float at_the_fence = vehicle_->transform().position().z;
  EXPECT_NEAR(at_the_fence, -21.0f, 2.0f) << "the tractor is not against the fence";
  ASSERT_EQ(static_cast<int>(line_.cue), static_cast<int>(farmapp::window::WayCue::Stuck))
      << "standing against the fence, throttle held, nothing told";
  const platform::Bindings& keys = engine.Service<platform::Input>().bindings();
  EXPECT_EQ(farmapp::window::StuckText(farmapp::window::HintDevice::Keyboard, keys),
            "Stuck? S backs up, R puts you back on the road");
  EXPECT_EQ(farmapp::window::StuckText(farmapp::window::HintDevice::Gamepad, keys),
            "Stuck? Left trigger backs up, Y puts you back on the road");
  Hold(platform::Action::Throttle, 0.0);
  for (int frame = 0; frame < 60; ++frame) {
    Step();
    line_ = way_.Now(engine, map_.Roads(engine));
  }
  EXPECT_EQ(static_cast<int>(line_.cue), static_cast<int>(farmapp::window::WayCue::Stuck))
      << "the pedal let go to reach the recover button, and the line (and button) went";
  Hold(platform::Action::Brake, 2.0);
  EXPECT_GT(vehicle_->transform().position().z, at_the_fence + 1.0f) << "the brake did not back it away";
  EXPECT_NE(static_cast<int>(line_.cue), static_cast<int>(farmapp::window::WayCue::Stuck))
      << "backing away, still told it is stuck";
}

}  // namespace
