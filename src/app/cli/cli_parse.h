#pragma once
// Reading the command line, apart from running it (cli.cpp): CLI11 reports
// a bad or a help request by throwing, and in the browser build the frames
// from main() down to the page's loop are built without catching (see
// cmake/web.cmake), so the throws are caught here, in a file built with it.

#include <string>

namespace CLI {
class App;
}

namespace farmapp {

// ParseCommandLine's answer when the command line is to be run.
inline constexpr int kParsed = -1;

// kParsed, or the exit code once --help is printed or a bad command line
// is told (its message, then the usage of the command it was in).
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// "usage: farmgame run [--scenes DIR] [--frames N] ...", made from the
// options themselves so a new flag shows up without editing this.
std::string UsageLine(const CLI::App& app, const std::string& prefix);

}  // namespace farmapp
