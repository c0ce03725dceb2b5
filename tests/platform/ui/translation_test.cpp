/*
 * Builds small gettext catalogues in memory and checks them from parsing to display. MoBytes
 * supplies the bytes that Catalogue::FromMo parses directly, or that LoadLanguage finds on disk;
 * the result feeds Tr and ShownKeyName. The choice of language is tested apart from this, with
 * plain strings standing for the setting and the locale variables. The language in use outlives a
 * test, so the tests that change it go back to English before they end.
 */
#include "platform/ui/translation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Catalogue;

// A compiled catalogue as msgfmt lays it out (header, the two tables, then
// the texts), in either byte order.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& entries, bool big_endian = false) {
  std::string out;
  // Appends v as four bytes, lowest first, or highest first for big_endian: 28 becomes 1C 00 00 00
  // or 00 00 00 1C.
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((v >> shift) & 0xFF);
    }
  };
  const auto count = static_cast<uint32_t>(entries.size());
  // The header is seven 4-byte words, hence 28, and a table entry is a length and an offset, hence
  // 8. With the five entries of kGerman the second table starts at 68 and the texts at 108.
  const uint32_t english_table = 28, translated_table = english_table + count * 8;
  uint32_t text_at = translated_table + count * 8;
  std::string texts;
  std::vector<std::pair<uint32_t, uint32_t>> english, translated;
  for (const auto& [e, t] : entries) {
    // Offsets count from the start of the file and must be taken before the text is appended. The
    // length leaves out the closing zero byte, so the empty first text of kGerman is 0 long at 108
    // and "Play" starts at 109.
    english.emplace_back(static_cast<uint32_t>(e.size()), text_at + static_cast<uint32_t>(texts.size()));
    texts += e + '\0';
  }
  for (const auto& [e, t] : entries) {
    translated.emplace_back(static_cast<uint32_t>(t.size()), text_at + static_cast<uint32_t>(texts.size()));
    texts += t + '\0';
  }
  // Written in the chosen byte order like every other word, since a reader tells the order of the
  // file from how this mark appears.
  word(0x950412DEu);
  word(0);
  word(count);
  word(english_table);
  word(translated_table);
  word(0);  // no hash table
  word(0);
  for (const auto& [length, offset] : english) word(length), word(offset);
  for (const auto& [length, offset] : translated) word(length), word(offset);
  return out + texts;
}

const std::vector<std::pair<std::string, std::string>> kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Play", "Spielen"},
    {"Ploughed %d / %d", "Gepflügt %d / %d"},
    {"Level %d", "Level %d von %d"},  // a broken translation: one number more than the English
    {"Untranslated", ""},
};

TEST(CatalogueTest, ReadsEntriesInEitherByteOrderAndSkipsTheHeaderAndEmptyTranslations) {
  for (bool big_endian : {false, true}) {
    std::string error;
    const std::optional<Catalogue> catalogue = Catalogue::FromMo(MoBytes(kGerman, big_endian), error);
    ASSERT_TRUE(catalogue) << error;
    // Play, Ploughed and Level count. The Level entry is kept although its numbers don't match;
    // that shows only when a text is looked up.
    EXPECT_EQ(catalogue->size(), 3u);
    ASSERT_NE(catalogue->Find("Play"), nullptr);
    EXPECT_EQ(*catalogue->Find("Play"), "Spielen");
    EXPECT_EQ(catalogue->Find(""), nullptr);
    EXPECT_EQ(catalogue->Find("Untranslated"), nullptr);
  }
}

