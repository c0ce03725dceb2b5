#pragma once
// The languages a player reads the game in. Every text a player sees is
// written in English in the scenes and the code and goes through Tr() where
// it is drawn (or measured for the layout check): the game itself never
// translates, so its log and its rules stay English whatever is shown.
//
// A language's texts are a compiled gettext catalogue (a .mo file, made by
// msgfmt from po/<language>.po) at <locale folder>/<language>/LC_MESSAGES/farmgame.mo.
// A catalogue that is missing or damaged leaves the game in English with one
// warning; it never stops a run.

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/shown_text.h"
#include "platform/input/input_keys.h"

namespace platform {

inline constexpr std::string_view kEnglish = "en";
inline constexpr std::string_view kCatalogueName = "farmgame";

// One language's texts: English text to translation.
class Catalogue {
 public:
  // Reads a compiled catalogue's bytes. A file that is not one, or whose
  // tables or texts run past its end, gives nullopt and the reason.
  static std::optional<Catalogue> FromMo(std::string_view bytes, std::string& error);

  void Add(std::string english, std::string translated) { entries_[std::move(english)] = std::move(translated); }
  // The translation, or null when the catalogue has none.
  const std::string* Find(std::string_view english) const;
  size_t size() const { return entries_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

// The text in the language in use. A text the catalogue lacks whole is
// looked up once more with each run of digits as "%d" ("Ploughed 12 / 40"
// as "Ploughed %d / %d") and the numbers put back in order; failing that the
// English is shown.
std::string Tr(std::string_view english);

// `shape` with each "%s" replaced by the next of `parts`, for a sentence
// put together from pieces: its translation keeps its own word order around
// them ("Walk to the %s: %s"). A "%s" with no part left stays as it is.
std::string Fill(std::string_view shape, std::initializer_list<std::string_view> parts);
// The same with the pieces in a list made at run time.
std::string FillParts(std::string_view shape, const std::vector<std::string>& parts);

// A key's name as a player reads it in the language in use: the named keys
// (Space, Escape, the arrows, ...) translated, a letter, digit or F-key as it
// is. Input scripts and the settings file keep the English names.
std::string ShownKeyName(Key key);

// The language in use ("en" when none was chosen) and its catalogue; set
// before the frames that draw, on the thread that draws.
std::string_view LanguageInUse();
void UseLanguage(std::string language, Catalogue catalogue);
void UseEnglish();

// The locale variables the language is read from, as the process has them
// (empty when unset).
struct LocaleVariables {
  std::string language;  // LANGUAGE: a list, "de:es"
  std::string lc_all;
  std::string lc_messages;
  std::string lang;
  static LocaleVariables FromEnvironment();
};

// The player's choice of language ("system", or empty, follows the system),
// then the system's: each of LANGUAGE's entries, then the first of LC_ALL,
// LC_MESSAGES and LANG that is set. A locale name is tried whole without its
// character set, then less and less of it ("de_AT@euro": de_AT@euro, de_AT,
// de@euro, de). The first that `has_catalogue` knows, or English ("en", "C",
// "POSIX"), wins; English when none does.
std::string ChooseLanguage(std::string_view setting, const LocaleVariables& locale,
                           const std::function<bool(std::string_view)>& has_catalogue);

// The names to try for one locale name, most particular first.
std::vector<std::string> LocaleCandidates(std::string_view locale);

// Where a language's catalogue is below a locale folder.
std::string CataloguePath(const std::string& locale_dir, std::string_view language);

// Reads the language's catalogue from the locale folder and uses it; English
// needs none. Returns the warning (and uses English) when the file is
// missing or damaged, else empty.
std::string LoadLanguage(const std::string& locale_dir, std::string_view language);

}  // namespace platform
