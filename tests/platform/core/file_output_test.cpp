// Writing an output file whole or not at all: every failing step leaves the
// old file as it was and nothing beside it.

#include "platform/core/file_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/file_size_limit.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using farmtest::ReadFile;

// Drives WriteFileWhole against failing targets, devices and links, then reads the disk back to
// see what each call left. Every regular file is made in a temporary folder of the test's own, and
// FilesIn counts one folder's entries, subfolders included, so that a leftover temporary file
// shows as one too many. A failure is judged by the returned bool and by the reason text, which
// CannotBeWritten then folds into a message.
int FilesIn(const fs::path& dir) {
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++files;
  return files;
}

TEST(WriteFileWhole, AFailedWriteLeavesTheOldFileAndNothingBesideIt) {
  const farmtest::TempFolder dir;
  const std::string old_file = dir.File("summary.json");
  std::ofstream(old_file, std::ios::binary) << "the old summary";
  fs::create_directory(dir.File("folder"));
  struct Case {
    const char* what;
    std::string path;
    long size_limit;  // bytes a file may grow to; -1: no limit
    const char* reason;
  } cases[] = {
      {"a full disk", old_file, 8, "file too large"},
      {"a full disk, before the first byte", old_file, 0, "file too large"},
      {"a folder in its place", dir.File("folder"), -1, "is a directory"},
      {"in a folder that is missing", dir.File("none/summary.json"), -1, "no such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    bool written = false;
    {
      // The limit object is destroyed when this block ends, before the expectations read files and
      // before the next case starts. Cases with -1 leave the pointer null and write without a
      // limit.
      std::unique_ptr<farmtest::FileSizeLimit> full;
      if (c.size_limit >= 0) full = std::make_unique<farmtest::FileSizeLimit>(c.size_limit);
      // A hundred bytes exceed both limits, so the case of 8 can fail partway through and the case
      // of 0 before a byte is out.
      written = platform::WriteFileWhole(c.path, std::string(100, 'x'), reason);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(ReadFile(old_file), "the old summary");
    // The two entries are summary.json and the subfolder called folder.
    EXPECT_EQ(FilesIn(dir.path()), 2) << "no temporary file is left";
  }
}

TEST(WriteFileWhole, ADeviceIsWrittenStraightAndItsFailureSeen) {
  std::string reason;
  EXPECT_TRUE(platform::WriteFileWhole("/dev/null", "bytes", reason)) << reason;
  // On Linux /dev/full can be opened and then fails each write with ENOSPC, so a writer that
  // checked the open alone would report success here.
  EXPECT_FALSE(platform::WriteFileWhole("/dev/full", "bytes", reason));
  EXPECT_EQ(reason, "no space left on device");
  EXPECT_EQ(platform::CannotBeWritten("the summary", "/dev/full", reason),
            "cannot write the summary /dev/full: no space left on device");
}

TEST(WriteFileWhole, ReplacesTheFileKeepingItsPermissionsAndItsLinks) {
  const farmtest::TempFolder dir;
  fs::create_directory(dir.File("kept"));
  const std::string target = dir.File("kept/settings.json");
  std::ofstream(target) << "old";
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  fs::create_symlink("kept/settings.json", dir.File("link.json"));  // relative to the link's folder
  fs::create_symlink(dir.File("link.json"), dir.File("link-to-link.json"));
  fs::create_symlink("kept/later.json", dir.File("dangling.json"));

  std::string reason;
  // The path leads through two links to kept/settings.json; replacing either link itself would
  // leave the target reading "old".
  ASSERT_TRUE(platform::WriteFileWhole(dir.File("link-to-link.json"), "new", reason)) << reason;
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_TRUE(fs::is_symlink(dir.File("link.json")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link-to-link.json")));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // A link to a file not made yet makes that file.
  ASSERT_TRUE(platform::WriteFileWhole(dir.File("dangling.json"), "first", reason)) << reason;
  EXPECT_EQ(ReadFile(dir.File("kept/later.json")), "first");
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.json")));
  // settings.json and later.json; a temporary file left beside either would make three.
  EXPECT_EQ(FilesIn(dir.File("kept")), 2);
}

}  // namespace
