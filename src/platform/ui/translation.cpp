/*
 * Chooses a language, loads its compiled catalogue and translates the game's English texts with
 * it. ChooseLanguage turns the setting and the environment into a language name, LoadLanguage
 * reads and installs that catalogue, and Tr looks texts up in it. One language and catalogue are
 * shared by the whole program, and English with an empty catalogue is the state at the start and
 * after a failed load. A text without a usable translation comes back in English, so a caller of
 * Tr has no error to handle.
 */
#include "platform/ui/translation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/core/file_text.h"

namespace platform {

namespace {

// A compiled catalogue: a header of 32-bit words (magic, revision, count,
// the offsets of the English and the translated tables), each table `count`
// pairs of a text's length and its offset. The magic tells the byte order.
constexpr uint32_t kMoMagic = 0x950412DEu;
// The same mark with its four bytes reversed, as it reads when the file was written in the other
// byte order.
constexpr uint32_t kMoMagicSwapped = 0xDE120495u;
// Five words of four bytes each; nothing after them in the header is read.
constexpr size_t kMoHeaderBytes = 20;

// Reads words and texts with a bounds check on each. It only views the bytes, so they must outlive
// the reader and the views Text hands out.
class MoReader {
 public:
  explicit MoReader(std::string_view bytes) : bytes_(bytes) {}

  bool Word(uint64_t at, uint32_t& value) const {
    // Subtracting after the first test keeps the sum from wrapping: in 22 bytes, a word at 20 has
    // 2 left and is refused.
    if (at > bytes_.size() || bytes_.size() - at < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at);
    // Put together byte by byte, so neither the machine's byte order nor the alignment of the data
    // matters.
    value = swapped_ ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    return true;
  }

  // Must follow the reading of the magic, which is read unswapped, and come before any other word
  // is read.
  void SetSwapped(bool swapped) { swapped_ = swapped; }

  // Entry `index` of the table at `table`: the text up to its first NUL
  // (a plural entry holds its forms one after another; the first is kept).
  bool Text(uint64_t table, uint64_t index, std::string_view& text) const {
    uint32_t length = 0, offset = 0;
    if (!Word(table + index * 8, length) || !Word(table + index * 8 + 4, offset)) return false;
    if (offset > bytes_.size() || bytes_.size() - offset < length) return false;
    text = bytes_.substr(offset, length);
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    return true;
  }

 private:
  std::string_view bytes_;
  bool swapped_ = false;
};

// The name and the catalogue change together, through UseLanguage.
struct InUse {
  std::string language{kEnglish};
  Catalogue catalogue;
};

// Built on first use, so a text translated during static initialisation already finds it.
InUse& Current() {
  static InUse in_use;
  return in_use;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "Ploughed 12 / 40" as "Ploughed %d / %d", with 12 and 40 kept aside.
std::string NumberTemplate(std::string_view text, std::vector<std::string_view>& numbers) {
  std::string shape;
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      shape += text[i++];
      continue;
    }
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    // The digits are kept as written, so "05" keeps its zero and "1.5" gives "%d.%d" with 1 and 5.
    // The views point into `text`, which must outlive them.
    numbers.push_back(text.substr(start, i - start));
    shape += "%d";
  }
  return shape;
}

// The translated template with the numbers in order; a template whose
// places do not match the numbers found is not used.
std::optional<std::string> FillNumbers(std::string_view shape, const std::vector<std::string_view>& numbers) {
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '%' && i + 1 < shape.size() && shape[i + 1] == 'd') {
      // More places than numbers; the test after the loop catches fewer places than numbers.
      if (next == numbers.size()) return std::nullopt;
      text += numbers[next++];
      ++i;
    } else {
      text += shape[i];
    }
  }
  if (next != numbers.size()) return std::nullopt;
  return text;
}

}  // namespace

