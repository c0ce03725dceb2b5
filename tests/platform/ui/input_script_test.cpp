/*
 * Exercises scripted input: JSON events go in, are applied when their frame or clock comes, and
 * show up in the input service, in button calls and in the recording. The fixture's scene has a
 * button wired to a component that notes each call with its frame, and a journal that notes what a
 * component can see of the input in each frame. Tests load a script and then step the engine,
 * since events fall due against the frame count, game time, real time or an ad's clock. The
 * recording tests go the other way: they collect events, write them as JSON and in most cases play
 * them in a second, freshly built world.
 */
#include "platform/ui/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/ui.h"
#include "support/engine_fixture.h"
#include "support/temp_folder.h"

using namespace platform;

namespace {

// Writes down, each frame, what the game could see of the input.
struct InputJournal : Component {
  // One line a frame in step order, so two runs saw the same input when these lists are equal.
  std::vector<std::string> lines;
  void Update() override {
    Input& in = engine().Service<Input>();
    std::string line = "frame " + std::to_string(Time::frameCount()) + ":";
    // GetKeyDown holds for the frame of the press and GetKey for as long as the key is held, which
    // is why a script's Escape shows once and a held W in several lines.
    if (in.GetKeyDown(Key::Escape)) line += " escape";
    if (in.GetKey(Key::W)) line += " W";
    // An axis at rest is left out. to_string writes six decimals, so -0.5 appears as -0.500000.
    if (in.GetAxis(platform::DriveAxis::Steer) != 0)
      line += " steer=" + std::to_string(in.GetAxis(platform::DriveAxis::Steer));
    for (const Touch& t : in.touches()) {
      // The position is cut to a whole number and y is left out: x = 120.9 would be noted as 120.
      line += " touch" + std::to_string(t.fingerId) + "@" + std::to_string(int(t.position.x));
    }
    if (in.GetMouseButton(0)) line += " mouse@" + std::to_string(int(in.mousePosition().x));
    // Added even when nothing was seen, so a frame without input still has its line and a replay
    // that is a frame short or long differs.
    lines.push_back(line);
  }
};

// The target of the buttons' operations. Each call is kept as the argument and the frame it came
// in, such as Play@3, so a test can check what was called and when.
struct Menu : Component {
  std::vector<std::string> calls;
  void MainMenuFunc(std::string name) { calls.push_back(name + "@" + std::to_string(Time::frameCount())); }
  // The name registered here must match the text in the OperationBinding objects, which name the
  // function by string.
  static void Describe(Fields<Menu>& f) { f.call("MainMenuFunc", &Menu::MainMenuFunc); }
};

class InputScriptTest : public farmtest::EngineFixture {
 protected:
  InputScript& script = engine.Service<InputScript>();
  Menu& menu = Spawn<Menu>("MainMenuManager");
  InputJournal& journal = Spawn<InputJournal>("Journal");
  // Null until SetUp makes the button, which needs the engine and the canvas first.
  Button* play = nullptr;

  void SetUp() override {
    SceneObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& b = engine.CreateChild(canvas, "Play");
    UIRect& r = b.AddComponent<UIRect>();
    // The pointer tests aim at (640, 360) and (600, 350), both inside this area; moving or
    // shrinking it would turn their clicks into misses.
    r.size = {200, 100};  // centred: 540..740 x 310..410
    play = &b.AddComponent<Button>();
    // Passes "Play" as the argument, so a press appears in menu.calls as Play@ and the frame.
    play->onClick.push_back(OperationBinding{Ref<Component>(&menu), "MainMenuFunc", std::string("Play")});
  }

