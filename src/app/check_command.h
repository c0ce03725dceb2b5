#pragma once
// `farmgame check`: loads every scene of the build list the way a run would,
// without running any game code, and lists every fault found.

#include <ostream>
#include <string>

namespace farmapp {

struct CheckOptions {
  std::string scenes_dir = "scenes";
};

// Prints one "file:line:column: ..." line per fault and a summary; returns
// kExitFailure when there is any fault.
int RunCheck(const CheckOptions& options, std::ostream& out);

}  // namespace farmapp
