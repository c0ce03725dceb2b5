#pragma once
// The game's log: three levels, written to the terminal, and a capture that
// tests and the runner read. The game's own log texts are written exactly.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Lines written since the process started, by level.
  static int64_t Count(LogLevel level);
  // Whether lines also go to the terminal (on by default).
  static void SetEcho(bool echo);
  static bool Echo();
  // A listener sees every line (the runner's log file, a window's console).
  static int AddListener(std::function<void(const LogLine&)> listener);
  static void RemoveListener(int id);
};

// Collects every line written while it lives, for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> Texts(LogLevel level) const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  int CountOf(LogLevel level) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace platform
