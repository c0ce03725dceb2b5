#pragma once
// `farmgame check`: loads every scene of the build list the way a run would,
// without running any game code, and lists every fault found.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/scene_file_error.h"

namespace farmapp {

struct CheckOptions {
  std::string scenes_dir = "scenes";
  // Where the asset table's clips and models are; every one is opened.
  // Empty: the files are not opened (only the table is read).
  std::string assets_dir;
  bool watch = false;  // check again on every save, printing what changed
  int text_size = 100;  // the player's text size the screens are laid out at, in per cent
  // The language the screens' texts are measured in ("de", "en@pseudo");
  // English when empty. Its catalogue must read.
  std::string language;
};

// Every button and label of the build list's scenes that lies partly outside
// the reference screen, or whose text does not fit its rectangle: one error
// naming the scene file and the object for each. The scenes must load.
// `text_size` is the player's text size in per cent.
std::vector<platform::SceneFileError> CheckScreenLayouts(const std::string& scenes_dir, int text_size = 100);

// Every button of the build list's scenes, and the window's settings gear,
// smaller than a finger needs (platform::kMinTouchSize) on the smallest phone
// held sideways (platform::kPhoneScreen); RunCheck fails on any.
std::vector<platform::SceneFileError> CheckTouchSizes(const std::string& scenes_dir);

// Prints one "file:line:column: ..." line per fault (and one "file: ..."
// line per clip or model file that does not read) to `err`, and the
// levels' report and the summary to `out`. Returns kExitScenesDoNotLoad when
// a scene file (the build list, the asset table, a scene) is missing or does
// not load, as `run` and `play` do; kExitFailure for a fault of a scene that
// loads (its screen layout, an impossible level, a clip or model that does
// not read); kExitBadArguments when the language asked for does not load.
int RunCheck(const CheckOptions& options, std::ostream& out, std::ostream& err);
// Everything to one stream, in order.
inline int RunCheck(const CheckOptions& options, std::ostream& out) { return RunCheck(options, out, out); }

// `check --watch`: the checks again after every save, told as what changed
// since the last time. The first check prints everything; each later one
// prints its new faults ("+ ..."), the faults gone ("- ..."), and the
// summary when it changed, or one line saying nothing changed.
class CheckWatch {
 public:
  explicit CheckWatch(CheckOptions options) : options_(std::move(options)) {}
  // Checks the folder as it is now; returns what to print.
  std::string Recheck();
  int exit_code() const { return exit_code_; }

 private:
  CheckOptions options_;
  bool first_ = true;
  std::vector<std::string> faults_;
  std::vector<std::string> summary_;
  int exit_code_ = 0;
};

// Checks, then checks again whenever a file of the scenes folder is saved,
// until the process is stopped.
int RunCheckWatch(const CheckOptions& options, std::ostream& out);

}  // namespace farmapp
