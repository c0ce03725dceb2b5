// The languages against what a player reads: every text of the scenes, the
// game's spoken tables and the code's Tr/N_ calls has its entry in
// po/farmgame.pot and every entry there is one of them; every catalogue
// built translates each entry; every screen fits in each language at the
// smallest and the largest text size; every voice clip is spoken in each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_codes.h"
#include "app/session/language_choice.h"
#include "app/tools/check_command.h"
#include "app/tools/written_texts.h"
#include "game/audio/spoken_lines.h"
#include "game/cutscene/dialogue_script.h"
#include "game/fieldwork/field_bar_caption.h"
#include "game/level/game_manager.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = FARM_SOURCE_DIR;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A C or PO string literal's text: the escapes the sources and gettext use.
std::string Unescaped(const std::string& literal) {
  std::string out;
  for (size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] != '\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    const char c = literal[++i];
    if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'u' && i + 4 < literal.size()) {
      // \uXXXX, as UTF-8 (the sources use it for "…").
      const auto code = static_cast<char32_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16));
      i += 4;
      if (code < 0x80) {
        out += static_cast<char>(code);
      } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
      }
    } else {
      out += c;
    }
  }
  return out;
}

// The English texts of the template (msgid "a" "b" joined), the header aside.
std::set<std::string> TemplateTexts() {
  std::set<std::string> texts;
  std::istringstream lines(ReadAll(kSource / "po" / "farmgame.pot"));
  std::string line, current;
  bool in_id = false;
  auto finish = [&] {
    if (in_id && !current.empty()) texts.insert(Unescaped(current));
    in_id = false;
    current.clear();
  };
  while (std::getline(lines, line)) {
    if (line.rfind("msgid \"", 0) == 0) {
      finish();
      in_id = true;
      current = line.substr(7, line.size() - 8);
    } else if (in_id && line.size() >= 2 && line.front() == '"') {
      current += line.substr(1, line.size() - 2);
    } else {
      finish();
    }
  }
  finish();
  return texts;
}

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Every label of every scene of the build list (shown or not) and the
// levels' instructions, as the scenes load them.
std::set<std::string> SceneTexts() {
  std::set<std::string> texts;
  const auto library = platform::SceneLibrary::Open((kSource / "scenes").string());
  for (const std::string& scene : library->build_list()) {
    platform::Engine scratch;
    scratch.BeginBatch();
    library->Build(scratch, scene);
    scratch.ForEachObject(
        [&](platform::SceneObject& object) {
          if (const auto* text = object.GetComponent<platform::Text>(); text && HasLetter(text->text)) {
            texts.insert(text->text);
          }
          if (const auto* director = object.GetComponent<game::GameManager>()) {
            for (const std::string& instruction : director->Instruc) texts.insert(instruction);
          }
        },
        /*include_inactive=*/true);
  }
  return texts;
}

// What the game shows from its own tables: the voice-over cues (the
// subtitle's speaker and line) and the phone calls' lines.
std::set<std::string> GameTableTexts() {
  std::set<std::string> texts;
  for (const game::SpokenLine& cue : game::kSpokenCues) {
    texts.insert(cue.speaker);
    texts.insert(cue.text);
  }
  for (const auto* call : {&game::cutscene::kFarmerCall, &game::cutscene::kTruckCall, &game::cutscene::kBusCall,
                           &game::cutscene::kSchoolBusCall}) {
    for (int step = 0; step < game::cutscene::kStepCount; ++step) texts.insert(game::cutscene::LineOf(step, *call));
  }
  return texts;
}

// The literals of every Tr("...") and N_("...") call under src/ (a literal
// written in pieces, "a " "b", joined as the compiler joins it).
std::set<std::string> CodeTexts() {
  std::set<std::string> texts;
  const std::regex call(R"((?:\bTr|\bN_)\(\s*((?:\"(?:[^"\\]|\\.)*\"\s*)+)\))");
  const std::regex piece(R"(\"((?:[^"\\]|\\.)*)\")");
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string source = ReadAll(entry.path());
    for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
      const std::string pieces = (*it)[1].str();
      std::string text;
      for (std::sregex_iterator p(pieces.begin(), pieces.end(), piece); p != end; ++p) text += (*p)[1].str();
      texts.insert(Unescaped(text));
    }
  }
  return texts;
}

TEST(Languages, EveryTextAPlayerReadsHasItsEntryAndEveryEntryIsOne) {
  const std::set<std::string> entries = TemplateTexts();
  ASSERT_GT(entries.size(), 100u);
  std::set<std::string> shown;
  const struct {
    const char* from;
    std::set<std::string> texts;
  } sources[] = {{"the scenes", SceneTexts()}, {"the game's tables", GameTableTexts()}, {"the code", CodeTexts()}};
  for (const auto& source : sources) {
    for (const std::string& text : source.texts) {
      EXPECT_TRUE(entries.count(text)) << "\"" << text << "\" from " << source.from
                                       << " is not in po/farmgame.pot (run scripts/update_pot)";
      shown.insert(text);
    }
  }
  for (const std::string& entry : entries) {
    EXPECT_TRUE(shown.count(entry)) << "\"" << entry << "\" of po/farmgame.pot is shown nowhere any more";
  }
}