// All or nothing: on a fault `error` gives the reason and no part of a catalogue is returned.
std::optional<Catalogue> Catalogue::FromMo(std::string_view bytes, std::string& error) {
  MoReader reader(bytes);
  uint32_t magic = 0;
  if (!reader.Word(0, magic) || bytes.size() < kMoHeaderBytes) {
    error = "too short to be a compiled catalogue";
    return std::nullopt;
  }
  if (magic != kMoMagic && magic != kMoMagicSwapped) {
    error = "not a compiled catalogue (its first bytes are not the .mo mark)";
    return std::nullopt;
  }
  reader.SetSwapped(magic == kMoMagicSwapped);
  uint32_t revision = 0, count = 0, english_table = 0, translated_table = 0;
  // The results need no check, as the header's full length was tested above.
  reader.Word(4, revision);
  reader.Word(8, count);
  reader.Word(12, english_table);
  reader.Word(16, translated_table);
  // The upper 16 bits are the major revision: 0 and 1 are read with any minor revision, 2 and
  // above are refused.
  if (revision >> 16 > 1) {
    error = "a catalogue revision this game does not read";
    return std::nullopt;
  }
  // Both tables must lie whole in the file before any entry is read, so a
  // count past the file's end costs no work.
  const uint64_t table_bytes = uint64_t{count} * 8;
  // The product is taken in 64 bits; in 32 bits a count of 0x20000000 would give 0 bytes and pass.
  if (english_table > bytes.size() || bytes.size() - english_table < table_bytes || translated_table > bytes.size() ||
      bytes.size() - translated_table < table_bytes) {
    error = "its tables run past the end of the file";
    return std::nullopt;
  }
  Catalogue catalogue;
  for (uint64_t i = 0; i < count; ++i) {
    std::string_view english, translated;
    if (!reader.Text(english_table, i, english) || !reader.Text(translated_table, i, translated)) {
      error = "entry " + std::to_string(i + 1) + " runs past the end of the file";
      return std::nullopt;
    }
    // The empty English text holds the catalogue's header, not a text; an
    // entry left untranslated stays English.
    if (english.empty() || translated.empty()) continue;
    catalogue.Add(std::string(english), std::string(translated));
  }
  return catalogue;
}

// The pointer belongs to the catalogue and must not be kept past a change of language.
const std::string* Catalogue::Find(std::string_view english) const {
  const auto it = entries_.find(english);
  return it == entries_.end() ? nullptr : &it->second;
}

namespace {

// The keys whose names a language says in its own words, marked for the
// catalogue; a letter, a digit or an F-key reads the same everywhere.
constexpr const char* kNamedKeys[] = {
    N_("Escape"),      N_("Up"),           N_("Down"),      N_("Left"),        N_("Right"),      N_("Space"),
    N_("Return"),      N_("Tab"),          N_("Backspace"), N_("LeftShift"),   N_("RightShift"), N_("LeftCtrl"),
    N_("RightCtrl"),   N_("LeftAlt"),      N_("RightAlt"),  N_("Insert"),      N_("Delete"),     N_("Home"),
    N_("End"),         N_("PageUp"),       N_("PageDown"),  N_("KeypadEnter"), N_("Minus"),      N_("Equals"),
    N_("LeftBracket"), N_("RightBracket"), N_("Backslash"), N_("Semicolon"),   N_("Apostrophe"), N_("Grave"),
    N_("Comma"),       N_("Period"),       N_("Slash"),
};

}  // namespace

// A name outside the list is returned without a lookup, so a catalogue entry for it would have no
// effect.
std::string ShownKeyName(Key key) {
  const std::string_view name = KeyName(key);
  for (const char* named : kNamedKeys) {
    if (name == named) return Tr(name);
  }
  return std::string(name);
}

std::string Tr(std::string_view english) {
  const Catalogue& catalogue = Current().catalogue;
  if (english.empty() || catalogue.size() == 0) return std::string(english);
  // The exact text comes first, so a text with digits can have a translation of its own ahead of
  // the numbered template.
  if (const std::string* whole = catalogue.Find(english)) return *whole;
  std::vector<std::string_view> numbers;
  const std::string shape = NumberTemplate(english, numbers);
  // Without numbers the shape equals the text just looked up, so a second search would find
  // nothing new.
  if (!numbers.empty()) {
    if (const std::string* translated = catalogue.Find(shape)) {
      if (std::optional<std::string> filled = FillNumbers(*translated, numbers)) return *filled;
    }
  }
  return std::string(english);
}

namespace {

// Fills each %s in order. Places left over when the parts run out stay as they are, and surplus
// parts are dropped: "%s of %s" with only "Field" gives "Field of %s". An inserted part is not
// searched for places itself.
template <class Parts>
std::string FillFrom(std::string_view shape, const Parts& parts) {
  std::string text;
  auto next = parts.begin();
  for (size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '%' && i + 1 < shape.size() && shape[i + 1] == 's' && next != parts.end()) {
      text += *next++;
      ++i;
    } else {
      text += shape[i];
    }
  }
  return text;
}

}  // namespace

std::string Fill(std::string_view shape, std::initializer_list<std::string_view> parts) {
  return FillFrom(shape, parts);
}

std::string FillParts(std::string_view shape, const std::vector<std::string>& parts) { return FillFrom(shape, parts); }

