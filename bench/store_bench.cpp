// The file store's cost: a durable write (its own synced transaction), the
// same writes committed together, and a read. The game writes a handful of
// keys per level; imports and tests write many.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWrites = 1000;

// Owns a database in a temporary folder of its own, so runs start with an empty store and leave no
// files behind.
class ScratchStore {
 public:
  ScratchStore() {
    // mkdtemp overwrites the six X's in place, which is why it gets the string's own writable
    // buffer.
    std::string pattern = (fs::temp_directory_path() / "farmgame-store-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) folder_ = pattern;
    store_ = platform::SqliteStore::Open((folder_ / "prefs.db").string());
  }
  ~ScratchStore() {
    // The store is released before its folder is deleted; left to member destruction, it would go
    // only after this body had run. The error_code overload keeps a failed removal from throwing
    // out of the destructor.
    store_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  platform::SqliteStore& store() { return *store_; }

 private:
  fs::path folder_;
  std::shared_ptr<platform::SqliteStore> store_;
};

// Built before the timed loops, so making the strings is not counted as write cost.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kWrites; ++i) keys.push_back("key" + std::to_string(i));
  return keys;
}

void BM_StoreWritesOneByOne(benchmark::State& state) {
  ScratchStore scratch;
  const auto keys = Keys();
  int round = 0;
  for (auto _ : state) {
    // Adding round changes each value on each pass: key5 gets 5, then 6, then 7. No write repeats
    // what the key already holds.
    for (int i = 0; i < kWrites; ++i) scratch.store().SetInt(keys[static_cast<size_t>(i)], round + i);
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
// Real time matters here because waiting for the disk to sync uses hardly any CPU time.
BENCHMARK(BM_StoreWritesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreWritesInOneTransaction(benchmark::State& state) {
  ScratchStore scratch;
  const auto keys = Keys();
  int round = 0;
  for (auto _ : state) {
    // The batch lives for one iteration, so what its destructor does at the closing brace is timed
    // along with the 1,000 writes.
    platform::SqliteStore::Batch batch(scratch.store());
    for (int i = 0; i < kWrites; ++i) scratch.store().SetInt(keys[static_cast<size_t>(i)], round + i);
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_StoreWritesInOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreRead(benchmark::State& state) {
  ScratchStore scratch;
  // Written once beforehand so the timed reads find a stored value.
  scratch.store().SetInt("LevelsUnlocked", 4);
  for (auto _ : state) benchmark::DoNotOptimize(scratch.store().GetInt("LevelsUnlocked"));
}
BENCHMARK(BM_StoreRead);

void BM_StoreOpenWithTheGamesKeys(benchmark::State& state) {
  ScratchStore scratch;
  const std::string path = scratch.store().path();
  for (const char* key : {"LevelsUnlocked", "LevelsUnlocked1", "isnext", "isnext1", "isnext2", "Levels_no", "CO"}) {
    scratch.store().SetInt(key, 1);
  }
  // The returned pointer is a temporary, so letting go of the opened store is timed as well. The
  // scratch store stays open on the same path throughout.
  for (auto _ : state) benchmark::DoNotOptimize(platform::SqliteStore::Open(path));
}
BENCHMARK(BM_StoreOpenWithTheGamesKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
