// The player's settings file: where it lives, a round trip, a damaged file
// kept and never written over silently, unknown keys warned and kept.

#include "platform/settings/user_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::UserSettings;

using farmtest::ReadFile;

// Each test gets its own fixture object, and with it a new temporary folder, so no settings file
// carries over from one test to the next.
class UserSettingsFile : public ::testing::Test {
 protected:
  farmtest::TempFolder folder{"farm-user-settings"};
  // Built from folder, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string path = folder.File("farmgame/settings.json");
  // Puts the text at path byte for byte, making the parent folder first, so that tests can start
  // from a file Save() did not write. The stream closes at the end of its statement, before the
  // test goes on to load the file.
  void Write(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // Counts the direct entries of whatever kind, a FIFO or a folder included. A result of 1
  // therefore means that no temporary or set-aside file lies next to the settings.
  int FilesInItsFolder() const {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) ++files;
    return files;
  }
};

TEST_F(UserSettingsFile, WhatIsSavedIsReadBack) {
  UserSettings saved(path);
  EXPECT_TRUE(saved.Load().error.empty());  // no file yet: the defaults, no fault
  saved.values().Set("audio.music_volume", 0.25);
  saved.values().Set("subtitles.enabled", false);
  saved.values().Set("graphics.quality", std::string("low"));
  saved.values().SetList("controls.throttle", {"W", "Up"});
  std::string error;
  ASSERT_TRUE(saved.Save(&error)) << error;  // the folder is made on the way

  // A second object is used so that the values can only have come from the file, not from the
  // memory of the one that saved them. The defaults passed below differ from the saved values for
  // the same reason.
  UserSettings read(path);
  const UserSettings::LoadReport report = read.Load();
  EXPECT_TRUE(report.error.empty()) << report.error;
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_DOUBLE_EQ(read.values().GetNumber("audio.music_volume", 1.0), 0.25);
  EXPECT_FALSE(read.values().GetBool("subtitles.enabled", true));
  EXPECT_EQ(read.values().GetString("graphics.quality", "high"), "low");
  EXPECT_EQ(read.values().GetStringList("controls.throttle", {}), (std::vector<std::string>{"W", "Up"}));
  // Written whole and renamed: nothing but the file is left in its folder.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) ++files;
  EXPECT_EQ(files, 1);
}

