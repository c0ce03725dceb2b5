/*
 * Keeps one log file per run by copying each platform log line into it through a listener.
 * Creating a RunLogFile makes the folder, opens the file, prunes old logs and only then starts
 * listening; destroying it stops the listening. Filesystem trouble while opening leaves an object
 * with no file, an empty path and no listener.
 */
#include "app/cli/run_log.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <vector>

#include "farm_version.h"
#include "platform/core/log.h"

namespace farmapp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "farmgame-";
constexpr const char* kSuffix = ".log";

// A relative value counts as unset, so the log folder never depends on the current directory.
const char* AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

bool IsRunLog(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

// UTC time first, so the names sort by age; the process id keeps two runs
// started in the same second apart.
std::string NewLogName() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return std::string(kPrefix) + stamp + "-" + std::to_string(getpid()) + kSuffix;
}

const char* LevelName(platform::LogLevel level) {
  switch (level) {
    case platform::LogLevel::Info: return "info";
    case platform::LogLevel::Warning: return "warning";
    case platform::LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

fs::path RunLogFolder() {
  if (const char* state = AbsoluteEnv("XDG_STATE_HOME")) return fs::path(state) / "farmgame";
  if (const char* home = AbsoluteEnv("HOME")) return fs::path(home) / ".local" / "state" / "farmgame";
  return {};
}

void PruneRunLogs(const fs::path& folder, int kept) {
  std::error_code error;
  std::vector<fs::path> logs;
  // A folder that cannot be opened gives an empty iteration, so nothing is removed.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    // Only regular files with both the prefix and the suffix are candidates; anything else in the
    // folder is left alone.
    if (entry.is_regular_file(error) && IsRunLog(entry.path())) logs.push_back(entry.path());
  }
  if (static_cast<int>(logs.size()) <= kept) return;
  std::sort(logs.begin(), logs.end());
  // With 7 logs and kept at 5, i + 5 < 7 holds for i = 0 and 1, so the two first in name order go.
  // A file that cannot be removed is skipped over.
  for (std::size_t i = 0; i + kept < logs.size(); ++i) fs::remove(logs[i], error);
}

RunLogFile::RunLogFile(const fs::path& folder, const std::string& command_line) {
  if (folder.empty()) return;
  std::error_code error;
  fs::create_directories(folder, error);
  path_ = folder / NewLogName();
  file_.open(path_);
  if (!file_) {
    path_.clear();
    return;
  }
  // Pruning comes after the new file is opened, so that file counts towards kKept: five older logs
  // plus this one lose the oldest.
  PruneRunLogs(folder, kKept);
  file_ << "farmgame " << FARM_VERSION_STRING << ": " << command_line << "\n";
  // The listener holds this object's address, so the object must stay in place until the
  // destructor removes it.
  listener_ = platform::Log::AddListener([this](const platform::LogLine& line) {
    file_ << '[' << LevelName(line.level) << "] " << line.text << '\n';
    // A warning or an error is what a player sends: it is on disk at once.
    if (line.level != platform::LogLevel::Info) file_.flush();
  });
}

RunLogFile::~RunLogFile() {
  // This runs before the members are destroyed, so no line is sent to a closed stream. Zero means
  // the constructor gave up before listening.
  if (listener_ != 0) platform::Log::RemoveListener(listener_);
}

}  // namespace farmapp
