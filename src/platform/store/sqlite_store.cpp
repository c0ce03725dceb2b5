#include "platform/store/sqlite_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/core/browser_storage.h"
#include "platform/core/file_output.h"
#include "platform/core/log.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// How long a write waits for another process that holds the file.
constexpr int kBusyTimeoutMs = 2000;

// Damaged files are set aside; unusable places and foreign databases are
// left as they are, and the run keeps its progress in memory.
enum class Fault { None, Damaged, Unusable, Foreign };

struct OpenAttempt {
  sqlite3* db = nullptr;
  std::map<std::string, int, std::less<>> values;
  Fault fault = Fault::None;
  std::string reason;
};

bool IsDamageCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The integrity report lists every fault on its own line; the log gets one
// line with the first few.
std::string OneLine(const std::string& report) {
  constexpr size_t kMaxLength = 160;
  std::string line;
  for (char c : report) {
    if (line.size() >= kMaxLength) return line + " ...";
    line += c == '\n' ? ';' : c;
  }
  return line;
}

class Attempt {
 public:
  explicit Attempt(std::string path) : path_(std::move(path)) {}

  OpenAttempt Run() {
    if (!OpenDatabase(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return std::move(out_);
    // The first statement reads the file header: a file that is not a
    // database fails here.
    if (!CheckIntegrity() || !CheckOnlyOurTables() || !CheckTableShape()) return std::move(out_);
    if (!Step("PRAGMA journal_mode=WAL") || !Step("PRAGMA synchronous=FULL")) return std::move(out_);
    if (!Step("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER)")) return std::move(out_);
    LoadValues();
    if (out_.db) sqlite3_db_config(out_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::move(out_);
  }

  // Reads the values of a file this process may not write, changing nothing:
  // first as a shared reader, then (when not even the log beside it can be
  // made) as a file nobody else is writing. The database is closed after.
  OpenAttempt ReadOnly() {
    for (const char* options : {"mode=ro", "mode=ro&immutable=1"}) {
      out_ = OpenAttempt{};
      if (!OpenDatabase("file:" + UriPath(path_) + "?" + options, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI)) continue;
      if (!CheckIntegrity() || !CheckOnlyOurTables() || !CheckTableShape()) {
        if (out_.fault == Fault::Damaged) break;
        continue;
      }
      if (HasPrefsTable()) LoadValues();
      Close();
      if (out_.fault == Fault::None) break;
    }
    return std::move(out_);
  }

 private:
  bool OpenDatabase(const std::string& name, int flags) {
    int rc = sqlite3_open_v2(name.c_str(), &out_.db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      Fail(rc, "open");
      return false;
    }
    sqlite3_extended_result_codes(out_.db, 1);
    sqlite3_busy_timeout(out_.db, kBusyTimeoutMs);
    // Until the file proves to be a store, nothing is written to it: closing
    // must not fold a log into a file that is about to be set aside.
    sqlite3_db_config(out_.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
  }

  // A path in a file: address, with the characters that would end it escaped.
  static std::string UriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
      if (c == '%' || c == '?' || c == '#') {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        out += escaped;
      } else {
        out += c;
      }
    }
    return out;
  }

  // A database made by another program keeps its tables: adding the game's
  // table to it (or setting it aside as damaged) would change a file that is
  // not ours. The game's own table, and SQLite's, are all a store holds.
  bool CheckOnlyOurTables() {
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') AND name != 'prefs' "
        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name";
    int rc = sqlite3_prepare_v2(out_.db, sql, -1, &stmt, nullptr);
    std::string foreign;
    int count = 0;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(stmt);
      if (rc != SQLITE_ROW) break;
      const unsigned char* name = sqlite3_column_text(stmt, 0);
      if (++count <= 3)
        foreign += std::string(foreign.empty() ? "" : ", ") + Quoted(name ? reinterpret_cast<const char*>(name) : "");
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      Fail(rc, "reading the table list");
      return false;
    }
    if (count == 0) return true;
    if (count > 3) foreign += " and " + std::to_string(count - 3) + " more";
    out_.fault = Fault::Foreign;
    out_.reason = "it is another program's database (tables " + foreign + ")";
    Close();
    return false;
  }

  bool HasPrefsTable() {
    sqlite3_stmt* stmt = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(out_.db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", -1, &stmt,
                           nullptr) == SQLITE_OK) {
      found = sqlite3_step(stmt) == SQLITE_ROW;
    }
    sqlite3_finalize(stmt);
    return found;
  }

