#pragma once
// The persistent integer key-value store the game keeps its progress in.
// Keys are case-sensitive; values are 32-bit signed integers; a key that was
// never written reads 0.
//
// Stores may be called from an ad network's callback thread as well as the
// main thread, so every implementation here is safe to share between threads.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

class Engine;

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // An in-memory store, used when a run provides no file store.
  static std::shared_ptr<KeyValueStore> CreateDefault(Engine&);

  virtual bool HasKey(std::string_view key) const = 0;
  virtual int GetInt(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  // Makes every written value durable.
  virtual void Flush() = 0;
  // Every key and value, for summaries and tests.
  virtual std::map<std::string, int> All() const = 0;
};

// Lives only as long as the process; tests and headless runs without a file.
class MemoryStore : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
  }
  int GetInt(std::string_view key) const override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
  }
  void SetInt(std::string_view key, int value) override {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) {
      it->second = value;
    } else {
      values_.emplace(std::string(key), value);
    }
  }
  void Flush() override {
    std::lock_guard lock(mutex_);
    ++flushes_;
  }
  std::map<std::string, int> All() const override {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
  }
  int flushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int, std::less<>> values_;
  int flushes_ = 0;
};

// The current engine's store, for game code.
namespace store {
KeyValueStore& Current();
inline bool HasKey(std::string_view key) { return Current().HasKey(key); }
inline int GetInt(std::string_view key) { return Current().GetInt(key); }
inline void SetInt(std::string_view key, int value) { Current().SetInt(key, value); }
inline void Flush() { Current().Flush(); }
}  // namespace store

}  // namespace platform
