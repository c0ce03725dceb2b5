#pragma once
// Choosing and opening the file store for a run of the game.
//
// The path comes from, in order: the run's --store flag, the setting
// "store.path", the user's data folder ($XDG_DATA_HOME/farmgame/prefs.db,
// else ~/.local/share/farmgame/prefs.db). ":memory:" asks for a store that
// lives only as long as the run.

#include <memory>
#include <string>
#include <string_view>

#include "platform/store/key_value_store.h"

namespace platform {

class Engine;
class Settings;

namespace store {

// The data-folder path, or empty when neither XDG_DATA_HOME nor HOME names a folder.
std::string DefaultPath();
// The path a run uses; `settings` may be null.
std::string ResolvePath(std::string_view flag_path, const Settings* settings);
// Opens the run's store, creating the folders above the file. Never fails:
// see SqliteStore::Open for damaged and unusable files.
std::shared_ptr<KeyValueStore> OpenForRun(std::string_view flag_path, const Settings* settings);
// Opens the run's store with the engine's settings and makes it the engine's store.
KeyValueStore& ProvideForRun(Engine& engine, std::string_view flag_path);

}  // namespace store
}  // namespace platform
