/*
 * Only a SqliteStore given a real path can answer true; an empty flag, the in-memory path and
 * other stores give false.
 */
#include "app/session/kept_progress.h"

#include "platform/store/sqlite_store.h"

namespace farmapp {

bool ProgressNotKept(const std::string& store_flag, const platform::KeyValueStore& store) {
  if (store_flag.empty() || store_flag == platform::SqliteStore::kInMemoryPath) return false;
  const auto* file_store = dynamic_cast<const platform::SqliteStore*>(&store);
  return file_store && !file_store->keeps_progress();
}

}  // namespace farmapp
