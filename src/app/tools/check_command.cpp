/*
 * Runs the program's data checks and turns the outcome into printed lines and one exit code. A run
 * goes in stages: the language is loaded, the scene files are checked, and only when these have no
 * errors are the asset files, the screens and the levels looked at, each stage printing its faults
 * and then a summary line starting with "check: ". That prefix is a contract: the watching mode
 * splits a run's text by it, then compares the lines with those of the run before. The command
 * line part only fills in options and hands back an action to be run later.
 */
#include "app/tools/check_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <set>
#include <sstream>

#include "app/cli/cli.h"
#include "app/cli/exit_codes.h"
#include "app/session/data_folders.h"
#include "app/session/language_choice.h"
#include "app/tools/ad_screen_touch.h"
#include "app/tools/arrow_place.h"
#include "app/tools/asset_file_check.h"
#include "app/tools/level_report.h"
#include "app/tools/panel_exits.h"
#include "app/tools/settings_rows.h"
#include "app/tools/written_texts.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/file_watcher.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace farmapp {

// Builds each scene of the build list and gathers the faults of several layout checks in one list.
// It takes no language, so the caller has to load the wanted one first. Opening the library can
// throw SceneLoadFailure, which is not caught here; RunCheck calls this only after the scene files
// came through without errors.
std::vector<platform::SceneFileError> CheckScreenLayouts(const std::string& scenes_dir, int text_size) {
  std::vector<platform::SceneFileError> errors;
  const auto library = platform::SceneLibrary::Open(scenes_dir);
  for (const std::string& scene : library->build_list()) {
    // A new engine for each scene, so the objects of one scene are never measured together with
    // those of the next.
    platform::Engine scratch;
    scratch.BeginBatch();  // built, never awoken: the layout is the scene file's
    library->Build(scratch, scene);
    // The size comes in per cent and the checks want a factor: 150 becomes 1.5. The division is
    // done in float, as whole numbers would turn 150 / 100 into 1.
    std::vector<platform::LayoutFault> faults = platform::CheckLayout(scratch, static_cast<float>(text_size) / 100.0f);
    for (platform::LayoutFault& fault : CheckWrittenTexts(scratch, static_cast<float>(text_size) / 100.0f)) {
      faults.push_back(std::move(fault));
    }
    for (platform::LayoutFault& fault : CheckGuideArrowClear(scratch)) faults.push_back(std::move(fault));
    for (platform::LayoutFault& fault : CheckSettingsGearClear(scratch)) faults.push_back(std::move(fault));
    for (const platform::LayoutFault& fault : faults) {
      // A layout fault knows only its object's path and what is wrong; the scene's file name is
      // added here so that the printed line says where to look.
      platform::SceneFileError error;
      error.file = library->SceneFileName(scene);
      error.subject_kind = "object";
      error.subject = fault.path;
      error.message = fault.what;
      errors.push_back(std::move(error));
    }
  }
  // The window's settings screen, with the bindings a new player has.
  for (const platform::LayoutFault& fault : CheckSettingsRows(platform::Bindings())) {
    // These rows belong to no scene file, so a fixed name stands where the file name would be.
    // They are checked once for the whole run, after the loop.
    platform::SceneFileError error;
    error.file = "settings screen";
    error.subject_kind = "row";
    error.subject = fault.path;
    error.message = fault.what;
    errors.push_back(std::move(error));
  }
  return errors;
}