  // A failed ASSERT_TRUE leaves this helper but not the calling test, which goes on with the
  // script as it was.
  void Load(const std::string& text) {
    std::string error;
    ASSERT_TRUE(script.LoadText(text, &error)) << error;
  }
};

TEST_F(InputScriptTest, EventsApplyAtTheStartOfTheFrameTheyAreDueIn) {
  // At 60 frames a second 0.0833333 s is a hair under 5 / 60, so the touch move falls due in frame
  // 5 and rounding cannot push it into frame 6.
  Load(R"({"events": [
    {"frame": 2, "key": "Escape"},
    {"time": 0.05, "key": "W", "held": true},          // frame 3 at 60 frames a second
    {"frame": 4, "axis": "Steer", "value": -0.5},
    {"frame": 4, "touch": "down", "id": 2, "position": [100, 50]},
    {"realTime": 0.0833333, "touch": "move", "id": 2, "position": [120, 50]},
    {"frame": 6, "touch": "up", "id": 2},
    {"frame": 6, "key": "W", "held": false}
  ]})");
  Step(6);
  // An axis keeps its value until another event sets it, so steer is still there in frames 5 and
  // 6. The finger and W are released at the start of frame 6 and are already missing from its
  // line.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               "frame 1:",
                               "frame 2: escape",
                               "frame 3: W",
                               "frame 4: W steer=-0.500000 touch2@100",
                               "frame 5: W steer=-0.500000 touch2@120",
                               "frame 6: steer=-0.500000",
                           }));
  EXPECT_TRUE(script.finished());
}

TEST_F(InputScriptTest, GameTimeEventsWaitForScaledTimeAndRealTimeEventsDoNot) {
  Load(R"([{"time": 1.0, "key": "Escape"}, {"realTime": 1.0, "button": "Canvas/Play"}])");
  // At half speed 60 steps are 1 s of real time but 0.5 s of game time, so the first event comes
  // due at step 120.
  engine.SetTimeScale(0.5f);
  Step(60);
  // The button event is due by real time at step 60, yet events are applied in list order and
  // Escape is still waiting.
  EXPECT_EQ(script.applied(), 0u);  // the second waits behind the first
  Step(60);
  EXPECT_EQ(script.applied(), 2u);
  // Both events are applied in the same frame, the one in which the first comes due.
  EXPECT_EQ(menu.calls, std::vector<std::string>{"Play@120"});
}

TEST_F(InputScriptTest, ScriptedPointerPressesClickButtons) {
  // The finger goes down in frame 1 and the click comes when it lifts, in frame 3. The last event
  // finds the button by its bare name, where other scripts give the path Canvas/Play.
  Load(R"([
    {"frame": 1, "touch": "down", "id": 0, "position": [640, 360]},
    {"frame": 3, "touch": "up", "id": 0},
    {"frame": 5, "mouse": "down", "position": [600, 350]},
    {"frame": 5, "mouse": "up", "position": [600, 350]},
    {"frame": 7, "button": "Play"}
  ])");
  Step(8);
  // A press and release in the same frame is still a click.
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play@3", "Play@5", "Play@7"}));
}

TEST_F(InputScriptTest, PressesOfLockedOrMissingButtonsCallNothingAndWarn) {
  play->interactable = false;
  Load(R"([{"frame": 1, "button": "Canvas/Play"}, {"frame": 1, "button": "Canvas/Nothing"},
           {"frame": 2, "mouse": "down", "position": [640, 360]},
           {"frame": 2, "mouse": "up", "position": [640, 360]}])");
  Step(2);
  EXPECT_TRUE(menu.calls.empty());
  // The locked button is pressed by name and by pointer and a missing one by name: three tries, no
  // call, two warnings in all.
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 2);
}

