#pragma once
// The file store: one SQLite database in WAL mode holding one table,
// prefs(key TEXT PRIMARY KEY, value INTEGER). Every write is its own
// transaction, synced before SetInt returns, so a value survives the process
// being killed right after it was written.
//
// Reads come from a copy of the table kept in memory (the game reads its keys
// on many frames; the file is only read once, at open). Another process that
// writes the same file while this one runs is not seen until the next open.
//
// In a page the file lives only as long as the page: the browser keeps the
// values instead, one record a key (platform/core/browser_storage.h). At
// open those records are the newest word on the keys they hold, and every
// value written from then on is kept as its own record.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore : public KeyValueStore {
 public:
  // The path that opens a database living only in memory.
  static constexpr std::string_view kInMemoryPath = ":memory:";

  // Opens or creates the store at `path`. Never fails and never throws:
  //  - a file that is not a database, or is damaged, is renamed to
  //    "<path>.damaged-<n>" (the first free n; nothing is overwritten), one
  //    error line is logged and an empty store is created at `path`;
  //  - a file this process may read but not write (read-only, or in a folder
  //    where its log cannot be made) is read, one warning is logged, and the
  //    returned store holds its values in memory for this run;
  //  - a database that holds tables other than the game's is refused: one
  //    error line, the file untouched, a store in memory for this run;
  //  - when no file store can be had there at all (a folder, locked by
  //    another process, no room), one error line is logged and the returned
  //    store lives in memory for this run.
  static std::shared_ptr<SqliteStore> Open(const std::string& path);
  static std::shared_ptr<SqliteStore> OpenInMemory();

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(std::string_view key) const override;
  int GetInt(std::string_view key) const override;
  void SetInt(std::string_view key, int value) override;
  // Writes are already durable; this also moves the write-ahead log into
  // the database file, so the file alone holds every value.
  void Flush() override;
  std::map<std::string, int> All() const override;

  // Where the values live: the file's path, or ":memory:".
  const std::string& path() const { return path_; }
  bool in_memory() const { return path_ == kInMemoryPath; }
  // Whether every value written so far is in the file: false for a store in
  // memory and once a write to the file has failed.
  bool keeps_progress() const;
  // Where a damaged file found at open was kept, or empty.
  const std::string& set_aside_path() const { return set_aside_path_; }
  int flushes() const;

  // Writes made while a Batch lives are committed together when it ends:
  // one sync for many values (imports, benchmarks). A write inside a batch
  // is durable only once the batch ends. Batches nest; the outermost commits.
  class Batch {
   public:
    explicit Batch(SqliteStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    SqliteStore& store_;
  };

 private:
  SqliteStore(sqlite3* db, std::string path, std::map<std::string, int, std::less<>> values);
  static std::shared_ptr<SqliteStore> OpenUnwritable(const std::string& path, const std::string& reason);
  bool Exec(const char* sql);
  bool WriteRow(std::string_view key, int value);
  void AdoptBrowserValues();
  void KeepInBrowser(std::string_view key, int value);
  void ReportWriteFailure(std::string_view what);

  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
  std::string set_aside_path_;
  std::map<std::string, int, std::less<>> values_;
  int flushes_ = 0;
  int batch_depth_ = 0;
  bool write_failure_reported_ = false;
  // Set when the page keeps this store's values key by key; the keys a
  // batch wrote are kept when it commits.
  bool kept_in_browser_ = false;
  std::vector<std::string> batch_keys_;
};

}  // namespace platform
