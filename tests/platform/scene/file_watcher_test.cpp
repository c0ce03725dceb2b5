/*
 * Saves real files in a temporary folder and checks what a FileWatcher reports about them. The
 * watcher has to exist before the save, since the tests expect it to report changes made after its
 * construction. Wait then returns true once changes have settled, and changed() names the files;
 * false means the time ran out without news. A watcher can be given single files or a whole
 * folder.
 */
#include "platform/scene/file_watcher.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// Long enough for a loaded machine to deliver the events; a watcher that
// hears the save returns as soon as the debounce has passed.
constexpr milliseconds kPatience{3000};
// Kept well below the waits that expect silence (200 and 300 ms), so a late second report would
// still fall inside them.
constexpr milliseconds kDebounce{50};

void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// How editors save: in place, or a new file renamed over the old one.
void SaveInPlace(const fs::path& path) { Write(path, "{\"objects\": []}"); }
// The new text goes to a neighbour file first, so the watched name is replaced by a rename and is
// never itself opened for writing. A watcher tied to the old file rather than to its name would
// miss this.
void SaveByRename(const fs::path& path) {
  const fs::path temporary = path.string() + ".tmp~";
  Write(temporary, "{\"objects\": [{\"name\": \"Barn\"}]}");
  fs::rename(temporary, path);
}

struct SaveCase {
  const char* how;
  void (*save)(const fs::path&);
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter in
// messages.
void PrintTo(const SaveCase& save, std::ostream* out) { *out << save.how; }

class FileWatcherSaves : public testing::TestWithParam<SaveCase> {};

TEST_P(FileWatcherSaves, AreOneChangeNamingTheFile) {
  farmtest::TempFolder dir("farm-watch");
  const fs::path scene = dir.path() / "Farm.scene.json";
  Write(scene, "{}");
  platform::FileWatcher watcher({scene}, kDebounce);
  ASSERT_TRUE(watcher.ok()) << watcher.error();

  GetParam().save(scene);
  ASSERT_TRUE(watcher.Wait(kPatience));
  ASSERT_EQ(watcher.changed().size(), 1u);
  EXPECT_EQ(watcher.changed()[0].filename(), "Farm.scene.json");
  // The temporary file and the rename were part of that one save.
  EXPECT_FALSE(watcher.Wait(milliseconds(200)));
}

INSTANTIATE_TEST_SUITE_P(Editors, FileWatcherSaves,
                         testing::Values(SaveCase{"InPlace", SaveInPlace}, SaveCase{"ByRename", SaveByRename}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST(FileWatcher, OtherFilesOfTheFolderAreNotHeard) {
  farmtest::TempFolder dir("farm-watch");
  const fs::path scene = dir.path() / "Farm.scene.json";
  Write(scene, "{}");
  platform::FileWatcher watcher({scene}, kDebounce);
  // The file lies beside the watched one, so its events come from the same folder and have to be
  // filtered out by name.
  Write(dir.path() / "notes.txt", "a level maker's notes");
  EXPECT_FALSE(watcher.Wait(milliseconds(300)));
  EXPECT_FALSE(watcher.Poll());
}

TEST(FileWatcher, AWatchedFolderHearsEveryFileAndSavesInARowSettleAsOne) {
  farmtest::TempFolder dir("farm-watch");
  platform::FileWatcher watcher({dir.path()}, kDebounce);
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  SaveInPlace(dir.path() / "build.json");
  SaveByRename(dir.path() / "Farm.scene.json");
  ASSERT_TRUE(watcher.Wait(kPatience));
  std::vector<std::string> names;
  for (const fs::path& path : watcher.changed()) names.push_back(path.filename().string());
  // The names come sorted by bytes, capitals before small letters, not in the order of saving:
  // build.json was written first but stands last. The temporary file is still named although the
  // rename has taken it away.
  EXPECT_EQ(names, (std::vector<std::string>{"Farm.scene.json", "Farm.scene.json.tmp~", "build.json"}));
}

TEST(FileWatcher, AMissingFolderIsAnErrorThatNamesIt) {
  farmtest::TempFolder dir("farm-watch");
  platform::FileWatcher watcher({dir.path() / "gone" / "Farm.scene.json"});
  EXPECT_FALSE(watcher.ok());
  EXPECT_NE(watcher.error().find("gone"), std::string::npos) << watcher.error();
  // A watcher that failed to start can still be asked; it reports no change.
  EXPECT_FALSE(watcher.Wait(milliseconds(10)));
}

}  // namespace