// A damaged file is refused with a reason; nothing of it is read past its end.
TEST(CatalogueTest, RefusesDamagedFiles) {
  const std::string good = MoBytes(kGerman);
  // Returns a copy of the good file with one word replaced, lowest byte first as in the original.
  // Offset 4 is the revision, 8 the count, 12 the place of the English table; 28 and 32 are the
  // first entry's length and offset.
  auto with_word = [&](size_t at, uint32_t v) {
    std::string bytes = good;
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
  };
  // The large values also catch sums that wrap in 32 bits: 0xFFFFFFF0 plus five entries of 8 bytes
  // gives 24, which looks inside the file. The last cut of 12 bytes ends within the translation of
  // "Level %d", as only one zero byte follows that text.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the header", good.substr(0, 13)},
      {"not the mark", "hello, this is not a catalogue at all"},
      {"a later revision", with_word(4, 0x00020000u)},
      {"a count past the end", with_word(8, 0x7FFFFFFFu)},
      {"a table past the end", with_word(12, 0xFFFFFFF0u)},
      {"a text's length past the end", with_word(28, 0xFFFFFFFFu)},
      {"a text's offset past the end", with_word(32, static_cast<uint32_t>(good.size()) + 1)},
      {"cut inside the texts", good.substr(0, good.size() - 12)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Catalogue::FromMo(c.bytes, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

class TrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    platform::UseLanguage("de", *Catalogue::FromMo(MoBytes(kGerman), error));
  }
  void TearDown() override { platform::UseEnglish(); }
};

TEST_F(TrTest, LooksUpWholeTextsThenNumberTemplates) {
  // "Ploughed 12 / 40" has no entry of its own; it is matched through "Ploughed %d / %d" and its
  // numbers are carried over in order. The empty text must stay empty, though the file holds its
  // header under that very key.
  const struct {
    const char* english;
    const char* shown;
  } cases[] = {
      {"Play", "Spielen"},
      {"Ploughed 12 / 40", "Gepflügt 12 / 40"},
      {"Ploughed 0 / 40", "Gepflügt 0 / 40"},
      {"Not in the catalogue", "Not in the catalogue"},
      {"Level 3", "Level 3"},  // its template's translation asks for two numbers: English is shown
      {"Untranslated", "Untranslated"},
      {"", ""},
      {"0 0 : 4 2", "0 0 : 4 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Tr(c.english), c.shown) << c.english;
  EXPECT_EQ(platform::LanguageInUse(), "de");
  platform::UseEnglish();
  EXPECT_EQ(platform::Tr("Play"), "Play");
  EXPECT_EQ(platform::LanguageInUse(), "en");
}

TEST(ChooseLanguageTest, SettingThenLanguageListThenTheFirstLocaleVariableSetThenEnglish) {
  // English is not among the known names, yet "en" is still chosen below: it needs no catalogue.
  auto known = [](std::string_view name) { return name == "de" || name == "es" || name == "en@pseudo"; };
  // The locale values stand in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG. In "fr:es:de" fr is
  // unknown, so es wins before de and before LANG are looked at.
  const struct {
    const char* setting;
    platform::LocaleVariables locale;
    const char* chosen;
  } cases[] = {
      {"system", {}, "en"},
      {"", {"", "", "", "de_DE.UTF-8"}, "de"},
      {"es", {"de", "de_DE.UTF-8", "", ""}, "es"},
      {"en", {"de", "", "", ""}, "en"},
      {"en@pseudo", {}, "en@pseudo"},
      {"fr", {"", "", "", "es_ES.UTF-8"}, "es"},  // a setting with no catalogue follows the system
      {"system", {"fr:es:de", "", "", "de_DE.UTF-8"}, "es"},
      {"system", {"fr::en:de", "", "", ""}, "en"},  // English in the list is a choice, not a miss
      {"system", {"fr", "es_MX.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8"}, "es"},
      {"system", {"", "", "de_AT.UTF-8", "es_ES.UTF-8"}, "de"},
      {"system", {"", "fr_FR.UTF-8", "", "de_DE.UTF-8"}, "en"},  // only the first variable set counts
      {"system", {"", "C", "", "de_DE.UTF-8"}, "en"},
      {"system", {"", "", "", "POSIX"}, "en"},
      {"system", {"", "", "", "en_US.UTF-8@pseudo"}, "en@pseudo"},
      {"system", {"", "", "", "de_CH@euro"}, "de"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ChooseLanguage(c.setting, c.locale, known), c.chosen)
        << "setting " << c.setting << ", LANGUAGE " << c.locale.language << ", LC_ALL " << c.locale.lc_all
        << ", LC_MESSAGES " << c.locale.lc_messages << ", LANG " << c.locale.lang;
  }
}

TEST(ChooseLanguageTest, LocaleNamesAreTriedFromTheMostParticular) {
  using Names = std::vector<std::string>;
  // The character set is dropped first. The territory outlasts the modifier, so de_AT comes before
  // de@euro.
  EXPECT_EQ(platform::LocaleCandidates("de_AT.UTF-8@euro"), (Names{"de_AT@euro", "de_AT", "de@euro", "de"}));
  EXPECT_EQ(platform::LocaleCandidates("es_ES.UTF-8"), (Names{"es_ES", "es"}));
  EXPECT_EQ(platform::LocaleCandidates("en@pseudo"), (Names{"en@pseudo", "en"}));
  EXPECT_EQ(platform::LocaleCandidates("de"), (Names{"de"}));
  // With nothing before the dot the list is empty, rather than holding one empty name.
  EXPECT_EQ(platform::LocaleCandidates(".UTF-8"), (Names{}));
}

class LoadLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a directory under its own name, and SetUp clears whatever an interrupted run
    // left there.
    dir_ = std::filesystem::temp_directory_path() /
           ("farm_locale_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    platform::UseEnglish();
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& language, const std::string& bytes) {
    const std::filesystem::path path = platform::CataloguePath(dir_.string(), language);
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the newline in the header text one byte, as the offsets count it. The
    // unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
};

TEST_F(LoadLanguageTest, AMissingOrDamagedCatalogueIsOneWarningAndEnglish) {
  Write("de", MoBytes(kGerman));
  // 40 bytes hold the whole header but only 12 of the 40 bytes of the English table.
  Write("es", MoBytes(kGerman).substr(0, 40));
  EXPECT_EQ(platform::LoadLanguage(dir_.string(), "de"), "");
  EXPECT_EQ(platform::Tr("Play"), "Spielen");

  // German is still in use here, so this also proves that a failed load goes back to English
  // instead of keeping the previous language.
  const std::string damaged = platform::LoadLanguage(dir_.string(), "es");
  EXPECT_NE(damaged.find("is damaged"), std::string::npos) << damaged;
  EXPECT_EQ(platform::LanguageInUse(), "en");
  EXPECT_EQ(platform::Tr("Play"), "Play");

  const std::string missing = platform::LoadLanguage(dir_.string(), "fr");
  EXPECT_NE(missing.find("cannot be read"), std::string::npos) << missing;
  EXPECT_EQ(platform::LanguageInUse(), "en");
  // No file was written for "en", and still there is no warning.
  EXPECT_EQ(platform::LoadLanguage(dir_.string(), "en"), "");
}

}  // namespace

namespace {

// A key is shown in the player's language where it has a name of words; a
// letter, a digit or an F-key reads the same in every language, and a named
// key the catalogue lacks is shown in English.
TEST(ShownKeyNameTest, NamedKeysInTheLanguageInUseLettersAsTheyAre) {
  std::string error;
  const std::optional<Catalogue> german = Catalogue::FromMo(
      MoBytes({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Escape", "Esc"}, {"Space", "Leertaste"}}), error);
  ASSERT_TRUE(german) << error;
  platform::UseLanguage("de", *german);
  // The catalogue has no entry for Up, so its English name is expected.
  const struct {
    platform::Key key;
    const char* shown;
  } cases[] = {
      {platform::Key::Space, "Leertaste"}, {platform::Key::Escape, "Esc"},
      {platform::Key::Up, "Up"},           {platform::Key::W, "W"},
      {platform::Key::F1, "F1"},           {platform::Key::Num0, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ShownKeyName(c.key), c.shown) << platform::KeyName(c.key);
  // There is no fixture to restore English here, so the test does it itself, then checks that the
  // name follows the change.
  platform::UseEnglish();
  EXPECT_EQ(platform::ShownKeyName(platform::Key::Space), "Space");
}

}  // namespace