TEST_F(InputScriptTest, FaultyScriptsSayWhereAndAddNothing) {
  // A script with a fault and a piece of the message it must give. The piece names the place or
  // the rule, so the wording around it can change without touching the table.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"{\"events\": [\n {\"frame\": 1, }\n]}", "line 2"},
      {R"([{"key": "Escape"}])", "events[0] needs exactly one of"},
      {R"([{"frame": 1, "time": 2, "key": "Escape"}])", "events[0] needs exactly one of"},
      {R"([{"frame": 0, "key": "Escape"}])", "\"frame\" must be a whole number from 1"},
      // Past 2^53 a frame is no longer whole as the script keeps it, nor writable back.
      {R"([{"frame": 9223372036854775807, "key": "Escape"}])",
       "\"frame\" must be a whole number from 1 to 9007199254740992"},
      {R"([{"frame": 2, "touch": "down", "id": 99999999999, "position": [1, 2]}])",
       "\"id\" must be a whole number that fits in 32 bits"},
      {R"([{"frame": 1, "key": "Esc"}])", "names no key: \"Esc\""},
      {R"([{"frame": 1, "key": "W", "button": "Play"}])", "has two actions"},
      {R"([{"frame": 1}, {"frame": 2, "touch": "down", "position": [1]}])", "events[0] needs one action"},
      {R"([{"frame": 2, "touch": "down", "position": [1]}])", "events[0] needs \"position\""},
      {R"([{"frame": 2, "mouse": "click", "position": [1, 2]}])", "\"mouse\" must be \"down\", \"move\" or \"up\""},
      {R"([{"frame": 2, "axis": "Steer"}])", "needs a number \"value\""},
      {R"([{"frame": 2, "axis": "Steering", "value": 1}])", "names no drive axis: \"Steering\""},
      // Past a float's range a number would be written back as nothing that reads again.
      {R"([{"frame": 2, "touch": "move", "id": 3, "position": [110, 2.4e127]}])",
       "\"position\" numbers must lie within -1e9 to 1e9"},
      {R"([{"frame": 2, "axis": "Steer", "value": -1e40}])", "\"value\" numbers must lie within -1e9 to 1e9"},
      {R"({"steps": []})", "needs an \"events\" array"},
      {R"([{"frame": 2, "action": "fly", "amount": 1}])", "names no action: \"fly\""},
      {R"([{"frame": 2, "action": "throttle", "amount": 1.5}])", "\"action\" needs an \"amount\" from 0 to 1"},
      {R"([{"frame": 2, "action": "throttle"}])", "\"action\" needs an \"amount\" from 0 to 1"},
      {R"([{"frame": 2, "app": "asleep"}])", "\"app\" must be \"background\" or \"foreground\""},
      {R"([{"frame": 2, "quit": false}])", "\"quit\" must be true"},
      {R"([{"frame": 2, "assist": "autosteer", "value": 1}])", "names no assist: \"autosteer\""},
      {R"([{"frame": 2, "assist": "steering", "value": 3}])", "0.5 to 1.5 for steering"},
      {R"([{"frame": 2, "assist": "hold_free"}])", "\"assist\" needs a \"value\""},
      // A later format may mean something else by the same events: refused, not half played.
      {R"({"format": 4, "game": "0.9.0", "events": []})",
       "is a recording of format 4; this game reads formats up to 3"},
      {R"([{"adClock": -1, "key": "Escape"}])", "\"adClock\" must be a number of seconds from 0"},
      {R"([{"adClock": 1, "frame": 2, "key": "Escape"}])", "events[0] needs exactly one of"},
      {R"({"format": 3, "game": "0.2.0", "adsAnsweredBy": "nobody", "events": []})",
       "\"adsAnsweredBy\" must be \"player\" or \"runner\""},
      {R"({"format": "2", "events": []})", "\"format\" must be a whole number from 1"},
      {R"({"format": 2, "game": "", "events": []})", "\"game\" must be the version it was recorded with"},
  };
  // One good event goes in first. The failed loads below must neither add to it nor clear it, so
  // the count is still 1 at the end.
  Load(R"([{"frame": 1, "key": "Escape"}])");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    // The third argument is the name the script is reported under; it must appear in the message
    // along with the fault.
    EXPECT_FALSE(script.LoadText(c.text, &error, "level3.json"));
    EXPECT_NE(error.find("level3.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  EXPECT_EQ(script.events().size(), 1u);
}

TEST_F(InputScriptTest, EventListWritesAndReadsBackUnchanged) {
  // Uses three of the ways to say when (frame, time and realTime); the ad's clock is written and
  // read back in its own test further down.
  const std::string text = R"([
    {"frame": 3, "touch": "down", "id": 1, "position": [10.5, 20]},
    {"time": 1.25, "touch": "move", "id": 1, "position": [11, 21]},
    {"realTime": 2, "touch": "up", "id": 1},
    {"frame": 4, "mouse": "move", "position": [1, 2]},
    {"frame": 4, "mouse": "down", "position": [1, 2]},
    {"frame": 5, "mouse": "up", "position": [3, 4]},
    {"frame": 6, "key": "Escape"},
    {"frame": 6, "key": "Up", "held": true},
    {"frame": 7, "key": "Up", "held": false},
    {"frame": 8, "axis": "Throttle", "value": 0.75},
    {"frame": 9, "button": "Canvas/LevelPanel1/Level 3"},
    {"frame": 10, "action": "steer_left", "amount": 0.25},
    {"frame": 11, "app": "background"},
    {"frame": 12, "app": "foreground"},
    {"frame": 12, "assist": "hold_free", "value": 1},
    {"frame": 12, "assist": "steering", "value": 1.25},
    {"frame": 13, "quit": true}
  ])";
  Load(text);
  // Never stepped: it is there to parse the written text, so sharing the engine with the first
  // script does no harm.
  InputScript again(engine);
  std::string error;
  ASSERT_TRUE(again.LoadText(InputScript::ToJsonText(script.events()), &error)) << error;
  // Compares the parsed events, not the text, so spacing and field order may differ. The fractions
  // used, such as 10.5, 1.25 and 0.75, are exact in binary, so plain equality holds.
  EXPECT_EQ(again.events(), script.events());
}

