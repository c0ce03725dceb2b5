// The settings screen's rows of controls: a name or a list of keys too long
// for its column wraps within it, so no text runs into the "Change" button,
// and the layout check finds nothing to name with the bindings a new player
// has, or with many keys bound to one action.

#include "app/tools/settings_rows.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace {

using farmapp::kSettingsButtonColumn;
using farmapp::kSettingsColumnGap;
using farmapp::kSettingsKeysColumn;
using farmapp::kSettingsRowFont;

float Widest(const std::vector<std::string>& lines) {
  float widest = 0.0f;
  for (const std::string& line : lines) widest = std::max(widest, platform::TextWidth(line, kSettingsRowFont));
  return widest;
}

TEST(SettingsRows, LongNamesAndKeysWrapWithinTheirColumns) {
  struct Case {
    const char* what;
    bool keys;  // else a name
    const char* text;
    size_t lines;
  } cases[] = {
      {"the keys that ran over the button", true, "Return, KeypadEnter, Space", 2},
      {"a short list stays on one line", true, "W, Up", 1},
      {"the longest name", false, "Press the focused button", 1},
      {"a name of many words", false, "Move the focus back over the buttons of the panel", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> lines =
        c.keys ? farmapp::SettingsKeyLines(c.text) : farmapp::SettingsNameLines(c.text);
    EXPECT_EQ(lines.size(), c.lines);
    const float room = c.keys ? kSettingsButtonColumn - kSettingsKeysColumn : kSettingsKeysColumn;
    EXPECT_LE(Widest(lines), room - kSettingsColumnGap);
  }
}

TEST(SettingsRows, TheCheckFindsNoTextRunningIntoTheNextColumn) {
  platform::Bindings fresh;
  EXPECT_TRUE(farmapp::CheckSettingsRows(fresh).empty());
  platform::Bindings many;
  many.SetKeys(platform::Action::Throttle, {platform::Key::W, platform::Key::Up, platform::Key::Space,
                                            platform::Key::Return, platform::Key::KeypadEnter, platform::Key::Tab});
  EXPECT_TRUE(farmapp::CheckSettingsRows(many).empty());
  EXPECT_GT(
      farmapp::SettingsKeyLines(farmapp::SettingsKeysText(many, static_cast<int>(platform::Action::Throttle))).size(),
      1u);
}

}  // namespace
