#pragma once
// The settings screen's rows of controls: the action's name, its keys and a
// "Change" button, one row each, in three columns. A name or a list of keys
// wraps onto more lines within its column, so no text runs into the column
// beside it; the screen draws the lines given here and `farmgame check`
// measures them alike, naming a word too wide for its column (the player's
// own bindings wrap the same way).
//
// Measures are on the reference screen; the screen scales them all alike.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/layout_check.h"

namespace platform {
class Bindings;
}

namespace farmapp {

// The toolkit's font size the screen draws its rows at.
inline constexpr float kSettingsRowFont = 26.0f;
// Where each column starts, and the gap kept before the next one.
inline constexpr float kSettingsKeysColumn = 300.0f;
inline constexpr float kSettingsButtonColumn = 590.0f;
inline constexpr float kSettingsColumnGap = 12.0f;

// The lines of an action's name (in the language in use), and of its keys' list ("Return,
// KeypadEnter, Space"), as the screen draws them.
std::vector<std::string> SettingsNameLines(std::string_view name);
std::vector<std::string> SettingsKeyLines(std::string_view keys);
// The keys as the row lists them.
std::string SettingsKeysText(const platform::Bindings& bindings, int action);

// Every row whose name or keys, with these bindings, has a line running into
// the next column.
std::vector<platform::LayoutFault> CheckSettingsRows(const platform::Bindings& bindings);

}  // namespace farmapp
