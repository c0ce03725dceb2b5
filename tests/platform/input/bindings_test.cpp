/*
 * Checks the key bindings from the action table through loading, saving, clash queries and
 * rebinding. Settings travel as JSON text into a Settings object, from there through
 * Bindings::Load into key lists, and back through Save. A freshly built Bindings already holds the
 * default keys, and most expected lists lean on them, so changing a default means changing the
 * tables here as well. The tests share no state: each builds its own Bindings, and the
 * table-driven ones that load or rebind build a new one for every row.
 */
#include "platform/input/bindings.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/settings/settings.h"

using namespace platform;

namespace {

// Walks the table once with a counter beside it, so a missing, repeated or misplaced action shows
// up as a value that differs from its position.
TEST(Bindings, EveryActionHasOneNameAndOneSettingsKey) {
  size_t i = 0;
  for (Action a : Bindings::AllActions()) {
    EXPECT_EQ(static_cast<size_t>(a), i++) << "the table lists the actions in their order";
    // Count is no action, so a lookup that returned true without writing its result would fail the
    // comparison below.
    Action back = Action::Count;
    ASSERT_TRUE(Bindings::ActionFromName(Bindings::ActionName(a), back));
    EXPECT_EQ(back, a);
    EXPECT_EQ(Bindings::SettingsKey(a), std::string("controls.") + Bindings::ActionName(a));
    EXPECT_STRNE(Bindings::Label(a), "");
  }
  // Each position has matched its enum value from 0 on, so ending at Count proves that the table
  // leaves no action out.
  EXPECT_EQ(i, static_cast<size_t>(Action::Count));
  // The loop builds its expected key from ActionName and would follow a rename without failing.
  // This literal pins the spelling that settings are stored under.
  EXPECT_EQ(Bindings::SettingsKey(Action::SteerLeft), "controls.steer_left");
}

// Every bad value is one warning naming the file and the key, and the
// action keeps its keys: an action left with none could not be played.
TEST(Bindings, SettingsOverrideTheDefaultsAndABadValueKeepsThem) {
  struct Case {
    const char* what;
    const char* json;
    Action action;
    std::vector<Key> keys;
    // Matched as a part of the logged line, so a row may stop before the end of the message.
    const char* warning;  // empty: none
  } cases[] = {
      {"a list", R"({"controls": {"throttle": ["I", "Up"]}})", Action::Throttle, {Key::I, Key::Up}, ""},
      {"dotted keys", R"({"controls.brake": ["K"]})", Action::Brake, {Key::K}, ""},
      {"one name alone", R"({"controls": {"pause": "F1"}})", Action::Pause, {Key::F1}, ""},
      {"an unknown name", R"({"controls": {"throttle": ["W", "Wq"]}})", Action::Throttle, {Key::W, Key::Up},
       "keys.json: \"controls.throttle\" names no key \"Wq\"; it stays W, Up"},
      {"names are exact", R"({"controls": {"back": ["escape"]}})", Action::Back, {Key::Escape},
       "keys.json: \"controls.back\" names no key \"escape\""},
      {"an empty list", R"({"controls": {"turn_left": []}})", Action::TurnLeft, {Key::Q},
       "keys.json: \"controls.turn_left\" is an empty list, and an action needs a key; it stays Q"},
      // Numbers would otherwise read as the digit keys 1 and 2.
      {"a list of numbers", R"({"controls": {"pause": [1, 2]}})", Action::Pause, {Key::Escape, Key::P},
       "keys.json: \"controls.pause\" is a list holding other than key names; it stays Escape, P"},
      {"a list with a list in it", R"({"controls": {"pause": ["P", ["Q"]]}})", Action::Pause, {Key::Escape, Key::P},
       "keys.json: \"controls.pause\" is a list holding other than key names"},
      {"a number", R"({"controls": {"confirm": 13}})", Action::Confirm, {Key::Return, Key::KeypadEnter, Key::Space},
       "keys.json: \"controls.confirm\" is a number, expected a list of key names; it stays Return"},
      {"true or false", R"({"controls": {"brake": true}})", Action::Brake, {Key::S, Key::Down, Key::Space},
       "keys.json: \"controls.brake\" is true or false, expected a list of key names"},
      {"an object", R"({"controls": {"brake": {"keys": ["K"]}}})", Action::Brake, {Key::S, Key::Down, Key::Space},
       "keys.json: \"controls.brake.keys\" is no action"},
      {"an unknown action", R"({"controls": {"jump": ["J"]}})", Action::Throttle, {Key::W, Key::Up},
       "keys.json: \"controls.jump\" is no action (they are throttle, brake,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made before the settings are read, so lines logged by LoadText count as well as those from
    // Load.
    LogCapture log;
    Settings settings;
    ASSERT_TRUE(settings.LoadText(c.json, nullptr, "keys.json"));
    Bindings bindings;
    bindings.Load(settings);
    // In the row with an unknown action, this looks at Throttle, which the settings do not
    // mention: it must still hold W and Up.
    EXPECT_EQ(bindings.keys(c.action), c.keys);
    const auto lines = log.Texts();
    if (*c.warning) {
      ASSERT_EQ(lines.size(), 1u) << lines[0];
      EXPECT_EQ(log.CountOf(LogLevel::Warning), 1);
      EXPECT_NE(lines[0].find(c.warning), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(lines.empty()) << lines[0];
    }
  }
}

// A value out of range is replaced by the default, not moved to the nearest limit: -0.1 gives
// kDefaultDeadZone. Zero itself is a valid setting and draws no warning.
TEST(Bindings, TheDeadZoneIsReadWithinItsRange) {
  struct Case {
    const char* json;
    float dead_zone;
    bool warns;
  } cases[] = {
      {R"({})", Bindings::kDefaultDeadZone, false},
      {R"({"controls": {"dead_zone": 0.35}})", 0.35f, false},
      {R"({"controls": {"dead_zone": 0}})", 0.0f, false},
      {R"({"controls": {"dead_zone": 1.5}})", Bindings::kDefaultDeadZone, true},
      {R"({"controls": {"dead_zone": -0.1}})", Bindings::kDefaultDeadZone, true},
      {R"({"controls": {"dead_zone": "big"}})", Bindings::kDefaultDeadZone, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LogCapture log;
    Settings settings;
    ASSERT_TRUE(settings.LoadText(c.json, nullptr));
    Bindings bindings;
    bindings.Load(settings);
    EXPECT_FLOAT_EQ(bindings.deadZone(), c.dead_zone);
    EXPECT_EQ(log.CountOf(LogLevel::Warning), c.warns ? 1 : 0);
    EXPECT_EQ(log.Texts().size(), c.warns ? 1u : 0u) << "one line, not a warning and an error";
  }
}

TEST(Bindings, SavedBindingsLoadBackTheSame) {
  Bindings changed;
  changed.SetKeys(Action::Throttle, {Key::I});
  changed.SetKeys(Action::TurnRight, {Key::PageUp, Key::Num2});
  changed.SetKeys(Action::Confirm, {Key::Num1, Key::KeypadEnter});
  changed.SetDeadZone(0.3f);
  Settings settings;
  changed.Save(settings);
  // Num1 is written as the text "1". Load refuses a list of plain numbers, so the digit keys have
  // to be saved as strings to come back.
  EXPECT_EQ(settings.GetStringList("controls.confirm", {}), (std::vector<std::string>{"1", "KeypadEnter"}));
  Bindings loaded;
  loaded.Load(settings);
  // Goes over all actions, not just the three changed, so the untouched ones must also survive the
  // trip.
  for (Action a : Bindings::AllActions()) EXPECT_EQ(loaded.keys(a), changed.keys(a)) << Bindings::ActionName(a);
  EXPECT_FLOAT_EQ(loaded.deadZone(), 0.3f);
  // Kept as the player set it, so the file says 0.3.
  EXPECT_EQ(settings.GetNumber(Bindings::kDeadZoneKey, 0.0), 0.3);
}

// Some defaults do share keys, such as Space for both Brake and Confirm, or Escape for both Pause
// and Back. Clashes must stay empty for these, and must not report an action against itself.
TEST(Bindings, TheDefaultsShareKeysOnlyBetweenActionsNeverNeededTogether) {
  const Bindings defaults;
  for (Action a : Bindings::AllActions()) {
    for (Key k : defaults.keys(a)) {
      EXPECT_TRUE(defaults.Clashes(a, k).empty()) << Bindings::ActionName(a) << " " << KeyName(k);
    }
  }
}

TEST(Bindings, AKeyClashesWithAnActionNeededAtTheSameMoment) {
  const Bindings defaults;
  struct Case {
    Action action;
    Key key;
    // Compared as a list, so the order counts: Up for Pause has to give Throttle before
    // WalkForward.
    std::vector<Action> clashes;
  } const cases[] = {
      {Action::Throttle, Key::P, {Action::Pause}},                        // both while driving
      {Action::WalkLeft, Key::P, {Action::Pause}},                        // both on foot
      {Action::Throttle, Key::Q, {}},                                     // the camera turns on foot only
      {Action::Throttle, Key::A, {Action::SteerLeft}},                    // walking left is no clash
      {Action::Confirm, Key::Tab, {Action::FocusNext}},                   // both in the menus
      {Action::Confirm, Key::W, {}},                                      // W drives and walks
      {Action::Pause, Key::Up, {Action::Throttle, Action::WalkForward}},  // pause is needed driving and on foot
      {Action::FullScreen, Key::Escape, {Action::Pause, Action::Back}},   // full screen is needed everywhere
      {Action::Throttle, Key::W, {}},                                     // its own key
  };
  for (const Case& c : cases) {
    EXPECT_EQ(defaults.Clashes(c.action, c.key), c.clashes) << Bindings::ActionName(c.action) << " " << KeyName(c.key);
  }
  const Action pause[] = {Action::Pause};
  EXPECT_EQ(Bindings::ClashQuestion(Key::P, pause), "P is also Pause / resume: swap?");
  // The names in the question are labels, not settings names, with commas between them and "and"
  // before the last.
  const Action three[] = {Action::Throttle, Action::WalkForward, Action::MenuUp};
  EXPECT_EQ(Bindings::ClashQuestion(Key::Up, three), "Up is also Throttle, Walk forward and Focus up: swap?");
}

TEST(Bindings, RebindingFillsThePrimaryOrTheSecondarySlot) {
  struct Case {
    const char* what;
    Action action;
    size_t slot;
    Key key;
    std::vector<Key> keys;
  } const cases[] = {
      {"the primary replaced", Action::Throttle, Bindings::kPrimary, Key::I, {Key::I, Key::Up}},
      {"the secondary replaced", Action::Throttle, Bindings::kSecondary, Key::I, {Key::W, Key::I}},
      {"a secondary added to an action with one key",
       Action::Recover,
       Bindings::kSecondary,
       Key::F5,
       {Key::R, Key::F5}},
      {"its own secondary made primary: the two change places",
       Action::Throttle,
       Bindings::kPrimary,
       Key::Up,
       {Key::Up, Key::W}},
      {"a key it holds already is not added twice", Action::Recover, Bindings::kSecondary, Key::R, {Key::R}},
      {"a third key stays", Action::Brake, Bindings::kSecondary, Key::B, {Key::S, Key::B, Key::Space}},
  };
  for (const Case& c : cases) {
    Bindings bindings;
    // Only the chosen slot changes, unless the action already holds the key. Brake starts as S,
    // Down, Space, so B as secondary gives S, B, Space. Up as Throttle's primary turns W, Up into
    // Up, W, where a plain overwrite would leave Up twice.
    bindings.BindAt(c.action, c.slot, c.key);
    EXPECT_EQ(bindings.keys(c.action), c.keys) << c.what;
  }
}

// The key given up goes into the very place the wanted key left. Throttle holds W, Up and Pause
// holds Escape, P: binding P as Throttle's primary gives P, Up and Escape, W. If the slot was
// empty there is nothing to hand over, and the other action just loses the key.
TEST(Bindings, ASwapGivesTheClashingActionTheKeyTheSlotHeld) {
  struct Case {
    const char* what;
    Action action;
    size_t slot;
    Key key;
    bool swapped;
    std::vector<Key> keys;
    Action other;
    std::vector<Key> other_keys;
  } const cases[] = {
      {"P for throttle's primary: pause takes W",
       Action::Throttle,
       Bindings::kPrimary,
       Key::P,
       true,
       {Key::P, Key::Up},
       Action::Pause,
       {Key::Escape, Key::W}},
      {"P as recover's new secondary: pause only lets go of P",
       Action::Recover,
       Bindings::kSecondary,
       Key::P,
       true,
       {Key::R, Key::P},
       Action::Pause,
       {Key::Escape}},
      {"R for throttle's secondary: recover takes Up",
       Action::Throttle,
       Bindings::kSecondary,
       Key::R,
       true,
       {Key::W, Key::R},
       Action::Recover,
       {Key::Up}},
  };
  for (const Case& c : cases) {
    Bindings bindings;
    EXPECT_EQ(bindings.BindSwapping(c.action, c.slot, c.key), c.swapped) << c.what;
    EXPECT_EQ(bindings.keys(c.action), c.keys) << c.what;
    EXPECT_EQ(bindings.keys(c.other), c.other_keys) << c.what;
    EXPECT_TRUE(bindings.Clashes(c.action, c.key).empty()) << c.what;
  }
  Bindings bindings;
  // Recover must hold a single key for the refusal below. It has only R by default, and clearing a
  // secondary that is not there leaves R in place.
  bindings.ClearSecondary(Action::Recover);
  // The size of the list is the slot just past Throttle's last key, so it holds nothing to give in
  // return. Taking R would leave Recover without a key, so the call returns false and both actions
  // keep what they had.
  EXPECT_FALSE(bindings.BindSwapping(Action::Throttle, bindings.keys(Action::Throttle).size(), Key::R))
      << "an added key taken from an action's only key leaves it none";
  EXPECT_EQ(bindings.keys(Action::Throttle), (std::vector<Key>{Key::W, Key::Up}));
  EXPECT_EQ(bindings.keys(Action::Recover), (std::vector<Key>{Key::R}));
}

TEST(Bindings, BothKeysOfAnActionAreSavedAndLoadedBack) {
  Bindings changed;
  changed.BindAt(Action::Throttle, Bindings::kPrimary, Key::I);
  changed.BindAt(Action::Recover, Bindings::kSecondary, Key::F5);
  // Load keeps the defaults of an action the settings do not mention, so a shortened list must be
  // written out to come back as A alone.
  changed.ClearSecondary(Action::SteerLeft);
  Settings settings;
  changed.Save(settings);
  // Only the primary was rebound, yet the whole list is saved, with the default Up still second.
  EXPECT_EQ(settings.GetStringList("controls.throttle", {}), (std::vector<std::string>{"I", "Up"}));
  EXPECT_EQ(settings.GetStringList("controls.recover", {}), (std::vector<std::string>{"R", "F5"}));
  Bindings loaded;
  loaded.Load(settings);
  for (Action a : {Action::Throttle, Action::Recover, Action::SteerLeft}) EXPECT_EQ(loaded.keys(a), changed.keys(a));
  EXPECT_EQ(loaded.keys(Action::SteerLeft), (std::vector<Key>{Key::A}));
}

}  // namespace
