/*
 * Reads the ordered list of scene names from a parsed build file. The shape of the document is
 * checked first, then each item; a bad item is reported and left out while the rest are still
 * read.
 */
#include "platform/scene/build_list.h"

#include <algorithm>

#include "platform/scene/file_errors.h"

namespace platform {

namespace {

// A scene name becomes a file name; keep it to one plain file in the folder.
bool IsPlainFileName(const std::string& name) {
  // "Splash" passes; "../Splash" fails on its first dot, as do "." and "..".
  return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

std::vector<std::string> ReadBuildList(const SceneValue& document, const std::string& file_name,
                                       std::vector<SceneFileError>& out_errors) {
  FileErrors errors(file_name);
  std::vector<std::string> names;
  static const std::string kShape = "a build list is {\"scenes\": [\"FirstScene\", ...]}";
  const SceneValue* scenes = nullptr;
  if (!document.IsObject()) {
    errors.Add(document, kShape);
  } else {
    for (const auto& [key, value] : document.members) {
      if (key == "scenes") {
        scenes = &value;
      } else {
        errors.Add(value, "unknown key \"" + key + "\" (" + kShape + ")");
      }
    }
    if (!scenes) errors.Add(document, kShape);
  }
  if (scenes && !scenes->IsArray()) {
    errors.Add(*scenes, kShape);
  } else if (scenes) {
    for (const SceneValue& item : scenes->items) {
      if (!item.IsString() || !IsPlainFileName(item.text)) {
        errors.Add(item, "a scene name is a string that can be a file name (no '/', '\\' or ':')");
      } else if (std::find(names.begin(), names.end(), item.text) != names.end()) {
        errors.Add(item, "scene \"" + item.text + "\" is listed twice");
      } else {
        // The position in the result counts accepted names only: from ["A", "x/y", "B"], B lands
        // at 1, not 2. Indexes match the file only when no error was added.
        names.push_back(item.text);
      }
    }
    if (scenes->items.empty()) errors.Add(*scenes, "the build list names no scenes");
  }
  for (auto& e : errors.Take()) out_errors.push_back(std::move(e));
  return names;
}

}  // namespace platform
