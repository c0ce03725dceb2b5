#include "app/session/language_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A voice clip plays from its language's folder where that has it; every
// other clip, and every clip in English or a language with no voice, as named.
TEST(SpokenClipFile, AVoiceClipPlaysInTheLanguageShownWhereItHasOne) {
  farmtest::TempFolder folder{"farm-voices"};
  const fs::path voice = folder.path() / "assets" / "voice";
  fs::create_directories(voice / "de");
  fs::create_directories(folder.path() / "assets" / "music");
  for (const fs::path& file : {voice / "call1_02.ogg", voice / "de" / "call1_02.ogg", voice / "voice_remark_1.ogg",
                               folder.path() / "assets" / "music" / "music_menu.ogg"}) {
    std::ofstream(file) << "clip";
  }
  const std::string call = (voice / "call1_02.ogg").string();
  const std::string remark = (voice / "voice_remark_1.ogg").string();
  const std::string music = (folder.path() / "assets" / "music" / "music_menu.ogg").string();
  const struct {
    std::string file;
    const char* language;
    std::string plays;
  } cases[] = {
      {call, "de", (voice / "de" / "call1_02.ogg").string()},
      {call, "en", call},
      {call, "", call},
      {call, "es", call},         // no Spanish folder
      {call, "en@pseudo", call},  // a language no one speaks
      {remark, "de", remark},     // the German folder lacks this one
      {music, "de", music},       // not a voice clip
      {"", "de", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(farmapp::SpokenClipFile(c.file, c.language), c.plays) << c.file << " in " << c.language;
}

TEST(LocaleFolder, BesideTheScenesWhenThereElseBesideTheProgram) {
  farmtest::TempFolder folder{"farm-locale"};
  fs::create_directories(folder.path() / "scenes");
  const fs::path program_locale = fs::read_symlink("/proc/self/exe").parent_path() / "locale";
  const std::string found = farmapp::LocaleFolder((folder.path() / "scenes").string());
  if (fs::is_directory(program_locale)) {
    EXPECT_EQ(found, program_locale.string());
  } else {
    EXPECT_EQ(found, (folder.path() / "locale").string());
  }
  fs::create_directories(folder.path() / "locale");
  EXPECT_EQ(farmapp::LocaleFolder((folder.path() / "scenes").string()), (folder.path() / "locale").string());
}

}  // namespace
