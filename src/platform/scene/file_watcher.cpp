/*
 * Watches folders through inotify and reports bursts of events as single changes. The constructor
 * sets one watch per distinct folder and notes which file names in it count. ReadEvents then
 * drains the queue into pending_, and Settled moves that set to changed_ once no event has been
 * read for the debounce time. Poll does one such round without blocking; Wait repeats it, sleeping
 * in between.
 */
#include "platform/scene/file_watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/portable.h"

namespace platform {

namespace {

// What a save can look like: written in place (modify, close), written
// elsewhere and renamed over the file (moved to), or removed and made anew.
constexpr uint32_t kSaveEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

// Folders are compared as paths, so "a/../b/x" and "b/x" must come out alike to share a watch. If
// no absolute path can be had, the given one is used.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}

}  // namespace

FileWatcher::FileWatcher(const std::vector<std::filesystem::path>& paths, std::chrono::milliseconds debounce)
    : debounce_(debounce) {
  // Without IN_NONBLOCK the read loop in ReadEvents would hang once the queue is empty, and Poll
  // with it.
  fd_ = portable::StartFileWatchCall(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::string("cannot watch files: ") + std::strerror(errno);
    return;
  }
  for (const std::filesystem::path& given : paths) {
    const std::filesystem::path path = Absolute(given);
    std::error_code ec;
    const bool is_folder = std::filesystem::is_directory(path, ec);
    const std::filesystem::path folder = is_folder ? path : path.parent_path();
    auto same = std::find_if(folders_.begin(), folders_.end(), [&](const Folder& f) { return f.path == folder; });
    if (same == folders_.end()) {
      const int watch = portable::WatchFolderCall(fd_, folder.c_str(), kSaveEvents);
      if (watch < 0) {
        error_ = "cannot watch " + folder.string() + ": " + std::strerror(errno);
        return;
      }
      folders_.push_back(Folder{watch, folder, false, {}});
      same = folders_.end() - 1;
    }
    // A folder given both by itself and through one of its files reports everything, as `whole` is
    // tested before the names.
    if (is_folder) {
      same->whole = true;
    } else {
      same->names.insert(path.filename().string());
    }
  }
}

FileWatcher::~FileWatcher() {
  if (fd_ >= 0) close(fd_);
}

const FileWatcher::Folder* FileWatcher::FolderOf(int watch) const {
  for (const Folder& folder : folders_)
    if (folder.watch == watch) return &folder;
  return nullptr;
}

bool FileWatcher::ReadEvents() {
  bool heard = false;
  alignas(inotify_event) char buffer[16 * 1024];
  while (true) {
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    if (length <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in size: a fixed header, then `len` bytes of name with its null padding.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const Folder* folder = FolderOf(event->wd);
      // An event with no name concerns the folder itself, not a file in it.
      if (!folder || event->len == 0) continue;
      const std::string name(event->name);
      if (!folder->whole && !folder->names.count(name)) continue;
      // Being a set, pending_ folds the many events of one save into one path.
      pending_.insert(folder->path / name);
      heard = true;
    }
  }
  return heard;
}

bool FileWatcher::Settled(Clock::time_point now) {
  // Each new event restarts the wait: with a debounce of 150 ms, events read at 0 and 100 ms
  // settle at 250 ms.
  if (pending_.empty() || !last_event_ || now - *last_event_ < debounce_) return false;
  changed_.assign(pending_.begin(), pending_.end());
  pending_.clear();
  last_event_.reset();
  return true;
}

bool FileWatcher::Poll() {
  if (!ok()) return false;
  if (ReadEvents()) last_event_ = Clock::now();
  return Settled(Clock::now());
}

bool FileWatcher::Wait(std::optional<std::chrono::milliseconds> timeout) {
  if (!ok()) return false;
  const std::optional<Clock::time_point> give_up =
      timeout ? std::optional<Clock::time_point>(Clock::now() + *timeout) : std::nullopt;
  while (true) {
    // Polling comes before the deadline check, so even a timeout of 0 looks once.
    if (Poll()) return true;
    const Clock::time_point now = Clock::now();
    if (give_up && now >= *give_up) return false;
    // Sleep until an event comes, the change in hand settles, or time is up.
    auto wait = std::chrono::milliseconds(-1);
    if (last_event_) wait = std::chrono::duration_cast<std::chrono::milliseconds>(*last_event_ + debounce_ - now);
    if (give_up) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*give_up - now);
      wait = wait.count() < 0 ? left : std::min(wait, left);
    }
    pollfd watched{fd_, POLLIN, 0};
    // A remainder under one millisecond is cut to 0; raising it to 1 lets poll sleep instead of
    // spinning. Its result is not needed, since the loop polls again whatever woke it.
    poll(&watched, 1, static_cast<int>(std::max<int64_t>(wait.count(), wait.count() < 0 ? -1 : 1)));
  }
}

}  // namespace platform
