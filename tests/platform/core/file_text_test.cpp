// Reading an input file: only a regular file, never past its kind's limit,
// and never waiting on a FIFO.

#include "platform/core/file_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

constexpr platform::InputLimit kTiny{"a test file", 16};

TEST(ReadFileText, ReadsOnlyARegularFileWithinItsLimit) {
  const farmtest::TempFolder dir;
  std::ofstream(dir.File("full.txt"), std::ios::binary) << std::string(16, 'x');
  std::ofstream(dir.File("over.txt"), std::ios::binary) << std::string(17, 'x');
  std::ofstream(dir.File("empty.txt"), std::ios::binary);
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::string path;
    const char* reason;  // empty: read
    size_t size;
  } cases[] = {
      {"at its limit", dir.File("full.txt"), "", 16},
      {"empty", dir.File("empty.txt"), "", 0},
      {"one byte past its limit", dir.File("over.txt"), "larger than 16 bytes, the most a test file may hold", 0},
      {"a folder", dir.path().string(), "is a directory", 0},
      // Opened as it is, a FIFO would hold the game until something wrote to it.
      {"a FIFO", dir.File("fifo"), "not a regular file", 0},
      // Read as it is, /dev/zero never ends.
      {"an endless device", "/dev/zero", "not a regular file", 0},
      {"missing", dir.File("none.txt"), "no such file or directory", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "unchanged";
    std::string reason;
    const bool read = platform::ReadFileText(c.path, kTiny, text, reason);
    EXPECT_EQ(read, *c.reason == '\0');
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(text, read ? std::string(c.size, 'x') : "unchanged");
  }
}

TEST(ReadFileText, TheLimitsSayTheirSizeAndKind) {
  const farmtest::TempFolder dir;
  std::ofstream(dir.File("big.json"), std::ios::binary) << std::string(platform::kSettingsInput.max_bytes + 1, ' ');
  std::string text, reason;
  EXPECT_FALSE(platform::ReadFileText(dir.File("big.json"), platform::kSettingsInput, text, reason));
  EXPECT_EQ(platform::CannotBeRead(dir.File("big.json"), reason),
            dir.File("big.json") + " cannot be read: larger than 1 MB, the most a settings file may hold");
}

}  // namespace
