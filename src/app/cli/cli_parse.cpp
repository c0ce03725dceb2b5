/*
 * Parses the arguments and turns CLI11's exceptions into return codes, so callers only compare the
 * result with kParsed. On a bad command line the error goes to stderr, followed by a usage line
 * built from the command that was reached.
 */
#include "app/cli/cli_parse.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/cli/exit_codes.h"

namespace farmapp {

std::string UsageLine(const CLI::App& app, const std::string& prefix) {
  std::string line = "usage: " + prefix;
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_name() == "--help") continue;
    std::string text = option->get_name(false, true);
    // A flag expects no value, so it shows as "[--campaign]", while an option shows as "[--frames
    // N]".
    if (option->get_expected_max() > 0 && !option->get_type_name().empty()) text += " " + option->get_type_name();
    line += option->get_required() ? " " + text : " [" + text + "]";
  }
  std::string commands;
  // Passing an empty filter lists every registered subcommand; the call without arguments below
  // gives only those parsed.
  for (const CLI::App* sub : app.get_subcommands({})) commands += (commands.empty() ? "" : "|") + sub->get_name();
  if (!commands.empty()) line += " {" + commands + "} ...";
  return line;
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& help) {
    // CLI::Success derives from ParseError, so its handler must come first or --help would be
    // reported as an error.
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
  return kParsed;
}

}  // namespace farmapp
