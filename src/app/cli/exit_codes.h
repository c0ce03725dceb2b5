#pragma once
// What `farmgame` returns to the shell; scripts and CI rely on these. Every
// command (run, play, check) uses this one table, and `--help` and the
// README print it. When more than one applies, the highest code is returned.

#include <string>

namespace farmapp {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;           // a level failed or is locked; check found a fault; no window
inline constexpr int kExitBadArguments = 2;      // bad usage, or a bad input file given by path
inline constexpr int kExitScenesDoNotLoad = 3;
inline constexpr int kExitOutputNotWritten = 4;  // summary, map, recording, screenshot, kept progress

struct ExitCodeMeaning {
  int code;
  const char* meaning;
};

inline constexpr ExitCodeMeaning kExitCodeTable[] = {
    {kExitOk, "success; a store that cannot be used is one line in the log, and the game plays on"},
    {kExitFailure,
     "a level asked for failed or is locked; check found a fault or an impossible level; play can open no window"},
    {kExitBadArguments, "bad usage, or a bad input file: settings, replay (not a regular file, too large, damaged)"},
    {kExitScenesDoNotLoad, "the scene files are missing or do not load (run, play and check alike)"},
    {kExitOutputNotWritten,
     "an output could not be written: summary, map, recording, screenshot, or the progress of a run given "
     "--store PATH"},
};

// The table as the help text shows it.
inline std::string ExitCodeHelp() {
  std::string text = "Exit codes (run, play, check; when several apply, the highest):\n";
  for (const ExitCodeMeaning& row : kExitCodeTable) text += "  " + std::to_string(row.code) + "  " + row.meaning + "\n";
  return text;
}

// The worse of two exit codes.
inline int WorseExit(int a, int b) { return a > b ? a : b; }

}  // namespace farmapp
