#include "platform/core/file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string SizeText(uint64_t bytes) {
  if (bytes % kMegabyte == 0) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(bytes) + " bytes";
}

std::string TooLarge(const InputLimit& limit) {
  return "larger than " + SizeText(limit.max_bytes) + ", the most " + std::string(limit.kind) + " may hold";
}

// Why a file of this kind is not read, or empty when it is a regular file.
std::string KindFault(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return "is a directory";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  return "";
}

}  // namespace

std::string ReasonFromErrno(int error) {
  std::string reason = std::strerror(error);
  // The system's texts start with a capital; ours follow a colon.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

bool ReadFileText(const std::string& path, const InputLimit& limit, std::string& text, std::string& reason) {
  // Without O_NONBLOCK, opening a FIFO waits until something writes to it.
  const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd() < 0) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  struct stat info {};
  if (fstat(file.fd(), &info) != 0) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  if (reason = KindFault(info); !reason.empty()) return false;
  if (static_cast<uint64_t>(info.st_size) > limit.max_bytes) {
    reason = TooLarge(limit);
    return false;
  }
  // The file may grow while it is read: one byte past the limit is enough to know.
  std::string read;
  read.reserve(static_cast<size_t>(info.st_size));
  char buffer[1 << 16];
  while (true) {
    const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = ReasonFromErrno(errno);
      return false;
    }
    if (n == 0) break;
    read.append(buffer, static_cast<size_t>(n));
    if (read.size() > limit.max_bytes) {
      reason = TooLarge(limit);
      return false;
    }
  }
  text = std::move(read);
  return true;
}

std::string CannotBeRead(const std::string& path, const std::string& reason) {
  return path + " cannot be read: " + reason;
}

}  // namespace platform
