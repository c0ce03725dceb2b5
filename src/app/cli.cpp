#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/exit_codes.h"

namespace farmapp {

namespace {

// "usage: farmgame run [--scenes DIR] [--frames N] ...", made from the
// options themselves so a new flag shows up without editing this.
std::string UsageLine(const CLI::App& app, const std::string& prefix) {
  std::string line = "usage: " + prefix;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_name() == "--help") continue;
    std::string text = option->get_name(false, true);
    if (option->get_expected_max() > 0 && !option->get_type_name().empty()) text += " " + option->get_type_name();
    line += option->get_required() ? " " + text : " [" + text + "]";
  }
  std::string commands;
  for (const CLI::App* sub : app.get_subcommands({})) commands += (commands.empty() ? "" : "|") + sub->get_name();
  if (!commands.empty()) line += " {" + commands + "} ...";
  return line;
}

bool HasSubcommand(CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&](CLI::App* sub) { return sub->check_name(name); }).empty();
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CLI::App app{"A farm driving game.", "farmgame"};
  app.require_subcommand(1);
  CommandAction action;
  AddRunCommand(app, action);
  AddCheckCommand(app, action);
#ifdef FARM_HAS_WINDOW
  AddPlayCommand(app, action);
#endif
  app.footer(ExitCodeHelp());
  for (CLI::App* sub : app.get_subcommands({})) sub->footer(ExitCodeHelp());

  // A misspelt command would otherwise read as a missing one.
  if (argc > 1 && argv[1][0] != '-' && !HasSubcommand(app, argv[1])) {
    std::cerr << "farmgame: unknown command \"" << argv[1] << "\"\n" << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    return app.exit(help, std::cout, std::cerr);  // --help
  } catch (const CLI::ParseError& error) {
    // Usage of the subcommand being parsed, else of the whole program.
    const CLI::App* at = &app;
    std::string prefix = "farmgame";
    for (const CLI::App* sub : app.get_subcommands()) {
      at = sub;
      prefix += " " + sub->get_name();
    }
    std::cerr << "farmgame: " << error.what() << "\n" << UsageLine(*at, prefix) << "\n";
    return kExitBadArguments;
  }
  if (!action) {
    std::cerr << UsageLine(app, "farmgame") << "\n";
    return kExitBadArguments;
  }
  return action();
}

}  // namespace farmapp