// A float set on a slider or held by the controls' table goes into the file
// as the player set it, and reads back as the same float.
TEST_F(UserSettingsFile, FloatsAreWrittenAsTypedAndReadBackTheSame) {
  struct Case {
    float set;
    const char* written;
  };
  // Widened to double, 0.2f is about 0.200000003, so writing the plain double would show digits
  // the player never set. The text expected is the short decimal that still gives the same float.
  // Whole values keep their decimal point, as in 1.0.
  const Case cases[] = {
      {0.2f, "0.2"}, {0.35f, "0.35"}, {0.9f, "0.9"},           {1.0f, "1.0"},
      {0.0f, "0.0"}, {0.73f, "0.73"}, {0.123456f, "0.123456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    UserSettings saved(path);
    // From the second case on, this reads the file saved by the case before, and both keys are
    // then overwritten.
    saved.Load();
    saved.values().SetNumber("controls.dead_zone", c.set);
    saved.values().SetNumber("audio.music_volume", c.set);
    std::string error;
    ASSERT_TRUE(saved.Save(&error)) << error;
    const std::string text = ReadFile(path);
    // The newline belongs to the match: without it "0.2" would also be found at the start of
    // "0.200000003". It also requires that no comma follows, so the key must be the last one in
    // its object.
    EXPECT_NE(text.find("\"dead_zone\": " + std::string(c.written) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"music_volume\": " + std::string(c.written) + "\n"), std::string::npos) << text;

    UserSettings read(path);
    ASSERT_TRUE(read.Load().error.empty());
    // Narrowed to float before comparing, because the double nearest to 0.2 is not equal to 0.2f
    // widened to double. The default -1.0 is in none of the cases, so a lost key would show.
    EXPECT_EQ(static_cast<float>(read.values().GetNumber("controls.dead_zone", -1.0)), c.set);
    EXPECT_EQ(static_cast<float>(read.values().GetNumber("audio.music_volume", -1.0)), c.set);
  }
}

TEST_F(UserSettingsFile, ADamagedFileGivesOneErrorAndTheDefaultsAndIsKept) {
  // Cut off after a complete pair: music_volume could be read, but must not be taken from a file
  // that does not parse as a whole.
  const std::string damaged = "{\"audio\": {\"music_volume\": 0.5,";
  Write(damaged);
  UserSettings settings(path);
  const UserSettings::LoadReport report = settings.Load();
  EXPECT_NE(report.error.find(path + " is damaged"), std::string::npos) << report.error;
  EXPECT_NE(report.error.find("the file is kept"), std::string::npos) << report.error;
  EXPECT_TRUE(settings.damaged());
  EXPECT_FALSE(settings.values().Has("audio.music_volume"));
  EXPECT_EQ(ReadFile(path), damaged);  // reading changed nothing

  // A save moves the damaged file aside, says so, and writes the new one.
  settings.values().Set("audio.music_volume", 0.75);
  // Two separate texts, because a save that moves a damaged file aside still succeeds: error tells
  // why a save failed, note tells what a successful one did besides writing.
  std::string error, note;
  ASSERT_TRUE(settings.Save(&error, &note)) << error;
  EXPECT_EQ(ReadFile(path + ".damaged"), damaged);
  EXPECT_NE(note.find("kept as " + path + ".damaged"), std::string::npos) << note;
  UserSettings again(path);
  EXPECT_TRUE(again.Load().error.empty());
  EXPECT_DOUBLE_EQ(again.values().GetNumber("audio.music_volume", 1.0), 0.75);
}

TEST_F(UserSettingsFile, UnknownKeysAreWarnedNotUsedAndKeptOnSave) {
  Write(R"({"audio": {"music_volume": 0.4, "musik_volume": 0.1}, "ads": {"sim": {"fill": false}}})");
  UserSettings settings(path);
  const UserSettings::LoadReport report = settings.Load();
  EXPECT_TRUE(report.error.empty());
  ASSERT_EQ(report.warnings.size(), 2u);
  // The ads key stands second in the file but is warned about first, so the warnings do not follow
  // the order of the file.
  EXPECT_NE(report.warnings[0].find("unknown key \"ads.sim.fill\""), std::string::npos) << report.warnings[0];
  EXPECT_NE(report.warnings[1].find("unknown key \"audio.musik_volume\""), std::string::npos) << report.warnings[1];
  EXPECT_FALSE(settings.values().Has("ads.sim.fill"));
  settings.values().Set("audio.music_volume", 0.9);
  ASSERT_TRUE(settings.Save(nullptr));
  // Read with plain Settings, which has no list of known keys and so shows everything the file
  // holds. The default for fill is true, so the false must come from the file.
  platform::Settings all;
  ASSERT_TRUE(all.LoadFile(path, nullptr));
  EXPECT_FALSE(all.GetBool("ads.sim.fill", true));
  EXPECT_DOUBLE_EQ(all.GetNumber("audio.musik_volume", 0), 0.1);
  EXPECT_DOUBLE_EQ(all.GetNumber("audio.music_volume", 0), 0.9);
}

TEST_F(UserSettingsFile, AFileThatCannotBeWrittenLeavesTheOldOneAndSaysWhy) {
  Write(R"({"subtitles": {"enabled": false}})");
  // The parent of this path is the regular file written above, so the folder that Save() needs
  // cannot be made.
  UserSettings blocked(folder.File("farmgame/settings.json/inside.json"));  // its folder is a file
  blocked.values().Set("subtitles.enabled", true);
  std::string error;
  EXPECT_FALSE(blocked.Save(&error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), R"({"subtitles": {"enabled": false}})");
}

TEST_F(UserSettingsFile, EachDamagedFileIsKeptUnderANewName) {
  // Three kinds of damage: text that breaks off, valid JSON whose top level is a list, and a key
  // without a value.
  const std::string kinds[] = {"{\"first\": ", "[\"second\"]", "{\"third\": }"};
  for (const std::string& damaged : kinds) {
    // From the second round on, this replaces the good file that the last Save() wrote, while the
    // copies set aside earlier stay in the folder. Each save must therefore find a name not yet
    // taken.
    Write(damaged);
    UserSettings settings(path);
    EXPECT_FALSE(settings.Load().error.empty());
    std::string error, note;
    ASSERT_TRUE(settings.Save(&error, &note)) << error;
  }
  // The first copy has no number and the next ones count from 2. Comparing the contents shows that
  // no later copy was written over an earlier one.
  EXPECT_EQ(ReadFile(path + ".damaged"), kinds[0]);
  EXPECT_EQ(ReadFile(path + ".damaged-2"), kinds[1]);
  EXPECT_EQ(ReadFile(path + ".damaged-3"), kinds[2]);
}

TEST_F(UserSettingsFile, ASymlinkedFileIsWrittenThroughToItsTarget) {
  const std::string target = folder.File("dotfiles/farmgame.json");
  fs::create_directories(folder.File("dotfiles"));
  std::ofstream(target) << R"({"audio": {"music_volume": 0.5}})";
  fs::create_directories(fs::path(path).parent_path());
  // A relative link is resolved from the folder that holds it, here farmgame, so ../dotfiles leads
  // to the target made above.
  fs::create_symlink("../dotfiles/farmgame.json", path);
  UserSettings settings(path);
  ASSERT_TRUE(settings.Load().error.empty());
  EXPECT_DOUBLE_EQ(settings.values().GetNumber("audio.music_volume", 1.0), 0.5);
  settings.values().Set("audio.music_volume", 0.25);
  std::string error;
  ASSERT_TRUE(settings.Save(&error)) << error;
  // Renaming a new file onto the link itself would replace the link with a regular file and leave
  // the target with the old 0.5, so the save has to go to the file the link points to.
  EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
  platform::Settings written;
  ASSERT_TRUE(written.LoadFile(target, nullptr));
  EXPECT_DOUBLE_EQ(written.GetNumber("audio.music_volume", 1.0), 0.25);
}

// The saves of a game killed mid-write leave their temporary files; the
// next game removes them, but not one another game is writing now.
TEST_F(UserSettingsFile, TemporaryFilesOfEarlierGamesAreRemovedAtStart) {
  Write(R"({"subtitles": {"enabled": true}})");
  // stale and fresh both have the settings file's own name followed by .tmp, and differ only in
  // age. other also has .tmp in its name, but belongs to a different file.
  const std::string stale = path + ".tmp4242-0", fresh = path + ".tmp4343-0",
                    other = folder.File("farmgame/notes.tmp1");
  for (const std::string& file : {stale, fresh, other}) std::ofstream(file) << "{";
  // One hour back makes these two older than the running test program, while fresh keeps the time
  // of its writing just now. As other is old too, only its name can save it from removal.
  for (const std::string& file : {stale, other})
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
  UserSettings settings(path);
  EXPECT_TRUE(settings.Load().error.empty());
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(fresh)) << "newer than this game: another game's save in progress";
  EXPECT_TRUE(fs::exists(other)) << "not a temporary file of the settings";
}

