#pragma once
// Every run keeps its log in a file of its own, so a game started from the
// desktop menu (no terminal) still leaves what it said somewhere to read:
// $XDG_STATE_HOME/farmgame/farmgame-<time>-<pid>.log, else
// ~/.local/state/farmgame/. The newest few are kept; older ones go when a
// new run starts. The terminal's log is unchanged by it.

#include <filesystem>
#include <fstream>
#include <string>

namespace farmapp {

// The folder the run logs go to, or empty when neither XDG_STATE_HOME (an
// absolute path) nor HOME names one.
std::filesystem::path RunLogFolder();

class RunLogFile {
 public:
  static constexpr int kKept = 5;

  // Opens a new log in `folder` (made when missing), headed by `command_line`,
  // and removes the oldest logs there beyond kKept. A folder that cannot be
  // written leaves the run without a log file: the run itself goes on.
  RunLogFile(const std::filesystem::path& folder, const std::string& command_line);
  ~RunLogFile();
  RunLogFile(const RunLogFile&) = delete;
  RunLogFile& operator=(const RunLogFile&) = delete;

  bool open() const { return file_.is_open(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ofstream file_;
  int listener_ = 0;
};

// Removes the oldest of the run logs in `folder` (by name, which starts with
// the time they were made) so that at most `kept` remain.
void PruneRunLogs(const std::filesystem::path& folder, int kept);

}  // namespace farmapp
