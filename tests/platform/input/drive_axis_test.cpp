// A drive axis is named once, when a scene file is read: the three names
// read as their axes, anything else is an error at the value's place.

#include "platform/input/drive_axis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::DriveAxis;
using platform::SceneValue;

// The codec reads the value alone; nothing is looked up.
class NoLookups : public platform::LoadContext {
 public:
  // There is no return after Fail, so this override depends on Fail not coming back.
  Target ResolvePath(const SceneValue& value) override { Fail(value, "no paths here"); }
  std::vector<platform::SceneObject*> ExpandChildren(const SceneValue&) override { return {}; }
  std::shared_ptr<platform::Asset> ResolveAsset(const SceneValue&) override { return nullptr; }
  // Runs the callback at once instead of queueing it, so deferred work is finished before Read
  // returns.
  void Defer(std::function<void()> resolve) override { resolve(); }
};

SceneValue Text(const std::string& text) {
  SceneValue v;
  v.kind = SceneValue::Kind::String;
  v.text = text;
  v.line = 4;
  v.column = 17;
  return v;
}

TEST(DriveAxisField, TheThreeNamesReadAsTheirAxesAndBackAgain) {
  const struct {
    const char* name;
    DriveAxis axis;
  } kNames[] = {{"Throttle", DriveAxis::Throttle}, {"Brake", DriveAxis::Brake}, {"Steer", DriveAxis::Steer}};
  NoLookups context;
  for (const auto& row : kNames) {
    // Count is none of the expected axes, so a Read that left the target untouched would fail the
    // comparison.
    DriveAxis read = DriveAxis::Count;
    platform::FieldCodec<DriveAxis>::Read(read, Text(row.name), context);
    EXPECT_EQ(read, row.axis) << row.name;
    EXPECT_STREQ(platform::DriveAxisName(row.axis), row.name);
  }
}

TEST(DriveAxisField, AnyOtherValueIsAnErrorAtItsPlace) {
  // Line and column keep whatever SceneValue starts with, and the error must carry that same line.
  SceneValue number;
  number.kind = SceneValue::Kind::Number;
  number.number = 1;
  const struct {
    const char* what;
    SceneValue value;
    const char* message;
  } kCases[] = {
      {"a misspelt name", Text("Throtle"), "\"Throtle\" is no drive axis (\"Throttle\", \"Brake\" or \"Steer\")"},
      {"another case", Text("steer"), "\"steer\" is no drive axis"},
      {"a number", number, "expected a string, found a number"},
  };
  NoLookups context;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Starts as a named axis, so the failure message has a name to print even if Read returns
    // without writing.
    DriveAxis read = DriveAxis::Brake;
    try {
      platform::FieldCodec<DriveAxis>::Read(read, c.value, context);
      ADD_FAILURE() << "read as " << platform::DriveAxisName(read);
    } catch (const platform::SceneValueError& error) {
      // Matches a part of the message, so a case may give just its opening words, as "steer" does.
      EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
      EXPECT_EQ(error.line, c.value.line);
    }
  }
}

}  // namespace