// Every catalogue built translates every entry, and a text the game puts
// together with numbers is found through its template.
TEST(Languages, EveryCatalogueTranslatesEveryEntry) {
  const std::set<std::string> entries = TemplateTexts();
  const std::string locale_dir = farmapp::LocaleFolder((kSource / "scenes").string());
  for (const char* language : {"de", "es", "en@pseudo"}) {
    SCOPED_TRACE(language);
    std::string error;
    const std::optional<platform::Catalogue> catalogue =
        platform::Catalogue::FromMo(ReadAll(platform::CataloguePath(locale_dir, language)), error);
    ASSERT_TRUE(catalogue) << error;
    // (A translation may be the English word itself: "Start", "No".)
    for (const std::string& entry : entries) EXPECT_NE(catalogue->Find(entry), nullptr) << "\"" << entry << "\"";
    ASSERT_EQ(platform::LoadLanguage(locale_dir, language), "");
    const std::string ploughed = game::FieldBarCaption::CaptionFor(0, 12);
    EXPECT_NE(platform::Tr(ploughed), ploughed) << ploughed;
    EXPECT_NE(platform::Tr(ploughed).find("12"), std::string::npos) << platform::Tr(ploughed);
  }
  platform::UseEnglish();
}

// `farmgame check` in each language at the smallest and the largest text
// size: no label too small for its text, nothing off the screen.
TEST(Languages, EveryScreenFitsInEveryLanguageAndTextSize) {
  const std::string scenes = (kSource / "scenes").string();
  const std::string locale_dir = farmapp::LocaleFolder(scenes);
  for (const char* language : {"en", "de", "es", "en@pseudo"}) {
    for (int size : {100, 200}) {
      SCOPED_TRACE(std::string(language) + " at " + std::to_string(size) + " %");
      ASSERT_EQ(platform::LoadLanguage(locale_dir, language), "");
      for (const platform::SceneFileError& fault : farmapp::CheckScreenLayouts(scenes, size)) {
        ADD_FAILURE() << fault.ToString();
      }
    }
  }
  platform::UseEnglish();
}

// `farmgame check --language L`: a language whose catalogue does not read is
// refused (it would pass as English), one that does is checked in it.
TEST(Languages, CheckLaysTheScreensOutInTheLanguageAskedForOrRefusesIt) {
  const struct {
    const char* language;
    int text_size;
    int code;
    const char* says;
  } cases[] = {
      {"de", 200, farmapp::kExitOk, "check: 4 scenes of"},
      {"en@pseudo", 200, farmapp::kExitOk, "check: 4 scenes of"},
      {"fr", 100, farmapp::kExitBadArguments, "check: the texts of fr are not shown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    farmapp::CheckOptions options;
    options.scenes_dir = (kSource / "scenes").string();
    options.language = c.language;
    options.text_size = c.text_size;
    std::ostringstream out;
    EXPECT_EQ(farmapp::RunCheck(options, out), c.code) << out.str();
    EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("screen layout error"), std::string::npos) << out.str();
  }
  platform::UseEnglish();
}

// The texts the game writes into labels while it plays are measured in those
// labels: an instruction too long for the mission panel is named, with its level.
TEST(Languages, TheTextsTheGameWritesAreMeasuredInTheirLabels) {
  platform::Engine engine;
  engine.BeginBatch();
  platform::SceneLibrary::Open((kSource / "scenes").string())->Build(engine, "SampleScene");
  EXPECT_TRUE(farmapp::CheckWrittenTexts(engine, 2.0f).empty());
  game::GameManager* director = nullptr;
  engine.ForEachObject([&](platform::SceneObject& o) {
    if (auto* gm = o.GetComponent<game::GameManager>()) director = gm;
  });
  ASSERT_NE(director, nullptr);
  ASSERT_GT(director->Instruc.size(), 3u);
  director->Instruc[3] = "Hitch the trolley.";
  for (int i = 0; i < 12; ++i) director->Instruc[3] += " Then drive on to the market, and back, and out again.";
  const std::vector<platform::LayoutFault> faults = farmapp::CheckWrittenTexts(engine, 1.0f);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].path, "Canvas/InstructionPanal/Inst");
  EXPECT_EQ(faults[0].what.rfind("level 3's instruction \"", 0), 0u) << faults[0].what;
}

// Every English voice clip has its counterpart in each spoken language's
// folder, so no line of the subtitles is heard in English in the middle of
// another language, and no clip there is one the game does not play.
TEST(Languages, EveryVoiceClipIsSpokenInEachLanguage) {
  const fs::path voice = kSource / "assets" / "voice";
  auto clips = [](const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().extension() == ".ogg") names.insert(entry.path().filename());
    }
    return names;
  };
  const std::set<std::string> english = clips(voice);
  ASSERT_FALSE(english.empty());
  for (const char* language : {"de", "es"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(fs::is_directory(voice / language));
    EXPECT_EQ(clips(voice / language), english);
    EXPECT_EQ(farmapp::SpokenClipFile((voice / "call1_02.ogg").string(), language),
              (voice / language / "call1_02.ogg").string());
  }
}

}  // namespace
