/*
 * Settles on one path for the run's progress, opens a store there and hands it to the engine.
 * ProvideForRun passes the engine's settings down through OpenForRun to ResolvePath, which falls
 * back to DefaultPath. An empty path coming back up means no place was found, and the run then
 * gets a store in memory.
 */
#include "platform/store/run_store.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/settings/settings.h"
#include "platform/store/sqlite_store.h"

namespace platform::store {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.db";

// An unset or relative variable does not name a folder (relative data
// folders would move with the working directory).
const char* AbsoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  return value && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::string DefaultPath() {
  // With XDG_DATA_HOME=/data this gives /data/farmgame/prefs.db; a relative value such as "data"
  // falls through to HOME.
  if (const char* data = AbsoluteFolder("XDG_DATA_HOME")) return (fs::path(data) / "farmgame" / kFileName).string();
  if (const char* home = AbsoluteFolder("HOME")) {
    return (fs::path(home) / ".local" / "share" / "farmgame" / kFileName).string();
  }
  return {};
}

std::string ResolvePath(std::string_view flag_path, const Settings* settings) {
  if (!flag_path.empty()) return std::string(flag_path);
  if (settings) {
    // An empty setting counts as unset.
    std::string configured = settings->GetString("store.path", "");
    if (!configured.empty()) return configured;
  }
  return DefaultPath();
}

std::shared_ptr<KeyValueStore> OpenForRun(std::string_view flag_path, const Settings* settings) {
  const std::string path = ResolvePath(flag_path, settings);
  if (path.empty()) {
    Log::Error("No store path: neither XDG_DATA_HOME nor HOME is set; progress is kept in memory for this run only");
    return SqliteStore::OpenInMemory();
  }
  if (path != SqliteStore::kInMemoryPath) {
    // A folder that cannot be made shows up as a file that cannot be opened.
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    // A bare name such as "prefs.db" has no parent to create; passing `ec` keeps a failure from
    // throwing.
    if (!folder.empty()) fs::create_directories(folder, ec);
  }
  return SqliteStore::Open(path);
}

KeyValueStore& ProvideForRun(Engine& engine, std::string_view flag_path) {
  std::shared_ptr<KeyValueStore> opened = OpenForRun(flag_path, engine.TryService<Settings>());
  // Taken before the move, after which `opened` may be null.
  KeyValueStore& ref = *opened;
  engine.Provide<KeyValueStore>(std::move(opened));
  return ref;
}

}  // namespace platform::store
