#include "app/cli/cli.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/cli_parse.h"
#include "app/cli/exit_codes.h"
#include "app/cli/run_log.h"
#include "farm_version.h"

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
    "$XDG_DATA_HOME/farmgame (or ~/.local/share/farmgame), the settings in\n"
    "$XDG_CONFIG_HOME/farmgame/settings.json (or ~/.config/farmgame/settings.json), and the log of\n"
    "each of the last five runs in $XDG_STATE_HOME/farmgame (or ~/.local/state/farmgame).";

constexpr const char* kVersionLine = "farmgame " FARM_VERSION_STRING;

// Every command answers --version as the program does.
void AddVersionFlags(CLI::App& app) {
  app.set_version_flag("--version", kVersionLine, "Print the game's version and exit");
  for (CLI::App* sub : app.get_subcommands({})) {
    sub->set_version_flag("--version", kVersionLine, "Print the game's version and exit");
  }
}

bool IsProgramOption(const std::string& word) { return word == "--help" || word == "-h" || word == "--version"; }

std::string Joined(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? " " : "") + std::string(argv[i]);
  return line;
}

// The browser's page has no folder a player could open a log file in.
int RunWithLogFile(const CommandAction& action, int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  (void)argc;
  (void)argv;
  return action();
#else
  RunLogFile log(RunLogFolder(), Joined(argc, argv));
  return action();
#endif
}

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
  AddVersionFlags(app);

  // A misspelt command would otherwise read as a missing one.
  if (argc > 1 && argv[1][0] != '-' && !HasSubcommand(app, argv[1])) {
    std::cerr << "farmgame: unknown command \"" << argv[1] << "\"\n" << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  // Before the command: an option the program does not take would otherwise
  // read as a missing command.
  if (argc > 1 && argv[1][0] == '-' && !IsProgramOption(argv[1])) {
    std::cerr << "farmgame: unknown option \"" << argv[1] << "\" (options come after the command)\n"
              << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  if (const int code = ParseCommandLine(app, argc, argv); code != kParsed) return code;
  if (!action) {
    std::cerr << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  return RunWithLogFile(action, argc, argv);
}

}  // namespace farmapp
