#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Reads input during Update, as game components do.
struct KeyProbe : Component {
  std::vector<bool> escape_down;
  std::vector<bool> w_held;
  std::vector<float> throttle;
  void Update() override {
    Input& input = engine().Service<Input>();
    escape_down.push_back(input.GetKeyDown(Key::Escape));
    w_held.push_back(input.GetKey(Key::W));
    throttle.push_back(input.GetAxis("Throttle"));
  }
};

class InputTest : public farmtest::EngineFixture {
 protected:
  Input& input = engine.Service<Input>();
};

TEST_F(InputTest, PressedKeyIsDownOnlyInTheNextFrame) {
  auto& probe = Spawn<KeyProbe>("probe");
  Step();
  input.PressKey(Key::Escape);
  Step(2);
  EXPECT_EQ(probe.escape_down, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(probe.w_held, (std::vector<bool>{false, false, false}));
}

TEST_F(InputTest, HeldKeyGoesDownOnceAndDrivesItsAxis) {
  auto& probe = Spawn<KeyProbe>("probe");
  input.SetKeyHeld(Key::W, true);
  Step(2);
  input.SetKeyHeld(Key::W, true);  // still held: no second press
  Step();
  input.SetKeyHeld(Key::W, false);
  Step();
  EXPECT_EQ(probe.w_held, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(probe.throttle, (std::vector<float>{1, 1, 1, 0}));
  EXPECT_TRUE(input.GetKeyDown(Key::W) == false);
}

TEST_F(InputTest, AxesCombineKeysControlsAndSetValuesWithinOneAndMinusOne) {
  struct Case {
    const char* what;
    std::vector<Key> held;
    float set_steer;
    float control_steer;
    float expected_steer;
  } cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"right key", {Key::D}, 0, 0, 1},
      {"left arrow", {Key::Left}, 0, 0, -1},
      {"both sides cancel", {Key::A, Key::D}, 0, 0, 0},
      {"set value", {}, 0.25f, 0, 0.25f},
      {"key and control clamp", {Key::D}, 0, 0.5f, 1},
      {"control against key", {Key::A}, 0, 0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Key k : {Key::A, Key::D, Key::Left, Key::Right}) input.SetKeyHeld(k, false);
    for (Key k : c.held) input.SetKeyHeld(k, true);
    input.SetAxis("Steer", c.set_steer);
    if (c.control_steer != 0) input.AddAxisContribution("Steer", c.control_steer);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxis("Steer"), c.expected_steer);
  }
}

TEST_F(InputTest, OnScreenControlSharesLastOneFrame) {
  input.AddAxisContribution("Brake", 0.5f);
  input.AddAxisContribution("Brake", 0.25f);
  EXPECT_FLOAT_EQ(input.GetAxis("Brake"), 0.0f);  // for the coming frame
  Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Brake"), 0.75f);
  Step();
  EXPECT_FLOAT_EQ(input.GetAxis("Brake"), 0.0f);
}

TEST_F(InputTest, TouchesKeepTheOrderTheyWentDownIn) {
  input.TouchDown(4, {10, 10});
  input.TouchDown(7, {20, 20});
  input.TouchDown(4, {11, 11});  // already down: moves
  input.TouchMove(7, {25, 25});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 4);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(11, 11));
  EXPECT_EQ(input.touches()[1].position, glm::vec2(25, 25));
  input.TouchUp(4);
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, 7);  // its index moved down
  EXPECT_EQ(input.FindTouch(4), nullptr);
}

// Writes a key press at the start of the frame, as an input script does,
// from a turn in the frame before or after Input's own.
struct PressAtFrameStart : EngineSystem {
  Engine& engine;
  explicit PressAtFrameStart(Engine& e) : engine(e) { engine.AddSystem(this); }
  ~PressAtFrameStart() override { engine.RemoveSystem(this); }
  void BeginFrame() override {
    Input& input = engine.Service<Input>();
    input.PressKey(Key::Return);
    input.LatchPending();
  }
};

TEST(InputLatch, PressesWrittenAtTheFrameStartCountForThatFrameWhateverTheTurn) {
  for (bool script_first : {true, false}) {
    SCOPED_TRACE(script_first ? "script before Input" : "script after Input");
    farmtest::TestWorld world;
    std::unique_ptr<PressAtFrameStart> script;
    if (script_first) script = std::make_unique<PressAtFrameStart>(world.engine);
    Input& input = world.engine.Service<Input>();
    if (!script_first) script = std::make_unique<PressAtFrameStart>(world.engine);
    input.PressKey(Key::Escape);  // written between frames, as the window does
    world.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Return));
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    script.reset();
    world.Step();
    EXPECT_FALSE(input.GetKeyDown(Key::Return));
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  }
}

TEST(InputKeys, NamesRoundTrip) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    Key back = Key::Count;
    ASSERT_TRUE(Input::KeyFromName(Input::KeyName(static_cast<Key>(k)), back));
    EXPECT_EQ(static_cast<int>(back), k);
  }
  Key unused;
  EXPECT_FALSE(Input::KeyFromName("escape", unused));  // names are exact
  EXPECT_STREQ(Input::KeyName(Key::Escape), "Escape");
}

}  // namespace
