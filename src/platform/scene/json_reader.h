#pragma once
// Reads the JSON of scene, asset and build-list files: standard JSON plus
// `//` and `/* */` comments, keeping the line and column of every value so a
// broken file can say exactly where it broke.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/scene_value.h"

namespace platform {

// Throws SceneLoadFailure holding one error "file:line:column: expected ',' or '}'".
SceneValue ParseSceneJson(std::string_view text, const std::string& file_name);

// Reads and parses a file; `file_name` is how errors name it. A file that
// cannot be read is an error too.
SceneValue ReadSceneJsonFile(const std::filesystem::path& path, const std::string& file_name);
// The file's text alone, with the same errors when it cannot be read.
std::string ReadSceneFileText(const std::filesystem::path& path, const std::string& file_name);

}  // namespace platform
