#pragma once
// The build list, `build.json`: {"scenes": ["Splash", "MainMenu", ...]}. A
// scene's place in it is its build index; each name has a file
// `<Name>.scene.json` beside the list.

#include <string>
#include <vector>

#include "platform/core/scene_value.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

// Every fault goes to `errors`; the names that read are returned.
std::vector<std::string> ReadBuildList(const SceneValue& document, const std::string& file_name,
                                       std::vector<SceneFileError>& errors);

}  // namespace platform