TEST_F(UserSettingsFile, AFullDiskLeavesTheOldFileAndNoTemporaryFile) {
  const std::string old = R"({"subtitles": {"enabled": false}})";
  Write(old);
  UserSettings settings(path);
  ASSERT_TRUE(settings.Load().error.empty());
  settings.values().Set("audio.music_volume", 0.3);
  std::string error;
  {
    // Stands in for the full disk: the write fails once the file would pass the limit, which is
    // shorter than the settings text. The inner block ends the limit before the files are checked.
    const farmtest::FileSizeLimit full(10);
    EXPECT_FALSE(settings.Save(&error));
  }
  EXPECT_EQ(error, "settings: cannot write " + path + ": file too large");
  EXPECT_EQ(ReadFile(path), old);
  // The file left is the old one, so the partly written temporary file was removed after the
  // failure.
  EXPECT_EQ(FilesInItsFolder(), 1);
}

// Not a file: never read (a FIFO would hold the game waiting), never replaced.
TEST_F(UserSettingsFile, AFifoOrFolderInItsPlaceIsNeitherReadNorReplaced) {
  // make puts the odd entry at the path it is given, and reason is the part of the message that
  // both Load() and Save() must report for it.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;
  } cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"a folder", [](const std::string& p) { fs::create_directory(p); }, "is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the entry of the case before. The parent folder is then made again, since
    // neither mkfifo nor create_directory makes missing parents.
    fs::remove_all(fs::path(path).parent_path());
    fs::create_directories(fs::path(path).parent_path());
    c.make(path);
    UserSettings settings(path);
    EXPECT_EQ(settings.Load().error, "settings: " + path + " cannot be read: " + c.reason +
                                         "; using the defaults, and nothing is saved there");
    std::string error;
    // Unlike a damaged file, which Save() moves aside, this entry makes the save fail and stays
    // where it is.
    EXPECT_FALSE(settings.Save(&error));
    EXPECT_EQ(error, "settings: cannot write " + path + ": " + c.reason);
    EXPECT_EQ(FilesInItsFolder(), 1);
  }
}