// A view of the stored name, good only until the next UseLanguage.
std::string_view LanguageInUse() { return Current().language; }

void UseLanguage(std::string language, Catalogue catalogue) {
  Current().language = std::move(language);
  Current().catalogue = std::move(catalogue);
}

void UseEnglish() { UseLanguage(std::string(kEnglish), Catalogue()); }

// An unset variable and an empty one both become "", which ChooseLanguage passes over.
LocaleVariables LocaleVariables::FromEnvironment() {
  auto read = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  return {read("LANGUAGE"), read("LC_ALL"), read("LC_MESSAGES"), read("LANG")};
}

// Names to try, most exact first: "sr_RS.UTF-8@latin" gives "sr_RS@latin", "sr_RS", "sr@latin" and
// "sr". A plain "de" gives one name, as repeats are dropped.
std::vector<std::string> LocaleCandidates(std::string_view locale) {
  // language[_territory][.charset][@modifier]
  std::string_view modifier;
  if (const size_t at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at);
    locale = locale.substr(0, at);
  }
  if (const size_t dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
  const std::string_view language = locale.substr(0, locale.find('_'));
  std::vector<std::string> names;
  auto add = [&](std::string name) {
    if (!name.empty() && name[0] != '@' && std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(std::move(name));
  };
  if (!modifier.empty()) add(std::string(locale) + std::string(modifier));
  add(std::string(locale));
  if (!modifier.empty()) add(std::string(language) + std::string(modifier));
  add(std::string(language));
  return names;
}

namespace {

bool IsEnglish(std::string_view name) { return name == kEnglish || name == "C" || name == "POSIX"; }

// The language one locale name gives: a catalogue's, English, or none.
std::optional<std::string> LanguageOf(std::string_view locale,
                                      const std::function<bool(std::string_view)>& has_catalogue) {
  for (const std::string& name : LocaleCandidates(locale)) {
    // The catalogue is asked before the English test at each name, so a regional catalogue is
    // found before the bare language settles on English.
    if (has_catalogue(name)) return name;
    if (IsEnglish(name)) return std::string(kEnglish);
  }
  return std::nullopt;
}

}  // namespace

// The player's setting goes first, then the LANGUAGE list, then the other locale variables, and
// English last. A setting that gives no language falls through to the environment.
std::string ChooseLanguage(std::string_view setting, const LocaleVariables& locale,
                           const std::function<bool(std::string_view)>& has_catalogue) {
  if (!setting.empty() && setting != "system") {
    if (std::optional<std::string> chosen = LanguageOf(setting, has_catalogue)) return *chosen;
  }
  std::string_view list = locale.language;
  // Entries are tried from left to right: "xx:de" with only a "de" catalogue gives "de".
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    if (entry.empty()) continue;
    if (std::optional<std::string> chosen = LanguageOf(entry, has_catalogue)) return *chosen;
  }
  // Only the first of these that is set counts, as for the C library.
  for (const std::string* name : {&locale.lc_all, &locale.lc_messages, &locale.lang}) {
    if (name->empty()) continue;
    if (std::optional<std::string> chosen = LanguageOf(*name, has_catalogue)) return *chosen;
    // A set LC_ALL without a catalogue therefore ends in English even if LANG names a language
    // that has one.
    break;
  }
  return std::string(kEnglish);
}

std::string CataloguePath(const std::string& locale_dir, std::string_view language) {
  return locale_dir + "/" + std::string(language) + "/LC_MESSAGES/" + std::string(kCatalogueName) + ".mo";
}

// Returns an empty string on success, or a sentence saying why the game stays in English. Pass a
// name stored elsewhere, not the view from LanguageInUse(), since the first step replaces that
// string.
std::string LoadLanguage(const std::string& locale_dir, std::string_view language) {
  // Done before anything can fail, so every early return leaves English in use and not the
  // language before.
  UseEnglish();
  if (language == kEnglish) return {};
  const std::string path = CataloguePath(locale_dir, language);
  std::string bytes, reason;
  if (!ReadFileText(path, kCatalogueInput, bytes, reason)) {
    return "the texts of " + std::string(language) + " are not shown (" + CannotBeRead(path, reason) +
           "): the game is in English";
  }
  // Parsed in full before it is installed, so a damaged file never leaves some texts translated
  // and others not.
  std::optional<Catalogue> catalogue = Catalogue::FromMo(bytes, reason);
  if (!catalogue) {
    return "the texts of " + std::string(language) + " are not shown (" + path + " is damaged: " + reason +
           "): the game is in English";
  }
  UseLanguage(std::string(language), std::move(*catalogue));
  return {};
}

}  // namespace platform
