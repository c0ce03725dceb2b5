#pragma once
// The `farmgame` command line: one subcommand per front end.
//
// A subcommand is added by a function that registers its options on the
// CLI11 app and sets `action` when the subcommand is chosen:
//
//   void AddPlayCommand(CLI::App& app, CommandAction& action);
//
// and one line in RunCommandLine (cli.cpp).

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace farmapp {

// Runs the chosen subcommand; returns the process exit code.
using CommandAction = std::function<int()>;

int RunCommandLine(int argc, char** argv);

void AddRunCommand(CLI::App& app, CommandAction& action);
void AddCheckCommand(CLI::App& app, CommandAction& action);
#ifdef FARM_HAS_WINDOW
void AddPlayCommand(CLI::App& app, CommandAction& action);  // src/app/window/play_command.cpp
// Why `play` would open no window here ("the display :7 cannot be opened"), or empty.
std::string WhyNoPlayWindow();  // src/app/window/play_command.cpp
#endif

}  // namespace farmapp