  void Fail(int rc, const std::string& during) {
    out_.fault = IsDamageCode(rc) ? Fault::Damaged : Fault::Unusable;
    const char* message = out_.db ? sqlite3_errmsg(out_.db) : nullptr;
    if (!message || !*message || std::strcmp(message, "not an error") == 0) message = sqlite3_errstr(rc);
    out_.reason = during + ": " + message + " (code " + std::to_string(rc) + ")";
    Close();
  }

  void FailDamaged(const std::string& reason) {
    out_.fault = Fault::Damaged;
    out_.reason = reason;
    Close();
  }

  void Close() {
    if (out_.db) sqlite3_close_v2(out_.db);
    out_.db = nullptr;
  }

  // Runs one statement to its end; false (and the attempt failed) on error.
  bool Step(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(out_.db, sql, -1, &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
    }
    if (rc == SQLITE_DONE) {
      sqlite3_finalize(stmt);
      return true;
    }
    sqlite3_finalize(stmt);
    Fail(rc, sql);
    return false;
  }

  bool CheckIntegrity() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(out_.db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
      sqlite3_finalize(stmt);
      Fail(rc, "integrity check");
      return false;
    }
    const unsigned char* first = sqlite3_column_text(stmt, 0);
    const std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
    sqlite3_finalize(stmt);
    if (verdict == "ok") return true;
    FailDamaged("integrity check: " + OneLine(verdict));
    return false;
  }

  // A table named prefs without a key and a value column is not a store of
  // this game, whatever else it holds.
  bool CheckTableShape() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(out_.db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr);
    bool any_column = false;
    bool has_key = false;
    bool has_value = false;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(stmt);
      if (rc != SQLITE_ROW) break;
      any_column = true;
      const unsigned char* name = sqlite3_column_text(stmt, 1);
      const std::string column = name ? reinterpret_cast<const char*>(name) : "";
      has_key = has_key || column == "key";
      has_value = has_value || column == "value";
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      Fail(rc, "reading the table list");
      return false;
    }
    if (any_column && !(has_key && has_value)) {
      FailDamaged("its prefs table has no key and value columns");
      return false;
    }
    return true;
  }

  void LoadValues() {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(out_.db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(stmt);
      Fail(rc, "reading values");
      return;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) ReadRow(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
      Fail(rc, "reading values");
      return;
    }
    if (!stray_keys_.empty()) {
      // Written by something else; reading them as truncated numbers would
      // invent progress, so they read as never written.
      Log::Warning("Store " + Quoted(path_) + ": keys that do not hold a 32-bit integer read as absent: " +
                   stray_keys_);
    }
  }

  void ReadRow(sqlite3_stmt* stmt) {
    const unsigned char* key_text = sqlite3_column_text(stmt, 0);
    if (!key_text) return;
    std::string key(reinterpret_cast<const char*>(key_text), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const bool integral = sqlite3_column_type(stmt, 1) == SQLITE_INTEGER;
    const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
    if (!integral || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
      stray_keys_ += (stray_keys_.empty() ? "" : ", ") + Quoted(key);
      return;
    }
    out_.values[std::move(key)] = static_cast<int>(value);
  }

  std::string path_;
  OpenAttempt out_;
  std::string stray_keys_;
};

// Moves a damaged store file to "<path>.damaged-<n>" with the first free n.
// Returns the new path, or empty with `error` set.
std::string SetAside(const std::string& path, std::string& error) {
  for (int n = 1; n < 100000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (fs::exists(target, ec) || fs::exists(target + "-wal", ec)) continue;
    if (!RenameWithoutReplacing(path, target)) {
      if (errno == EEXIST) continue;
      error = std::strerror(errno);
      return {};
    }
    // A write-ahead log left beside the damaged file must not be replayed
    // into the new, empty store: it goes with the file it belongs to.
    if (fs::exists(path + "-wal", ec) && !RenameWithoutReplacing(path + "-wal", target + "-wal")) {
      fs::remove(path + "-wal", ec);
    }
    fs::remove(path + "-shm", ec);  // an index of the log, rebuilt on demand
    return target;
  }
  error = "no free name";
  return {};
}

// Why no store file may be opened at `path` (a folder, a device, a FIFO),
// or empty when it is a regular file or none. SQLite would make its journal
// and log beside whatever is there: /dev/full-journal.
std::string NotAStoreFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  return S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
}

