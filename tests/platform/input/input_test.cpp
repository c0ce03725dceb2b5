#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using namespace platform;

namespace {

// Reads input during Update, as game components do.
struct KeyProbe : Component {
  // Each list gains one entry per Update, so comparing a whole list checks in which frame a value
  // appeared as well as the value.
  std::vector<bool> escape_down;
  std::vector<bool> w_held;
  std::vector<float> throttle;
  void Update() override {
    Input& input = engine().Service<Input>();
    escape_down.push_back(input.GetKeyDown(Key::Escape));
    w_held.push_back(input.GetKey(Key::W));
    throttle.push_back(input.ActionAmount(Action::Throttle));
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
  // Frame one ran before the press and the two frames here follow it, hence false, true, false.
  // PressKey is a press without a hold, so W's list stays false throughout.
  Step(2);
  EXPECT_EQ(probe.escape_down, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(probe.w_held, (std::vector<bool>{false, false, false}));
}

TEST_F(InputTest, HeldKeyGoesDownOnceAndHoldsItsAction) {
  auto& probe = Spawn<KeyProbe>("probe");
  input.SetKeyHeld(Key::W, true);
  Step(2);
  input.SetKeyHeld(Key::W, true);  // still held: no second press
  Step();
  // Releasing the key takes the action's amount from 1 to 0 in the next frame, the last entry of
  // both lists.
  input.SetKeyHeld(Key::W, false);
  Step();
  EXPECT_EQ(probe.w_held, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(probe.throttle, (std::vector<float>{1, 1, 1, 0}));
  EXPECT_TRUE(input.GetKeyDown(Key::W) == false);
}

// Keys move no axis by themselves: they reach the drive axes through the
// on-screen drive buttons, which are on screen only while driving.
TEST_F(InputTest, AxesCombineControlsAndSetValuesWithinOneAndMinusOne) {
  struct Case {
    const char* what;
    std::vector<Key> held;
    float set_steer;
    float control_steer;
    float expected_steer;
  } cases[] = {
      {"nothing", {}, 0, 0, 0},
      {"a key alone", {Key::D}, 0, 0, 0},
      {"set value", {}, 0.25f, 0, 0.25f},
      {"set value and control clamp", {}, 0.8f, 0.5f, 1},
      {"control against set value", {}, -1, 0.5f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Key k : {Key::A, Key::D, Key::Left, Key::Right}) input.SetKeyHeld(k, false);
    for (Key k : c.held) input.SetKeyHeld(k, true);
    input.SetAxis(platform::DriveAxis::Steer, c.set_steer);
    if (c.control_steer != 0) input.AddAxisContribution(platform::DriveAxis::Steer, c.control_steer);
    Step();
    EXPECT_FLOAT_EQ(input.GetAxis(platform::DriveAxis::Steer), c.expected_steer);
  }
}

// ---- actions ---------------------------------------------------------------

TEST_F(InputTest, ActionsFollowTheirBoundKeysAndDevices) {
  struct Case {
    const char* what;
    std::vector<Key> held;
    Action action;
    float device;
    float amount;
  } cases[] = {
      {"first default key", {Key::W}, Action::Throttle, 0, 1},
      {"second default key", {Key::Up}, Action::Throttle, 0, 1},
      {"a key bound elsewhere", {Key::S}, Action::Throttle, 0, 0},
      {"one key, two actions", {Key::Escape}, Action::Back, 0, 1},
      {"one key, two actions", {Key::Escape}, Action::Pause, 0, 1},
      {"a trigger part way", {}, Action::Brake, 0.4f, 0.4f},
      {"a key over the trigger", {Key::S}, Action::Brake, 0.4f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) input.SetKeyHeld(static_cast<Key>(k), false);
    for (Key k : c.held) input.SetKeyHeld(k, true);
    input.SetDeviceAction(c.action, c.device);
    Step();
    // A key counts as a full 1 and does not add to the device: S over a trigger at 0.4 reads 1,
    // not 1.4.
    EXPECT_FLOAT_EQ(input.ActionAmount(c.action), c.amount);
    // An action is held from half way up, so a trigger at 0.4 has an amount but GetAction is still
    // false.
    EXPECT_EQ(input.GetAction(c.action), c.amount >= 0.5f);
    // Cleared here because the next case may use another action, and its own SetDeviceAction would
    // then leave this one pushed.
    input.SetDeviceAction(c.action, 0);
  }
}

TEST_F(InputTest, ARebindTakesTheActionFromTheOldKeys) {
  input.bindings().SetKeys(Action::Throttle, {Key::K});
  input.SetKeyHeld(Key::W, true);
  Step();
  // W is held but no longer bound to Throttle, so it must give nothing.
  EXPECT_EQ(input.ActionAmount(Action::Throttle), 0.0f);
  input.SetKeyHeld(Key::K, true);
  Step();
  EXPECT_TRUE(input.GetActionDown(Action::Throttle));
  EXPECT_EQ(input.ActionAmount(Action::WalkForward), 1.0f);  // W still walks
  input.bindings().ResetToDefaults();
  EXPECT_TRUE(input.bindings().IsBound(Action::Throttle, Key::W));
}

// A gamepad button or trigger: going past half way is one press, held for
// as long as it stays there.
TEST_F(InputTest, ADeviceActionGoesDownOnceAsItPassesHalfWay) {
  std::vector<bool> down, held;
  // 0.3 is below half; 0.7 crosses it and is the press; 1.0 is only held; 0.2 lets go, which
  // allows 0.9 to count as a new press.
  for (float amount : {0.3f, 0.7f, 1.0f, 0.2f, 0.9f}) {
    input.SetDeviceAction(Action::Confirm, amount);
    Step();
    down.push_back(input.GetActionDown(Action::Confirm));
    held.push_back(input.GetAction(Action::Confirm));
  }
  EXPECT_EQ(down, (std::vector<bool>{false, true, false, false, true}));
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, true}));
}

// While a cover (a full-screen ad) lies over the game, the actions read as
// let go; a press made under it is dropped, not kept for when it has gone,
// while a key still held when it goes holds its action again.
TEST_F(InputTest, UnderACoverActionsReadAsLetGoAndPressesAreDropped) {
  bool covered = false;
  input.SetGameCoveredQuery([&covered] { return covered; });
  input.SetKeyHeld(Key::W, true);
  Step();
  EXPECT_EQ(input.ActionAmount(Action::Throttle), 1.0f);

  covered = true;
  Step();
  EXPECT_TRUE(input.gameCovered());
  EXPECT_EQ(input.ActionAmount(Action::Throttle), 0.0f) << "a held key drives under the cover";
  EXPECT_TRUE(input.GetKey(Key::W)) << "the raw key stays as the keyboard has it";
  input.PressKey(Key::Escape);
  input.SetKeyHeld(Key::P, true);
  input.SetDeviceAction(Action::Confirm, 1.0f);
  Step();
  for (Action a : {Action::Pause, Action::Back, Action::Confirm}) EXPECT_FALSE(input.GetActionDown(a));

  // The cover goes between frames (its close control pressed), before the
  // presses made under it were latched.
  input.PressKey(Key::Return);
  covered = false;
  Step();
  for (Action a : {Action::Pause, Action::Back, Action::Confirm}) {
    EXPECT_FALSE(input.GetActionDown(a)) << "a press under the cover came out after it";
  }
  EXPECT_EQ(input.ActionAmount(Action::Throttle), 1.0f);
  input.PressKey(Key::Escape);
  Step();
  EXPECT_TRUE(input.GetActionDown(Action::Pause)) << "keys work again once it has gone";
}

TEST_F(InputTest, OnScreenControlSharesLastOneFrame) {
  input.AddAxisContribution(platform::DriveAxis::Brake, 0.5f);
  input.AddAxisContribution(platform::DriveAxis::Brake, 0.25f);
  EXPECT_FLOAT_EQ(input.GetAxis(platform::DriveAxis::Brake), 0.0f);  // for the coming frame
  Step();
  EXPECT_FLOAT_EQ(input.GetAxis(platform::DriveAxis::Brake), 0.75f);
  Step();
  EXPECT_FLOAT_EQ(input.GetAxis(platform::DriveAxis::Brake), 0.0f);
}

TEST_F(InputTest, TouchesKeepTheOrderTheyWentDownIn) {
  input.TouchDown(4, {10, 10});
  input.TouchDown(7, {20, 20});
  // A second down with a known finger id updates that touch in place, so the count stays 2 and
  // finger 4 keeps index 0.
  input.TouchDown(4, {11, 11});  // already down: moves
  input.TouchMove(7, {25, 25});
  ASSERT_EQ(input.touchCount(), 2);
  EXPECT_EQ(input.touches()[0].fingerId, 4);
  EXPECT_EQ(input.touches()[0].position, glm::vec2(11, 11));
  EXPECT_EQ(input.touches()[1].position, glm::vec2(25, 25));
  // Lifting a finger shifts the later ones down, so only the finger id, not the index, can be kept
  // from frame to frame.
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
  // Takes itself off the engine's list, so the engine is not left with a pointer to a destroyed
  // system.
  ~PressAtFrameStart() override { engine.RemoveSystem(this); }
  void BeginFrame() override {
    Input& input = engine.Service<Input>();
    input.PressKey(Key::Return);
    // Makes the press just written count for the current frame even when Input has already had its
    // turn in it.
    input.LatchPending();
  }
};

TEST(InputLatch, PressesWrittenAtTheFrameStartCountForThatFrameWhateverTheTurn) {
  for (bool script_first : {true, false}) {
    SCOPED_TRACE(script_first ? "script before Input" : "script after Input");
    farmtest::TestWorld world;
    // Declared after the world so that it is destroyed first, while the engine it must unregister
    // from still exists.
    std::unique_ptr<PressAtFrameStart> script;
    if (script_first) script = std::make_unique<PressAtFrameStart>(world.engine);
    // The script is created on one side or the other of this line, which is how the loop tries
    // both turn orders.
    Input& input = world.engine.Service<Input>();
    if (!script_first) script = std::make_unique<PressAtFrameStart>(world.engine);
    input.PressKey(Key::Escape);  // written between frames, as the window does
    world.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Return));
    // The early latch must not lose a press that was already waiting from before the frame.
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    // Without the script nothing presses Return again, so the next frame shows whether both
    // presses were cleared.
    script.reset();
    world.Step();
    EXPECT_FALSE(input.GetKeyDown(Key::Return));
    EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  }
}

TEST(InputKeys, NamesRoundTrip) {
  for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
    // Starts at Count, which is no key, so a lookup that succeeds without writing is caught.
    Key back = Key::Count;
    ASSERT_TRUE(Input::KeyFromName(Input::KeyName(static_cast<Key>(k)), back));
    EXPECT_EQ(static_cast<int>(back), k);
  }
  Key unused;
  EXPECT_FALSE(Input::KeyFromName("escape", unused));  // names are exact
  EXPECT_STREQ(Input::KeyName(Key::Escape), "Escape");
}

}  // namespace