// Gathers touch targets that are too small, from the scenes and from the two sets of controls that
// no scene file holds. The call inside the loop needs its platform:: prefix: it is the engine's
// check of one built scene, not this function again.
std::vector<platform::SceneFileError> CheckTouchSizes(const std::string& scenes_dir) {
  std::vector<platform::SceneFileError> small;
  const auto library = platform::SceneLibrary::Open(scenes_dir);
  for (const std::string& scene : library->build_list()) {
    platform::Engine scratch;
    scratch.BeginBatch();
    library->Build(scratch, scene);
    for (const platform::LayoutFault& fault : platform::CheckTouchSizes(scratch)) {
      platform::SceneFileError error;
      error.file = library->SceneFileName(scene);
      error.subject_kind = "object";
      error.subject = fault.path;
      error.message = fault.what;
      small.push_back(std::move(error));
    }
  }
  // The window's own settings gear, drawn over the menu and the pause panel.
  if (std::string fault = platform::TouchSizeFault(glm::vec2(kSettingsGearRect.z, kSettingsGearRect.w));
      !fault.empty()) {
    // An empty string from TouchSizeFault means the size will do, so an error is made only when
    // there is text to move into it. The rect's z and w are passed as width and height.
    platform::SceneFileError error;
    error.file = "settings screen";
    error.subject_kind = "control";
    error.subject = "gear";
    error.message = std::move(fault);
    small.push_back(std::move(error));
  }
  // The ad screen's controls, over every scene when an ad or the consent form is up.
  for (platform::LayoutFault& fault : CheckAdScreenTouchSizes()) {
    platform::SceneFileError error;
    error.file = "ad screen";
    error.subject_kind = "control";
    error.subject = std::move(fault.path);
    error.message = std::move(fault.what);
    small.push_back(std::move(error));
  }
  return small;
}

namespace {

// Opens every clip and model the asset table names; lists the ones that do
// not read on `err` and a summary on `out`. kExitFailure when any does not.
int CheckAssetFilesOf(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  // Without an assets folder there is nothing to open, so the step passes and prints no summary
  // line.
  if (options.assets_dir.empty()) return kExitOk;
  std::shared_ptr<const platform::SceneLibrary> library;
  try {
    library = platform::SceneLibrary::Open(options.scenes_dir);
  } catch (const platform::SceneLoadFailure&) {
    return kExitOk;  // the table's own faults are listed with the scenes'
  }
  const AssetFileReport files = CheckAssetFiles(library->assets(), options.assets_dir);
  for (const AssetFileFault& fault : files.faults) err << fault.ToString() << "\n";
  if (files.faults.empty()) {
    out << "check: " << files.files << " clips and models of " << options.assets_dir << " read\n";
    return kExitOk;
  }
  out << "check: " << files.faults.size() << " of " << files.files << " clips and models do not read\n";
  return kExitFailure;
}

}  // namespace

