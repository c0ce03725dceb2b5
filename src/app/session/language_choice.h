#pragma once
// The language the window shows: the player's choice on the settings screen
// (`ui.language`: "system", "en", "de", "es"), else the system's locale,
// else English; each language's catalogue in the locale folder beside the
// game's data. The headless runner draws nothing and never asks.

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Settings;
}

namespace farmapp {

inline constexpr const char* kLanguageKey = "ui.language";

// The settings screen's choices: the setting's value and the name shown
// (each language by its own name, so a player who cannot read the one in
// use still finds theirs; "System" is translated).
struct LanguageChoice {
  const char* setting;
  const char* name;
};
const std::vector<LanguageChoice>& LanguageChoices();

// The compiled catalogues' folder for a scenes folder: `locale` beside it
// (the build tree, an installed package, $FARMGAME_DATA, the page), else
// beside the program (a build tree's program run on the source tree's scenes).
std::string LocaleFolder(const std::string& scenes_dir);

// Chooses the language for `setting` and the process's locale variables and
// uses it (platform::LoadLanguage); returns the warning when its catalogue
// does not read (English is used then), else empty.
std::string UseLanguageFor(std::string_view setting, const std::string& locale_dir);
std::string UseLanguageFrom(const platform::Settings& settings, const std::string& locale_dir);

// The file a clip plays in a language: a voice clip ("…/voice/call1_02.ogg")
// from the language's folder beside it ("…/voice/de/call1_02.ogg") when that
// holds it, so the player hears the lines the subtitles show; any other
// clip, English, and a language with no voice of its own, as named.
std::string SpokenClipFile(const std::string& file, std::string_view language);

}  // namespace farmapp
