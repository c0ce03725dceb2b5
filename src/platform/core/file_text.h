#pragma once
// Reading a whole input file (settings, a recording, a scene) with one
// plain reason when it cannot be read: a folder given where a file belongs
// must not read as an empty or cut-off file.

#include <string>

namespace platform {

// On success fills `text`. On failure returns false and sets `reason` to
// why, such as "is a directory", "permission denied" or "no such file or
// directory"; callers say "<file> cannot be read: <reason>".
bool ReadFileText(const std::string& path, std::string& text, std::string& reason);

// "<path> cannot be read: <reason>"
std::string CannotBeRead(const std::string& path, const std::string& reason);

}  // namespace platform
