/*
 * Checks how Bindings ties actions to keys: the action table itself, what loading from Settings
 * accepts or refuses, and a save followed by a load. The loading tests are tables of JSON texts,
 * each read into a fresh Settings and Bindings so that no case sees another's keys. Refused
 * settings must leave the defaults in place and log one warning, so those tests capture the log as
 * well as reading the result.
 */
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
    // Starts at Count, which is no action, so a lookup that returned true without writing its
    // result would fail the comparison below.
    Action back = Action::Count;
    ASSERT_TRUE(Bindings::ActionFromName(Bindings::ActionName(a), back));
    EXPECT_EQ(back, a);
    EXPECT_EQ(Bindings::SettingsKey(a), std::string("controls.") + Bindings::ActionName(a));
    EXPECT_STRNE(Bindings::Label(a), "");
  }
  // With the order check in the loop, this proves the table has no gap, repeat or missing action
  // at its end.
  EXPECT_EQ(i, static_cast<size_t>(Action::Count));
  EXPECT_EQ(Bindings::SettingsKey(Action::SteerLeft), "controls.steer_left");
}

TEST(Bindings, SettingsOverrideTheDefaultsAndABadNameKeepsThem) {
  struct Case {
    const char* what;
    const char* json;
    Action action;
    // The keys expected after loading. One bad name refuses the whole list: ["W", "Wq"] leaves the
    // default W and Up, not W alone.
    std::vector<Key> keys;
    const char* warning;  // empty: none
  } cases[] = {
      {"a list", R"({"controls": {"throttle": ["I", "Up"]}})", Action::Throttle, {Key::I, Key::Up}, ""},
      {"dotted keys", R"({"controls.brake": ["K"]})", Action::Brake, {Key::K}, ""},
      {"one name alone", R"({"controls": {"pause": "F1"}})", Action::Pause, {Key::F1}, ""},
      {"an empty list unbinds", R"({"controls": {"turn_left": []}})", Action::TurnLeft, {}, ""},
      {"an unknown name", R"({"controls": {"throttle": ["W", "Wq"]}})", Action::Throttle, {Key::W, Key::Up},
       "controls.throttle names no key \"Wq\"; it stays W, Up"},
      {"names are exact", R"({"controls": {"back": ["escape"]}})", Action::Back, {Key::Escape},
       "controls.back names no key \"escape\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    Settings settings;
    ASSERT_TRUE(settings.LoadText(c.json, nullptr));
    Bindings bindings;
    bindings.Load(settings);
    EXPECT_EQ(bindings.keys(c.action), c.keys);
    const auto warnings = log.Texts(LogLevel::Warning);
    // An empty string here means that the case must load without a warning. Otherwise the text
    // need only be part of the single message.
    if (*c.warning) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
}

TEST(Bindings, TheDeadZoneIsReadWithinItsRange) {
  struct Case {
    const char* json;
    // A value out of range gives the default rather than the nearest limit: 1.5 does not become 1.
    // Zero is in range and loads without a warning.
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
  }
}

TEST(Bindings, SavedBindingsLoadBackTheSame) {
  Bindings changed;
  changed.SetKeys(Action::Throttle, {Key::I});
  // An action with no keys has to come back with none, not with its defaults.
  changed.SetKeys(Action::TurnRight, {});
  changed.SetKeys(Action::Confirm, {Key::Num1, Key::KeypadEnter});
  changed.SetDeadZone(0.3f);
  Settings settings;
  changed.Save(settings);
  // Keys are stored by name in list order, and the name can differ from the enumerator: Num1 is
  // written as "1".
  EXPECT_EQ(settings.GetStringList("controls.confirm", {}), (std::vector<std::string>{"1", "KeypadEnter"}));
  Bindings loaded;
  loaded.Load(settings);
  // Goes through every action, so the ones left unchanged must survive the save too.
  for (Action a : Bindings::AllActions()) EXPECT_EQ(loaded.keys(a), changed.keys(a)) << Bindings::ActionName(a);
  EXPECT_FLOAT_EQ(loaded.deadZone(), 0.3f);
}

}  // namespace
