#include "platform/core/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/core/file_text.h"
#include "platform/core/portable.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// Linux gives up on a chain longer than this (ELOOP); so does the game.
constexpr int kMaxLinkHops = 40;

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }
  // The close's own result: on some file systems the last of the data is
  // only found not to fit there.
  bool Close() {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes, std::string& reason) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = ReasonFromErrno(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A device or FIFO: written as it is, checked to the close.
bool WriteStraight(const std::string& target, std::string_view bytes, std::string& reason) {
  FileHandle file(::open(target.c_str(), O_WRONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  if (!WriteAll(file.fd(), bytes, reason)) return false;
  if (!file.Close()) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  return true;
}

// A name beside `target` that nothing else holds, opened for writing.
int OpenTemporary(const std::string& target, std::string& temporary) {
  static std::atomic<int> serial{0};
  for (int tries = 0; tries < 100; ++tries) {
    temporary = target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    // Made with the umask's permissions, as the file would be if written straight.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The rename is on the disk only once the folder holding it is; a folder
// that cannot be synced (some file systems refuse) leaves it to the system.
void SyncFolderOf(const std::string& file) {
  const fs::path folder = fs::path(file).parent_path();
  const FileHandle handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (handle.fd() >= 0) ::fsync(handle.fd());
}

bool WriteAndRename(const std::string& target, const struct stat* old, std::string_view bytes, std::string& reason) {
  std::string temporary;
  FileHandle file(OpenTemporary(target, temporary));
  if (file.fd() < 0) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  auto fail = [&](int error) {
    file.Close();
    ::unlink(temporary.c_str());
    reason = ReasonFromErrno(error);
    return false;
  };
  // The new file keeps the old one's permissions: a settings file the
  // player made private stays private.
  if (old && ::fchmod(file.fd(), old->st_mode & 07777) != 0) return fail(errno);
  std::string why;
  if (!WriteAll(file.fd(), bytes, why)) {
    file.Close();
    ::unlink(temporary.c_str());
    reason = why;
    return false;
  }
  // Renamed before its data is on the disk, a crash could leave an empty
  // file in the old one's place.
  if (::fsync(file.fd()) != 0 && errno != EINVAL) return fail(errno);
  if (!file.Close()) return fail(errno);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  SyncFolderOf(target);
  return true;
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  fs::path at = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at.string();
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) return at.string();
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at.string();  // the write then fails with the system's own reason
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& reason) {
  if (path.empty()) {
    reason = ReasonFromErrno(ENOENT);
    return false;
  }
  const std::string target = FollowLinks(path);
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      reason = ReasonFromErrno(errno);
      return false;
    }
    return WriteAndRename(target, nullptr, bytes, reason);
  }
  if (S_ISDIR(info.st_mode)) {
    reason = "is a directory";
    return false;
  }
  if (!S_ISREG(info.st_mode)) return WriteStraight(target, bytes, reason);
  return WriteAndRename(target, &info, bytes, reason);
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (portable::RenameNoReplaceCall(from.c_str(), to.c_str())) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename without replacing: a hard link fails on an
  // existing name just the same.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0;
  if (errno == EEXIST) return false;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

std::string CannotBeWritten(std::string_view what, const std::string& path, const std::string& reason) {
  return "cannot write " + (what.empty() ? std::string() : std::string(what) + " ") + path + ": " + reason;
}

}  // namespace platform
