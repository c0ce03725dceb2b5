// The saved-progress store opened on a file of arbitrary bytes: a damaged
// file is set aside, a foreign one refused, and the game goes on with a
// working store either way.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, removed when the fuzzer exits.
struct Scratch {
  fs::path path;
  Scratch() {
    // A folder in memory where there is one: every store write is synced.
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "farmgame-store-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEcho(false);
  const fs::path& folder = ScratchFolder();
  const std::string path = (folder / "prefs.db").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    auto store = platform::SqliteStore::Open(path);
    store->All();
    store->SetInt("LevelsUnlocked", 7);
    // A value just written reads back, whatever the file was.
    if (store->GetInt("LevelsUnlocked") != 7) std::abort();
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
  return 0;
}