// Written back as text, [1, 2] would read as the keys 1 and 2 the next time.
TEST_F(UserSettingsFile, AListThatIsNotTextIsKeptAsTheFileHasIt) {
  Write(R"({"controls": {"pause": [1, 2]}})");
  UserSettings settings(path);
  ASSERT_TRUE(settings.Load().error.empty());
  platform::Settings run;
  // Puts the player's values into the settings of a run. The checks below show that the kind of
  // the list and the file it came from go along with it.
  settings.ApplyTo(run);
  EXPECT_TRUE(run.HoldsNonTextList("controls.pause"));
  EXPECT_EQ(run.OriginOf("controls.pause"), path) << "a line about it names the player's file";
  settings.values().Set("audio.music_volume", 0.3);
  ASSERT_TRUE(settings.Save(nullptr));
  platform::Settings written;
  ASSERT_TRUE(written.LoadFile(path, nullptr));
  // Had the save turned the list into ["1", "2"], it would now be a list of text and this would
  // fail.
  EXPECT_TRUE(written.HoldsNonTextList("controls.pause"));
}

TEST(UserSettingsPath, FollowsXdgConfigHomeElseHome) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  // Copied before the loop, because setenv and unsetenv may invalidate the text getenv points to.
  // After that xdg and home are only tested for null, to tell an unset variable from an empty one.
  const std::string old_xdg = xdg ? xdg : "", old_home = home ? home : "";
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/cfg", "/home/pat", "/cfg/farmgame/settings.json"},
      {nullptr, "/home/pat", "/home/pat/.config/farmgame/settings.json"},
      {"", "/home/pat", "/home/pat/.config/farmgame/settings.json"},
      {"relative/cfg", "/home/pat", "/home/pat/.config/farmgame/settings.json"},  // not absolute: ignored
  };
  for (const Case& c : cases) {
    // Each case sets or unsets both variables, so none depends on what the one before left. The
    // last argument 1 lets setenv replace a value that is already there.
    if (c.xdg) setenv("XDG_CONFIG_HOME", c.xdg, 1); else unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(platform::UserSettingsPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // Puts the environment back for later tests in the same process; a variable that was unset is
  // unset again, not left empty. The loop uses EXPECT_EQ, which does not leave the test on
  // failure, so this is still reached.
  if (xdg) setenv("XDG_CONFIG_HOME", old_xdg.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  if (home) setenv("HOME", old_home.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