// A recording says its format and the game that made it; one of the first
// format (no head) and a hand-written script still read, saying no version.
TEST_F(InputScriptTest, ARecordingNamesItsFormatAndTheGameVersionThatMadeIt) {
  const std::vector<InputEvent> events = {InputEvent{}};
  const std::string text = InputScript::ToJsonText(events, "0.2.0");
  // rfind with position 0 can match at the start alone, so this is a prefix test: format and game
  // must be the first fields.
  EXPECT_EQ(text.rfind("{\"format\": 3, \"game\": \"0.2.0\",", 0), 0u) << text;
  struct Case {
    std::string text;
    std::string recorded_with;
    // Stays false unless the file names the player: a file that says "runner" gives the same
    // answer as one that says nothing.
    bool ads_answered_by_player = false;
  };
  const Case cases[] = {
      {text, "0.2.0"},
      {InputScript::ToJsonText(events), ""},
      {InputScript::ToJsonText(events, "0.2.0", /*ads_answered_by_player=*/true), "0.2.0", true},
      {R"({"format": 3, "game": "0.2.0", "adsAnsweredBy": "runner", "events": [{"frame": 1, "key": "Escape"}]})",
       "0.2.0"},
      {R"([{"frame": 1, "key": "Escape"}])", ""},
      {R"({"format": 1, "events": [{"frame": 1, "key": "Escape"}]})", ""},
      {R"({"format": 2, "game": "0.2.0", "events": [{"frame": 1, "key": "Escape"}]})", "0.2.0"},
  };
  for (const Case& c : cases) {
    // A new reader for each case, so a version or ad flag cannot be left over from the one before.
    InputScript read(engine);
    std::string error;
    ASSERT_TRUE(read.LoadText(c.text, &error)) << c.text << "\n" << error;
    EXPECT_EQ(read.recorded_with(), c.recorded_with) << c.text;
    EXPECT_EQ(read.played_file_has_ad_answers(), c.ads_answered_by_player) << c.text;
    EXPECT_EQ(read.events().size(), 1u) << c.text;
  }
}

