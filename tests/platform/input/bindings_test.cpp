#include "platform/input/bindings.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/settings/settings.h"

using namespace platform;

namespace {

TEST(Bindings, EveryActionHasOneNameAndOneSettingsKey) {
  size_t i = 0;
  for (Action a : Bindings::AllActions()) {
    EXPECT_EQ(static_cast<size_t>(a), i++) << "the table lists the actions in their order";
    Action back = Action::Count;
    ASSERT_TRUE(Bindings::ActionFromName(Bindings::ActionName(a), back));
    EXPECT_EQ(back, a);
    EXPECT_EQ(Bindings::SettingsKey(a), std::string("controls.") + Bindings::ActionName(a));
    EXPECT_STRNE(Bindings::Label(a), "");
  }
  EXPECT_EQ(i, static_cast<size_t>(Action::Count));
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
    LogCapture log;
    Settings settings;
    ASSERT_TRUE(settings.LoadText(c.json, nullptr, "keys.json"));
    Bindings bindings;
    bindings.Load(settings);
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
  EXPECT_EQ(settings.GetStringList("controls.confirm", {}), (std::vector<std::string>{"1", "KeypadEnter"}));
  Bindings loaded;
  loaded.Load(settings);
  for (Action a : Bindings::AllActions()) EXPECT_EQ(loaded.keys(a), changed.keys(a)) << Bindings::ActionName(a);
  EXPECT_FLOAT_EQ(loaded.deadZone(), 0.3f);
  // Kept as the player set it, so the file says 0.3.
  EXPECT_EQ(settings.GetNumber(Bindings::kDeadZoneKey, 0.0), 0.3);
}

}  // namespace
