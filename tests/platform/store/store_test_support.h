#pragma once
// Helpers for the store tests: a scratch folder per test, file bytes, and
// raw SQL on a store file to build the odd files the store must survive.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/log.h"

namespace storetest {

namespace fs = std::filesystem;

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "farmgame-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The test executable links only the store library, which links SQLite
// privately; the functions are reached through the copy it already loaded.
template <class F>
F* SqliteFunction(const char* name) {
  void* symbol = dlsym(RTLD_DEFAULT, name);
  if (!symbol) throw std::runtime_error(std::string("SQLite function not loaded: ") + name);
  return reinterpret_cast<F*>(symbol);
}

// Runs SQL on a database file outside the store; returns the first column of
// the last row, if any.
inline std::string RawSql(const std::string& path, const std::string& sql) {
  auto open = SqliteFunction<decltype(sqlite3_open)>("sqlite3_open");
  auto exec = SqliteFunction<decltype(sqlite3_exec)>("sqlite3_exec");
  auto close = SqliteFunction<decltype(sqlite3_close)>("sqlite3_close");
  auto free_text = SqliteFunction<decltype(sqlite3_free)>("sqlite3_free");
  sqlite3* db = nullptr;
  if (open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
  std::string last;
  auto keep = [](void* out, int columns, char** values, char**) {
    if (columns > 0) *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
    return 0;
  };
  char* error = nullptr;
  const int rc = exec(db, sql.c_str(), keep, &last, &error);
  close(db);
  free_text(error);
  if (rc != SQLITE_OK) throw std::runtime_error("SQL failed: " + sql);
  return last;
}

}  // namespace storetest