namespace {

// The screens' faults of loaded scenes, each told with a summary line: the
// layout at the text size and language asked for, panels a pointer cannot
// leave, buttons a finger misses on a phone. True when there are none.
bool CheckScreens(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  // All three lists are gathered and printed before the result is worked out, so a fault of one
  // kind does not hide those of another.
  const std::vector<platform::SceneFileError> layout = CheckScreenLayouts(options.scenes_dir, options.text_size);
  for (const platform::SceneFileError& error : layout) err << error.ToString() << "\n";
  if (!layout.empty()) {
    // With one fault at text size 150 and the language de, the line starts "check: 1 screen layout
    // error" and ends "screen at text size 150 % in de". The default size and an empty language
    // are left out.
    out << "check: " << layout.size() << (layout.size() == 1 ? " screen layout error" : " screen layout errors")
        << " on the " << platform::UIRect::kReferenceScreen.x << " x " << platform::UIRect::kReferenceScreen.y
        << " screen" << (options.text_size != 100 ? " at text size " + std::to_string(options.text_size) + " %" : "")
        << (options.language.empty() ? "" : " in " + options.language) << "\n";
  }
  const std::vector<platform::SceneFileError> stuck = CheckPanelExits(options.scenes_dir);
  for (const platform::SceneFileError& error : stuck) out << error.ToString() << "\n";
  if (!stuck.empty()) {
    out << "check: " << stuck.size() << (stuck.size() == 1 ? " panel" : " panels")
        << " a mouse or a finger cannot go back from\n";
  }
  // The page plays on phones: a button a finger misses is a fault there.
  const std::vector<platform::SceneFileError> small = CheckTouchSizes(options.scenes_dir);
  for (const platform::SceneFileError& error : small) err << error.ToString() << "\n";
  if (!small.empty()) {
    out << "check: " << small.size() << (small.size() == 1 ? " button" : " buttons") << " under "
        << platform::kMinTouchSize << " x " << platform::kMinTouchSize << " pixels on a " << platform::kPhoneScreen.x
        << " x " << platform::kPhoneScreen.y << " phone screen\n";
  }
  return layout.empty() && stuck.empty() && small.empty();
}

// Every level's report and its summary line; the code the screens' and
// files' checks gave unless a level is impossible or faulty.
int CheckLevels(const CheckOptions& options, int code_so_far, std::ostream& out) {
  const LevelReport levels = BuildLevelReport(options.scenes_dir);
  // With no levels, no scene error and no button faults there is nothing to report: no summary
  // line is printed and the earlier code stands.
  if (levels.levels.empty() && levels.scene_error.empty() && levels.button_faults.empty()) return code_so_far;
  const int impossible = PrintLevelReport(levels, out);
  out << "check: " << levels.levels.size() << " levels, " << impossible << " impossible";
  if (const int faulty = levels.LevelsWithFaults(); faulty > 0) out << ", " << faulty << " with faults";
  if (const size_t buttons = levels.button_faults.size(); buttons > 0) {
    out << "; " << buttons << (buttons == 1 ? " faulty level button" : " faulty level buttons");
  }
  out << "\n";
  // The levels can only make the result worse: a clean report hands on the code it was given, so
  // an earlier failure is never turned into a pass.
  return levels.Clean() ? code_so_far : kExitFailure;
}

// Scenes that do not load: their files are still checked, and the scenes'
// code is the one given.
int ReportScenesThatDoNotLoad(const CheckOptions& options, const platform::SceneCheckReport& report,
                              const std::string& scene_count, std::ostream& out, std::ostream& err) {
  // Called for the lines it prints; its code is dropped, because scenes that do not load decide
  // the exit code.
  CheckAssetFilesOf(options, out, err);
  const size_t errors = report.errors.size();
  out << "check: " << errors << (errors == 1 ? " error" : " errors");
  // Errors without a failed scene lie outside the scenes themselves, so there are no names to
  // list.
  if (report.failed_scenes.empty()) {
    out << " in the build list or the asset table\n";
  } else {
    out << "; of " << scene_count << ", these do not load:";
    for (const std::string& scene : report.failed_scenes) out << " " << scene;
    out << "\n";
  }
  return kExitScenesDoNotLoad;
}

}  // namespace

// The codes have an order: a language that does not load ends the run at once with
// kExitBadArguments, scenes with errors give kExitScenesDoNotLoad, and a fault in any later stage
// gives kExitFailure. The language is loaded first because the screens' texts are measured in it.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  // A language that does not load would pass as English: that is no check of it.
  if (!options.language.empty()) {
    if (const std::string warning = platform::LoadLanguage(LocaleFolder(options.scenes_dir), options.language);
        !warning.empty()) {
      err << "check: " << warning << "\n";
      return kExitBadArguments;
    }
  }
  const platform::SceneCheckReport report = platform::CheckSceneFiles(options.scenes_dir);
  for (const platform::SceneFileError& error : report.errors) err << error.ToString() << "\n";
  const size_t scenes = report.scenes.size();
  const std::string scene_count = std::to_string(scenes) + (scenes == 1 ? " scene" : " scenes");
  // The later stages open the library and build its scenes, so they are not tried on files already
  // known to have errors.
  if (!report.errors.empty()) return ReportScenesThatDoNotLoad(options, report, scene_count, out, err);
  out << "check: " << scene_count << " of " << options.scenes_dir << " load\n";
  // Kept in a variable rather than returned at once, so that the screens and levels are still
  // checked when an asset file does not read.
  const int asset_files_code = CheckAssetFilesOf(options, out, err);
  const bool screens_clean = CheckScreens(options, out, err);
  return CheckLevels(options, screens_clean && asset_files_code == kExitOk ? kExitOk : kExitFailure, out);
}

namespace {

// The summary lines begin with the command's name; every other line is a
// fault or a level's report.
bool IsSummary(const std::string& line) { return line.rfind("check: ", 0) == 0; }

// Splits at line ends and drops them; a text that ends in a newline gives no empty line at the
// end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of `now` not in `before`, in the order `now` has them.
std::vector<std::string> Missing(const std::vector<std::string>& now, const std::vector<std::string>& before) {
  // A multiset, so repeated lines are counted: if `before` has a line once and `now` has it twice,
  // one copy is used up by the erase below and the other is reported as added.
  std::multiset<std::string> old(before.begin(), before.end());
  std::vector<std::string> added;
  for (const std::string& line : now) {
    if (auto it = old.find(line); it != old.end()) {
      old.erase(it);
    } else {
      added.push_back(line);
    }
  }
  return added;
}

}  // namespace

