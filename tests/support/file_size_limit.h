#pragma once
// A full disk for one test, without filling one: while a FileSizeLimit
// lives, no file of this process may grow past `bytes` (RLIMIT_FSIZE), and a
// write past it fails with EFBIG as a write to a full disk fails with
// ENOSPC. The signal the limit also sends (SIGXFSZ, which would end the
// process) is ignored meanwhile, as the game ignores it.
//
//   farmtest::FileSizeLimit full(16);
//   EXPECT_FALSE(WriteFileWhole(path, std::string(100, 'x'), reason));

#include <signal.h>
#include <sys/resource.h>

#include <stdexcept>

namespace farmtest {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit failed");
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_handler_ = SIG_DFL;
};

}  // namespace farmtest
