/*
 * Checks the scene files first, and builds the level report only when they gave no errors. Either
 * way the faults are printed before a summary line, and the exit code tells whether there were
 * any. The command's registration only stores an action during parsing; the folder lookup and the
 * check happen when the caller runs it.
 */
#include "app/check_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/cli.h"
#include "app/data_folders.h"
#include "app/exit_codes.h"
#include "app/level_report.h"
#include "platform/scene/scene_files.h"

namespace farmapp {

int RunCheck(const CheckOptions& options, std::ostream& out) {
  const platform::SceneCheckReport report = platform::CheckSceneFiles(options.scenes_dir);
  for (const platform::SceneFileError& error : report.errors) out << error.ToString() << "\n";
  const size_t scenes = report.scenes.size();
  const std::string scene_count = std::to_string(scenes) + (scenes == 1 ? " scene" : " scenes");
  if (report.errors.empty()) {
    out << "check: " << scene_count << " of " << options.scenes_dir << " load\n";
    const LevelReport levels = BuildLevelReport(options.scenes_dir);
    // With no levels and no faults to tell of, the line above is the whole output.
    if (levels.levels.empty() && levels.scene_error.empty() && levels.button_faults.empty()) return kExitOk;
    const int impossible = PrintLevelReport(levels, out);
    out << "check: " << levels.levels.size() << " levels, " << impossible << " impossible";
    if (const int faulty = levels.LevelsWithFaults(); faulty > 0) out << ", " << faulty << " with faults";
    if (const size_t buttons = levels.button_faults.size(); buttons > 0) {
      out << "; " << buttons << (buttons == 1 ? " faulty level button" : " faulty level buttons");
    }
    out << "\n";
    return levels.Clean() ? kExitOk : kExitFailure;
  }
  const size_t errors = report.errors.size();
  out << "check: " << errors << (errors == 1 ? " error" : " errors");
  // Errors that stopped no scene from loading are put down to the build list or the asset table.
  if (report.failed_scenes.empty()) {
    out << " in the build list or the asset table\n";
  } else {
    out << "; of " << scene_count << ", these do not load:";
    for (const std::string& scene : report.failed_scenes) out << " " << scene;
    out << "\n";
  }
  return kExitFailure;
}

void AddCheckCommand(CLI::App& app, CommandAction& action) {
  // Shared because the stored lambdas outlive this function: the parser fills data later, and the
  // action reads it later still.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand("check", "Load every scene of the build list and list every error");
  auto data = std::make_shared<DataOptions>();
  AddDataOptions(*check, *data, false);
  // The action is captured by reference, so the caller's variable must still exist when parsing
  // runs this callback.
  check->callback([options, data, &action] {
    action = [options, data] {
      std::string assets_dir;  // the check reads the asset table, not the files it names
      if (!FindProgramDataFolders(data->scenes, "", options->scenes_dir, assets_dir, std::cerr)) {
        return kExitScenesDoNotLoad;
      }
      return RunCheck(*options, std::cout);
    };
  });
}

}  // namespace farmapp