// Runs the whole check again and returns what differs from the run before. The first call returns
// the full text, since there is nothing to compare with.
std::string CheckWatch::Recheck() {
  std::ostringstream report;
  exit_code_ = RunCheck(options_, report);
  std::vector<std::string> faults, summary;
  // The summary lines are kept apart because their counts change with nearly every fault; compared
  // as a block, they do not show up among the + and - lines.
  for (std::string& line : Lines(report.str())) (IsSummary(line) ? summary : faults).push_back(std::move(line));
  std::string out;
  if (first_) {
    out = report.str();
  } else {
    // The same function gives both directions by swapping its arguments. A level line whose text
    // changed therefore shows twice, as + with the new text and as - with the old.
    for (const std::string& line : Missing(faults, faults_)) out += "+ " + line + "\n";
    for (const std::string& line : Missing(faults_, faults)) out += "- " + line + "\n";
    if (summary != summary_)
      for (const std::string& line : summary) out += line + "\n";
    if (out.empty()) out = "check: nothing changed\n";
  }
  first_ = false;
  // Stored only after the comparisons above, which need the previous run's lines; the moves leave
  // the local lists spent.
  faults_ = std::move(faults);
  summary_ = std::move(summary);
  return out;
}

// Only the scenes folder is watched: a changed clip or model is noticed at the next saved scene
// file. When the folder cannot be watched, it ends before any check is run.
int RunCheckWatch(const CheckOptions& options, std::ostream& out) {
  platform::FileWatcher watcher({options.scenes_dir});
  if (!watcher.ok()) {
    std::cerr << "check: " << watcher.error() << "\n";
    return kExitFailure;
  }
  CheckWatch checks(options);
  // Flushed because the loop then waits, perhaps for long, and the text would otherwise sit in the
  // buffer when the output goes to a pipe.
  out << checks.Recheck() << "check: watching " << options.scenes_dir << " (Ctrl+C ends)\n" << std::flush;
  while (watcher.Wait(std::nullopt)) {
    std::string saved;
    // One wake-up may bring several files; they are joined as "a, b" and answered with a single
    // check.
    for (const auto& path : watcher.changed()) saved += (saved.empty() ? "" : ", ") + path.filename().string();
    out << "check: " << saved << " saved\n" << checks.Recheck() << std::flush;
  }
  // The code of the latest check, so faults that were mended while watching do not count.
  return checks.exit_code();
}

void AddCheckCommand(CLI::App& app, CommandAction& action) {
  // Shared, because the parser writes into these fields after this function has returned; the
  // callback's copies of the pointers keep them alive until then.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand("check", "Load every scene of the build list and list every error");
  auto data = std::make_shared<DataOptions>();
  AddDataOptions(*check, *data);
  check->add_flag("--watch", options->watch,
                  "Check again whenever a file of the scenes folder is saved, printing only what changed");
  check
      ->add_option("--text-size", options->text_size,
                   "Lay the screens out at the player's text size, in per cent (100, 150 or 200; default 100)")
      ->check(CLI::IsMember({100, 150, 200}));
  check
      ->add_option("--language", options->language,
                   "Measure the screens' texts in this language (de, es, en@pseudo; default English)")
      ->type_name("LANGUAGE");
  // Parsing only stores the action, and the caller runs it afterwards. `action` is held by
  // reference, so it must outlive the parse, while the inner function owns its options by pointer.
  check->callback([options, data, &action] {
    action = [options, data] {
      // Fills in the scenes and assets folders that the checks read from the options, so it has to
      // come before either way of running.
      if (!FindProgramDataFolders(data->scenes, data->assets, options->scenes_dir, options->assets_dir, std::cerr)) {
        return kExitScenesDoNotLoad;
      }
      return options->watch ? RunCheckWatch(*options, std::cout) : RunCheck(*options, std::cout, std::cerr);
    };
  });
}

}  // namespace farmapp