// A pad's share of an action, the game leaving the screen and coming back,
// and the player closing the game: what each does when its frame comes.
TEST_F(InputScriptTest, PadActionsLeavingTheScreenAndQuittingApplyInTheirFrame) {
  Button& pause = engine.CreateChild(engine.CreateObject("Hud").AddComponent<Canvas>().sceneObject(), "Pause")
                      .AddComponent<Button>();
  UIRect& corner = pause.sceneObject().AddComponent<UIRect>();
  // With anchor and pivot at the lower left, offset is the button's lower-left corner, as the
  // canvas's y runs upwards. It covers 1160 to 1260 across and 620 to 700 up, while the menu's
  // button ends at 740 across.
  corner.anchor = corner.pivot = {0, 0};
  corner.offset = {1160, 620};  // top right, clear of the menu's button
  corner.size = {100, 80};
  pause.onClick.push_back(OperationBinding{Ref<Component>(&menu), "MainMenuFunc", std::string("Pause")});
  // Tells the navigation which button pauses; the background event in frame 3 is expected to press
  // it, giving Pause@3.
  engine.Service<UINavigation>().pauseButtons = {"Pause"};
  std::vector<std::string> heard;
  // Keeps a reference to the local list, so the listener must not be called once this test body
  // has ended.
  script.SetAppStateListener([&](bool background) { heard.push_back(background ? "background" : "foreground"); });
  Load(R"([{"frame": 2, "action": "throttle", "amount": 0.75},
           {"frame": 3, "app": "background"},
           {"frame": 4, "app": "foreground"},
           {"frame": 5, "quit": true}])");
  Input& input = engine.Service<Input>();
  Step();
  // Frame 1 is done and the throttle event is due in frame 2, so the amount is still 0.
  EXPECT_EQ(input.ActionAmount(Action::Throttle), 0.0f);
  Step();
  EXPECT_FLOAT_EQ(input.ActionAmount(Action::Throttle), 0.75f);
  EXPECT_TRUE(input.GetActionDown(Action::Throttle)) << "past half way is a press";
  Step(2);
  EXPECT_EQ(menu.calls, std::vector<std::string>{"Pause@3"})
      << "leaving the screen pauses; coming back does not resume";
  EXPECT_EQ(heard, (std::vector<std::string>{"background", "foreground"}));
  // Four frames are done and the quit is due in frame 5, so the flag must not be up a frame early.
  EXPECT_FALSE(engine.Service<App>().quit_requested());
  Step();
  EXPECT_TRUE(engine.Service<App>().quit_requested());
}

// A window writes the pointer many times between two frames; only where it
// is when the frame begins is seen, so only that is kept.
TEST_F(InputScriptTest, PointerMovesWithinAFrameAreKeptAsTheLast) {
  script.KeepRecording(true);
  using Kind = InputEvent::Kind;
  // Record stamps an event with the frame about to begin, so before the first step at becomes 1,
  // whatever the caller left in it.
  script.Record({.kind = Kind::MouseMove, .position = {1, 1}});
  script.Record({.kind = Kind::MouseMove, .position = {2, 2}});
  script.Record({.kind = Kind::TouchMove, .id = 1, .position = {3, 3}});
  script.Record({.kind = Kind::TouchMove, .id = 2, .position = {4, 4}});
  script.Record({.kind = Kind::TouchMove, .id = 2, .position = {5, 5}});
  Step();
  script.Record({.kind = Kind::TouchMove, .id = 2, .position = {6, 6}});
  // Moves are merged by kind and by finger, within one frame. The five before the step shrink to
  // three: the mouse's last, finger 1's single move and finger 2's last. The move after the step
  // is stamped 2 and stays apart from the same finger's earlier one.
  const std::vector<InputEvent> expected = {
      {.at = 1, .kind = Kind::MouseMove, .position = {2, 2}},
      {.at = 1, .kind = Kind::TouchMove, .id = 1, .position = {3, 3}},
      {.at = 1, .kind = Kind::TouchMove, .id = 2, .position = {5, 5}},
      {.at = 2, .kind = Kind::TouchMove, .id = 2, .position = {6, 6}},
  };
  EXPECT_EQ(script.recording(), expected);
}

