#include "platform/core/file_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace platform {

namespace {

std::string ReasonFromErrno(int error) {
  std::string reason = std::strerror(error);
  // The system's texts start with a capital; ours follow a colon.
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadFileText(const std::string& path, std::string& text, std::string& reason) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  // A folder opens for reading on this system; only its first read fails.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
    reason = "is a directory";
    return false;
  }
  std::string read;
  char buffer[1 << 16];
  while (true) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    read.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    reason = ReasonFromErrno(errno);
    return false;
  }
  text = std::move(read);
  return true;
}

std::string CannotBeRead(const std::string& path, const std::string& reason) {
  return path + " cannot be read: " + reason;
}

}  // namespace platform
