/*
 * Counts each log line by level, then prints it to stderr through spdlog if echo is on, then hands
 * it to the registered listeners. One process-wide state, made on first use, holds all of this,
 * and its mutex guards the echo flag and the listener table. LogCapture is itself such a listener,
 * registered for as long as the object lives.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct LogState {
  std::mutex mutex;
  std::map<int, std::function<void(const LogLine&)>> listeners;
  int next_id = 1;
  bool echo = true;
  // Indexed by the LogLevel value. Atomic, because Write adds to them and Count reads them without
  // the mutex.
  std::atomic<int64_t> counts[3] = {0, 0, 0};
  std::shared_ptr<spdlog::logger> terminal;

  LogState() {
    terminal = std::make_shared<spdlog::logger>("farmgame", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    terminal->set_pattern("[%l] %v");
    terminal->set_level(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.counts[static_cast<int>(level)]++;
  LogLine line{level, std::string(text)};
  std::lock_guard lock(s.mutex);
  if (s.echo) {
    // The text goes in as an argument, not as the format, so braces in it are printed as they are.
    switch (level) {
      case LogLevel::Info: s.terminal->info("{}", line.text); break;
      case LogLevel::Warning: s.terminal->warn("{}", line.text); break;
      case LogLevel::Error: s.terminal->error("{}", line.text); break;
    }
  }
  // Called in the order they were added, with the mutex still held, so a listener must not log, or
  // add or remove listeners, itself.
  for (auto& [id, listener] : s.listeners) listener(line);
}

int64_t Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)].load(); }

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

bool Log::Echo() {
  std::lock_guard lock(State().mutex);
  return State().echo;
}

int Log::AddListener(std::function<void(const LogLine&)> listener) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.next_id++;
  s.listeners[id] = std::move(listener);
  return id;
}

void Log::RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  State().listeners.erase(id);
}

LogCapture::LogCapture() {
  id_ = Log::AddListener([this](const LogLine& line) { lines_.push_back(line); });
}

// Removal takes the mutex Write holds, so no line is still being added to lines_ once it returns.
LogCapture::~LogCapture() { Log::RemoveListener(id_); }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_) {
    if (l.level == level) out.push_back(l.text);
  }
  return out;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

// Matches within a single line, case included.
bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_) {
    if (l.text.find(text) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::CountOf(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_) n += l.level == level ? 1 : 0;
  return n;
}

}  // namespace platform