// A store file this run made but could not set up (no room for its first
// page) is no store: it is removed with what SQLite made beside it, rather
// than left as an empty file the next run reads as damaged.
void RemoveMadeFile(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

SqliteStore::SqliteStore(sqlite3* db, std::string path, std::map<std::string, int, std::less<>> values)
    : db_(db), path_(std::move(path)), values_(std::move(values)) {
  if (!db_) return;
  const char* sql =
      "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
    Log::Error("Store " + Quoted(path_) + " cannot be written (" + sqlite3_errmsg(db_) +
               "); values will not outlive this run");
    write_failure_reported_ = true;
    upsert_ = nullptr;
  }
}

SqliteStore::~SqliteStore() {
  if (upsert_) sqlite3_finalize(upsert_);
  if (db_) sqlite3_close_v2(db_);
}

std::shared_ptr<SqliteStore> SqliteStore::OpenInMemory() {
  OpenAttempt attempt = Attempt(std::string(kInMemoryPath)).Run();
  // Without even a database in memory, the copy of the values still serves.
  return std::shared_ptr<SqliteStore>(new SqliteStore(attempt.db, std::string(kInMemoryPath), {}));
}

std::shared_ptr<SqliteStore> SqliteStore::OpenUnwritable(const std::string& path, const std::string& reason) {
  const std::string in_memory_note = "; progress is kept in memory for this run only";
  const bool read_only = access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0;
  // A file this run may read but not write still holds the player's progress.
  OpenAttempt read = Attempt(path).ReadOnly();
  if (read.fault == Fault::None) {
    const std::string why = read_only ? "is read-only" : "cannot be written (" + reason + ")";
    Log::Warning("Store " + Quoted(path) + " " + why + ": its progress is read, and this run's is kept in memory only");
    std::shared_ptr<SqliteStore> store = OpenInMemory();
    store->values_ = std::move(read.values);
    return store;
  }
  if (read.fault == Fault::Foreign) {
    Log::Error("Store " + Quoted(path) + " is refused: " + read.reason + "; the file is left as it is" +
               in_memory_note);
  } else {
    Log::Error("Store " + Quoted(path) + " cannot be opened (" + reason + ")" + in_memory_note);
  }
  return OpenInMemory();
}

std::shared_ptr<SqliteStore> SqliteStore::Open(const std::string& path) {
  if (path == kInMemoryPath) return OpenInMemory();
  const std::string in_memory_note = "; progress is kept in memory for this run only";
  if (const std::string why = NotAStoreFile(path); !why.empty()) {
    Log::Error("Store " + Quoted(path) + " cannot be opened (" + why + ")" + in_memory_note);
    return OpenInMemory();
  }
  const bool existed = Exists(path);
  OpenAttempt first = Attempt(path).Run();
  if (first.fault != Fault::None && !existed) RemoveMadeFile(path);
  if (first.fault == Fault::None) {
    auto store = std::shared_ptr<SqliteStore>(new SqliteStore(first.db, path, std::move(first.values)));
    store->AdoptBrowserValues();
    return store;
  }
  if (first.fault == Fault::Foreign) {
    Log::Error("Store " + Quoted(path) + " is refused: " + first.reason + "; the file is left as it is" +
               in_memory_note);
    return OpenInMemory();
  }
  if (first.fault == Fault::Unusable) return OpenUnwritable(path, first.reason);
  std::string error;
  const std::string aside = SetAside(path, error);
  if (aside.empty()) {
    Log::Error("Store " + Quoted(path) + " is damaged (" + first.reason + ") and could not be set aside (" + error +
               ")" + in_memory_note);
    return OpenInMemory();
  }
  OpenAttempt fresh = Attempt(path).Run();
  std::shared_ptr<SqliteStore> store;
  if (fresh.fault != Fault::None) {
    RemoveMadeFile(path);
    Log::Error("Store " + Quoted(path) + " was damaged (" + first.reason + "); kept it as " + Quoted(aside) +
               ", but no new store could be made there (" + fresh.reason + ")" + in_memory_note);
    store = OpenInMemory();
  } else {
    Log::Error("Store " + Quoted(path) + " was damaged (" + first.reason + "); kept it as " + Quoted(aside) +
               " and started an empty store");
    store = std::shared_ptr<SqliteStore>(new SqliteStore(fresh.db, path, std::move(fresh.values)));
    store->AdoptBrowserValues();
  }
  store->set_aside_path_ = aside;
  return store;
}

