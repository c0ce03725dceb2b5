#include "app/cli/cli.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli_parse.h"
#include "app/cli/exit_codes.h"

namespace farmapp {

namespace {

bool HasSubcommand(CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&](CLI::App* sub) { return sub->check_name(name); }).empty();
}

bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return true;
  }
  return false;
}

// `farmgame` alone, as the desktop menu starts it: the window when there is
// a screen to open it on, else what scripts/play does without a display.
// The first line says which, so a terminal user knows what is happening.
int PlayWithoutCommand() {
  std::vector<std::string> words;
#ifdef FARM_HAS_WINDOW
  const bool window_built = true;
#else
  const bool window_built = false;
#endif
  std::string no_window = window_built ? (HasDisplay() ? "" : "no display") : "built without the window";
#ifdef FARM_HAS_WINDOW
  // A display that is named but does not answer is no display either.
  if (no_window.empty()) {
    if (const std::string why = WhyNoPlayWindow(); !why.empty()) no_window = "no window (" + why + ")";
  }
#endif
  if (no_window.empty()) {
    words = {"farmgame", "play"};
    std::cout << "farmgame: playing in the window (farmgame play)";
  } else {
    words = {"farmgame", "run", "--autopilot", "--campaign"};
    std::cout << "farmgame: " << no_window
              << ", so the autopilot plays the whole campaign headless (farmgame run --autopilot --campaign)";
  }
  std::cout << "; farmgame --help lists the commands" << std::endl;
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return RunCommandLine(static_cast<int>(argv.size()), argv.data());
}

constexpr const char* kHelpFooter =
    "With no command, farmgame plays: in the window when a display is present, else the autopilot\n"
    "plays the whole campaign headless.\n"
    "\n"
    "The game's data (the scenes and the assets) is looked up in this order: --scenes DIR and\n"
    "--assets DIR; $FARMGAME_DATA, a folder holding scenes/ and assets/; the program's own folder;\n"
    "the installed data folder <prefix>/share/games/farmgame. Saved progress is kept in\n"
    "$XDG_DATA_HOME/farmgame (or ~/.local/share/farmgame).";

}  // namespace

int RunCommandLine(int argc, char** argv) {
#ifdef SIGXFSZ
  // Under a file-size limit (ulimit -f) a write past it then fails as on a
  // full disk, and is reported, instead of ending the game unsaid.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc == 1) return PlayWithoutCommand();
  CLI::App app{"A farm driving game.", "farmgame"};
  app.require_subcommand(1);
  CommandAction action;
  AddRunCommand(app, action);
  AddCheckCommand(app, action);
#ifdef FARM_HAS_WINDOW
  AddPlayCommand(app, action);
#endif
  app.footer(std::string(kHelpFooter) + "\n\n" + ExitCodeHelp());
  for (CLI::App* sub : app.get_subcommands({})) sub->footer(ExitCodeHelp());

  // A misspelt command would otherwise read as a missing one.
  if (argc > 1 && argv[1][0] != '-' && !HasSubcommand(app, argv[1])) {
    std::cerr << "farmgame: unknown command \"" << argv[1] << "\"\n" << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  if (const int code = ParseCommandLine(app, argc, argv); code != kParsed) return code;
  if (!action) {
    std::cerr << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  return action();
}

}  // namespace farmapp
