#pragma once
// What `farmgame` returns to the shell; scripts and CI rely on these.

namespace farmapp {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;       // check found errors; a run failed
inline constexpr int kExitBadArguments = 2;  // the command line did not parse
inline constexpr int kExitScenesDoNotLoad = 3;

}  // namespace farmapp