// However a window's run ended, the recording says where, and its replay
// stops after that very frame.
TEST_F(InputScriptTest, ARecordingsEndIsAQuitAtTheLastFrameStepped) {
  script.KeepRecording(true);
  Step(3);
  script.Record(InputEvent{.kind = InputEvent::Kind::KeyHold, .key = Key::W});  // for a frame never stepped
  Step(2);
  script.RecordEnd();
  // The key hold and the closing quit. After 3 + 2 steps the quit carries frame 5.
  ASSERT_EQ(script.recording().size(), 2u);
  EXPECT_EQ(script.recording().back(), (InputEvent{.at = 5, .kind = InputEvent::Kind::Quit}));

  farmtest::TestWorld replay;
  auto& replay_script = replay.engine.Service<InputScript>();
  std::string error;
  ASSERT_TRUE(replay_script.LoadText(InputScript::ToJsonText(script.recording()), &error)) << error;
  int frames = 0;
  // The cap ends the loop if the quit does not come: frames would then be 100 and the check below
  // fails instead of the test hanging.
  while (!replay.engine.Service<App>().quit_requested() && frames < 100) {
    replay.Step();
    ++frames;
  }
  EXPECT_EQ(frames, 5);
}

// While an ad holds the game no frame comes to stamp what the player does:
// it is stamped with the ad's clock, and the replay plays it in the held turn
// at that clock, before the clock moves on; the end of a run under the ad
// ends the replay there too.
TEST_F(InputScriptTest, WhatIsDoneWhileAnAdHoldsTheGameReplaysInTheSameHeldTurn) {
  // An ad clock moved by hand. The script gets two callbacks that read now and holds when asked,
  // so a test starts the hold and advances time by setting the fields. The callbacks capture this,
  // so the object must stay where it is for as long as the script may ask.
  struct AdClock {
    double now = 0.0;
    bool holds = false;
    void Attach(InputScript& s) {
      s.SetAdClock([this] { return now; }, [this] { return holds; });
    }
  };
  using Kind = InputEvent::Kind;
  AdClock recorded;
  recorded.Attach(script);
  script.KeepRecording(true);
  Step(2);
  recorded.holds = true;
  // There is no Step here: the frame count stays at 2 and just the ad's clock moves. The touch
  // comes in turn 1, after one advance, and is stamped 0.25; the end comes after three and is
  // stamped 0.75.
  for (int turn = 0; turn < 3; ++turn) {
    if (turn == 1) script.Record({.kind = Kind::TouchDown, .id = 5, .position = {100, 100}});
    recorded.now += 0.25;  // the held turn runs the ad's clock on
  }
  script.RecordEnd();
  const std::vector<InputEvent> expected = {
      {.when = InputEvent::When::AdClock, .at = 0.25, .kind = Kind::TouchDown, .id = 5, .position = {100, 100}},
      {.when = InputEvent::When::AdClock, .at = 0.75, .kind = Kind::Quit},
  };
  // An ASSERT, because replaying a recording that is already wrong would say nothing about the
  // replay.
  ASSERT_EQ(script.recording(), expected) << InputScript::ToJsonText(script.recording());

  farmtest::TestWorld replay;
  auto& replay_script = replay.engine.Service<InputScript>();
  AdClock replayed;
  replayed.Attach(replay_script);
  std::string error;
  ASSERT_TRUE(replay_script.LoadText(InputScript::ToJsonText(script.recording()), &error)) << error;
  replay.Step(2);
  replayed.holds = true;
  // One entry for each held turn, at clock 0, 0.25, 0.5 and 0.75. The finger goes down in the
  // second, and the quit comes in the fourth, whose entry is still written before the loop ends.
  std::vector<bool> finger_down;
  // The limit of 5.0 seconds, 20 turns, ends the loop if the quit is missing.
  while (!replay.engine.Service<App>().quit_requested() && replayed.now < 5.0) {
    // Must come before the clock is moved on, as in the recording loop, where the touch was noted
    // before that turn's 0.25 was added. The other way round the finger would be down one turn
    // early.
    replay_script.PlayHeldEvents();
    finger_down.push_back(replay.engine.Service<Input>().touchCount() > 0);
    replayed.now += 0.25;
  }
  // Still the two frames stepped before the hold: held events are played without a new frame.
  EXPECT_EQ(replay.engine.time().frameCount, 2);
  EXPECT_EQ(finger_down, (std::vector<bool>{false, true, true, true})) << "the quit comes in the fourth held turn";
}

