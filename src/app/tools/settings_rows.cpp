/*
 * Wraps the settings rows' texts to their columns and reports lines that remain too wide. The same
 * line functions serve the check, so what is measured is what they return. Wrapping happens first,
 * so a fault means a line that wrapping could not bring within its column.
 */
#include "app/tools/settings_rows.h"

#include "platform/input/input.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui.h"

namespace farmapp {

namespace {

// The room for text is the column less its gap: 300 - 12 = 288 for names, and 590 - 300 - 12 = 278
// for keys.
constexpr float kNameWidth = kSettingsKeysColumn - kSettingsColumnGap;
constexpr float kKeysWidth = kSettingsButtonColumn - kSettingsKeysColumn - kSettingsColumnGap;

void CheckLines(const std::vector<std::string>& lines, float width, const std::string& path, const char* what,
                std::vector<platform::LayoutFault>& faults) {
  for (const std::string& line : lines) {
    const float needed = platform::TextWidth(line, kSettingsRowFont);
    // A line exactly as wide as its column passes. The message drops fractions, so a line needing
    // 288.6 is reported as 288 of the 288.
    if (needed <= width) continue;
    faults.push_back({path, std::string(what) + " \"" + line + "\" needs " + std::to_string(static_cast<int>(needed)) +
                                " of the " + std::to_string(static_cast<int>(width)) +
                                " its column has, and runs into the next"});
  }
}

}  // namespace

// Translated before wrapping, because the line breaks depend on the words shown.
std::vector<std::string> SettingsNameLines(std::string_view name) {
  return platform::WrapText(platform::Tr(name), kSettingsRowFont, kNameWidth);
}

std::vector<std::string> SettingsKeyLines(std::string_view keys) {
  return platform::WrapText(keys, kSettingsRowFont, kKeysWidth);
}

// An action with no keys gives an empty string.
std::string SettingsKeysText(const platform::Bindings& bindings, int action) {
  std::string keys;
  for (platform::Key key : bindings.keys(static_cast<platform::Action>(action))) {
    keys += (keys.empty() ? "" : ", ") + platform::ShownKeyName(key);
  }
  return keys;
}

std::vector<platform::LayoutFault> CheckSettingsRows(const platform::Bindings& bindings) {
  std::vector<platform::LayoutFault> faults;
  for (platform::Action action : platform::Bindings::AllActions()) {
    const std::string name = platform::Bindings::Label(action);
    // Built from the untranslated label, so a row keeps its path in every language.
    const std::string path = "Settings/" + name;
    CheckLines(SettingsNameLines(name), kNameWidth, path, "the name", faults);
    CheckLines(SettingsKeyLines(SettingsKeysText(bindings, static_cast<int>(action))), kKeysWidth, path, "the keys",
               faults);
  }
  return faults;
}

}  // namespace farmapp
