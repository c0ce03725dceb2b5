#pragma once
// What a replay says of a recording made by another version of the game:
// the levels whose golden hashes (tests/golden/campaign.json, built in) differ
// between that version and this one play differently now, and the player is
// told so once before it plays on.

#include <string>

namespace farmapp {

// The warning for a recording made with `recorded_with`, played by
// `current`, read from `golden_json`: empty when the recording does not say
// its version, is this version's, or its version's levels all hash as
// today's. "recorded with 0.1.0; levels 3, 7 play differently since".
std::string RecordingVersionWarning(const std::string& recorded_with, const std::string& current,
                                    const std::string& golden_json);

// The same from the golden hashes built into this program.
std::string RecordingVersionWarning(const std::string& recorded_with);

}  // namespace farmapp