bool SqliteStore::keeps_progress() const {
  std::lock_guard lock(mutex_);
  return !in_memory() && !write_failure_reported_;
}

bool SqliteStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

int SqliteStore::GetInt(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

void SqliteStore::SetInt(std::string_view key, int value) {
  std::lock_guard lock(mutex_);
  // The copy is updated first: a later read sees the value even when the
  // file could not take it.
  if (auto it = values_.find(key); it != values_.end()) {
    it->second = value;
  } else {
    values_.emplace(std::string(key), value);
  }
  if (kept_in_browser_) {
    // The browser's record is what outlasts the page, whatever its file did.
    if (upsert_ && !WriteRow(key, value)) ReportWriteFailure("writing " + Quoted(std::string(key)));
    KeepInBrowser(key, value);
    return;
  }
  if (!upsert_) return;
  if (!WriteRow(key, value)) {
    ReportWriteFailure("writing " + Quoted(std::string(key)));
  } else if (batch_depth_ == 0 && !in_memory()) {
    browser_storage::KeepWrites();  // a write outside a batch is committed now
  }
}

bool SqliteStore::WriteRow(std::string_view key, int value) {
  // An empty view may have no data pointer, which SQLite would bind as NULL.
  const char* text = key.data() ? key.data() : "";
  sqlite3_bind_text(upsert_, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, value);
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return rc == SQLITE_DONE;
}

void SqliteStore::KeepInBrowser(std::string_view key, int value) {
  if (batch_depth_ > 0) {
    batch_keys_.emplace_back(key);
  } else {
    browser_storage::KeepValue(path_, key, value);
  }
}

void SqliteStore::AdoptBrowserValues() {
  std::optional<std::map<std::string, int>> kept = browser_storage::KeptValues(path_);
  if (!kept) return;
  std::lock_guard lock(mutex_);
  kept_in_browser_ = true;
  // A value only the file holds (kept before the page kept values key by
  // key) becomes a record; the records win over the file everywhere else.
  for (const auto& [key, value] : values_) {
    if (kept->find(key) == kept->end()) browser_storage::KeepValue(path_, key, value);
  }
  for (const auto& [key, value] : *kept) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) continue;
    values_[key] = value;
    if (upsert_ && !WriteRow(key, value)) ReportWriteFailure("writing " + Quoted(key));
  }
}

void SqliteStore::Flush() {
  std::lock_guard lock(mutex_);
  ++flushes_;
  if (db_ && !in_memory() && batch_depth_ == 0) {
    Exec("PRAGMA wal_checkpoint(PASSIVE)");
    if (!kept_in_browser_) browser_storage::KeepWrites();
  }
}

std::map<std::string, int> SqliteStore::All() const {
  std::lock_guard lock(mutex_);
  return {values_.begin(), values_.end()};
}

int SqliteStore::flushes() const {
  std::lock_guard lock(mutex_);
  return flushes_;
}

bool SqliteStore::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void SqliteStore::ReportWriteFailure(std::string_view what) {
  // One line for the first failure: a full disk would otherwise log every write.
  if (write_failure_reported_) return;
  write_failure_reported_ = true;
  Log::Error("Store " + Quoted(path_) + ": " + std::string(what) + " failed (" + sqlite3_errmsg(db_) +
             "); values written from now on may not outlive this run");
}

SqliteStore::Batch::Batch(SqliteStore& store) : store_(store) {
  std::lock_guard lock(store_.mutex_);
  if (store_.batch_depth_++ == 0 && store_.db_ && !store_.Exec("BEGIN IMMEDIATE")) {
    store_.ReportWriteFailure("starting a batch");
  }
}

SqliteStore::Batch::~Batch() {
  std::lock_guard lock(store_.mutex_);
  if (--store_.batch_depth_ != 0) return;
  if (store_.kept_in_browser_) {
    // Kept once the batch is whole, as the file takes it, each key at its last value.
    std::vector<std::string> keys = std::move(store_.batch_keys_);
    store_.batch_keys_.clear();
    for (const std::string& key : keys) browser_storage::KeepValue(store_.path_, key, store_.values_[key]);
  }
  if (!store_.db_) return;
  if (sqlite3_get_autocommit(store_.db_)) return;  // the batch never started
  if (!store_.Exec("COMMIT")) {
    store_.ReportWriteFailure("committing a batch");
    store_.Exec("ROLLBACK");
    return;
  }
  if (!store_.in_memory() && !store_.kept_in_browser_) browser_storage::KeepWrites();
}

}  // namespace platform
