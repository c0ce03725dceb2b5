#pragma once
// "did you mean ...?" for a misspelt type, field or prefab name. Scene files
// are written by hand, and the game's own names are easy to misspell
// (`Vehicale`, `LevelCompPanal`).

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Returns `; did you mean "X"?` for the closest candidate, or "" when none is close.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string_view>& candidates);

}  // namespace platform