TEST_F(InputScriptTest, NothingIsRecordedUnlessAFrontEndAsks) {
  Load(R"([{"frame": 1, "key": "Escape"}, {"frame": 2, "axis": "Throttle", "value": 1}])");
  script.Record(InputEvent{.kind = InputEvent::Kind::KeyHold, .key = Key::W});
  Step(3);
  EXPECT_TRUE(script.finished());
  // Neither the key hold given to Record nor the two events played from the script have been kept.
  EXPECT_TRUE(script.recording().empty());
  script.KeepRecording(true);
  script.Record(InputEvent{.kind = InputEvent::Kind::KeyHold, .key = Key::W});
  // Recording begins when it is switched on, so the key hold dropped earlier does not come back
  // and the count is 1, not 2.
  EXPECT_EQ(script.recording().size(), 1u);
}

TEST_F(InputScriptTest, RecordingReplaysTheSameRun) {
  // Played events and front-end writes both go into the recording.
  Load(R"([{"time": 0.03, "key": "Escape"}, {"frame": 4, "button": "Canvas/Play"}])");
  // The steps below make eight frames. Escape, due at 0.03 s, falls in frame 2, as frame 1 is at
  // about 0.017 s and frame 2 at 0.033 s. The recorded W is stamped 2, the finger down 4 and the
  // finger up 7.
  script.KeepRecording(true);
  Input& input = engine.Service<Input>();
  Step();
  // The test plays the front end's part, which is two calls: the input write drives the live run,
  // and Record notes the same thing for the replay. Leaving out either would make the two runs
  // differ.
  input.SetKeyHeld(Key::W, true);  // the window, between frames
  script.Record(InputEvent{.kind = InputEvent::Kind::KeyHold, .key = Key::W});
  Step(2);
  input.TouchDown(5, {640, 360});
  script.Record(InputEvent{.kind = InputEvent::Kind::TouchDown, .id = 5, .position = {640, 360}});
  Step(3);
  input.TouchUp(5);
  script.Record(InputEvent{.kind = InputEvent::Kind::TouchUp, .id = 5});
  Step(2);

  const farmtest::TempFolder folder;
  const auto path = folder.path() / "recording.json";
  std::string error;
  ASSERT_TRUE(script.SaveRecording(path.string(), &error)) << error;

  // Shares nothing with the first world but the saved file. The objects are built again under the
  // same names, because the script finds the button by its path Canvas/Play.
  farmtest::TestWorld replay;
  auto& replay_script = replay.engine.Service<InputScript>();
  auto& replay_menu = replay.Spawn<Menu>("MainMenuManager");
  auto& replay_journal = replay.Spawn<InputJournal>("Journal");
  SceneObject& canvas = replay.engine.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& b = replay.engine.CreateChild(canvas, "Play");
  // The same size, and by default the same centred place, as the fixture's button, so the recorded
  // touch at (640, 360) hits it here too.
  b.AddComponent<UIRect>().size = {200, 100};
  b.AddComponent<Button>().onClick.push_back(
      OperationBinding{Ref<Component>(&replay_menu), "MainMenuFunc", std::string("Play")});
  // Loaded before the first step, so that events meant for the early frames are applied in them
  // and not late.
  ASSERT_TRUE(replay_script.LoadFile(path.string(), &error)) << error;
  // As many steps as the recorded run took, 1 + 2 + 3 + 2, since the journals hold a line for each
  // frame and are compared whole.
  replay.Step(8);

  EXPECT_EQ(replay_journal.lines, journal.lines);
  EXPECT_EQ(replay_menu.calls, menu.calls);
  // Play@4 is the scripted button press. Play@7 is the finger that went down for frame 4 and
  // clicked when it lifted in frame 7.
  EXPECT_EQ(menu.calls, (std::vector<std::string>{"Play@4", "Play@7"}));
}

}  // namespace
