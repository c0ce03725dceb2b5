// The `run` subcommand's flags. Later features (autopilot, store path,
// settings) add theirs here and set up the runner through its hooks.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/cli.h"
#include "app/headless_runner.h"

namespace farmapp {

namespace {

// Validators with plain messages (and no suffix on the usage line's value names).
CLI::Validator WholeNumberAtLeast(long long least) {
  return CLI::Validator(
      [least](std::string& text) -> std::string {
        size_t used = 0;
        long long value = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          // Text that is no number, or one too big for a long long, throws; zero characters used
          // then marks it as unread.
          used = 0;
        }
        // Parsing stops at the first character that does not fit: "12x" uses 2 of 3 characters and
        // is refused. Empty text needs its own test, as its length equals the 0 left by a failed
        // parse.
        if (used != text.size() || text.empty() || value < least) {
          return "expected a whole number of " + std::to_string(least) + " or more, found \"" + text + "\"";
        }
        // An empty string tells CLI11 that the value passed.
        return {};
      },
      "");
}

CLI::Validator NumberAbove(double bound) {
  return CLI::Validator(
      [bound](std::string& text) -> std::string {
        size_t used = 0;
        double value = 0.0;
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        // Negated so that NaN, which stod reads and which compares false with everything, is
        // refused too. With a bound of 0, "0" fails and "0.5" passes.
        if (used != text.size() || text.empty() || !(value > bound)) {
          return "expected a number above " + CLI::detail::to_string(bound) + ", found \"" + text + "\"";
        }
        return {};
      },
      "");
}

}  // namespace

void AddRunCommand(CLI::App& app, CommandAction& action) {
  // The flags below bind to these fields by reference and are filled in at parsing, after this
  // function has returned; the callback's shared pointer keeps them alive until then.
  auto options = std::make_shared<RunOptions>();
  CLI::App* run = app.add_subcommand("run", "Load a scene and step it headless with a fixed frame time");
  run->add_option("--scenes", options->scenes_dir, "Folder holding build.json, assets.json and the scene files")
      ->type_name("DIR")
      ->capture_default_str();
  run->add_option("--scene", options->scene, "Scene to start in, by name or build index (default: the first)")
      ->type_name("NAME");
  run->add_option("--frames", options->frames, "Frames to step")
      ->type_name("N")
      ->check(WholeNumberAtLeast(0))
      ->capture_default_str();
  run->add_option("--fps", options->fps, "Frames per second of the fixed frame time")
      ->type_name("F")
      ->check(NumberAbove(0.0))
      ->capture_default_str();
  run->add_option("--seed", options->seed, "Seed of the engine's random source")->type_name("S")->capture_default_str();
  // Parsing only stores the action, which shares ownership of the options; the run starts when the
  // caller invokes it. `action` is held by reference, so it must outlive the parse.
  run->callback([options, &action] {
    action = [options] {
      HeadlessRunner runner(*options, std::cout);
      return runner.Run();
    };
  });
}

}  // namespace farmapp
