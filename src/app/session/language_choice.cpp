/*
 * Settles which catalogue the game's text comes from and which file a voice clip plays.
 * UseLanguageFrom reads the setting and passes it to UseLanguageFor, which offers the platform
 * only languages whose catalogue is in the given folder, then loads the one chosen. SpokenClipFile
 * works apart from these, on one clip and a language handed to it.
 */
#include "app/session/language_choice.h"

#include <filesystem>
#include <system_error>

#include "platform/core/shown_text.h"
#include "platform/settings/settings.h"
#include "platform/ui/translation.h"

namespace fs = std::filesystem;

namespace farmapp {

const std::vector<LanguageChoice>& LanguageChoices() {
  static const std::vector<LanguageChoice> choices = {
      {"system", platform::N_("System")},
      {"en", "English"},
      {"de", "Deutsch"},
      {"es", "Espa\u00f1ol"},
  };
  return choices;
}

std::string LocaleFolder(const std::string& scenes_dir) {
  std::error_code ec;
  // Made absolute first because a bare "scenes" has no parent: run from /g it becomes /g/scenes,
  // giving /g/locale.
  const fs::path beside_scenes = fs::absolute(scenes_dir, ec).lexically_normal().parent_path() / "locale";
  if (!ec && fs::is_directory(beside_scenes, ec)) return beside_scenes.string();
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path beside_program = program.parent_path() / "locale";
    if (fs::is_directory(beside_program, ec)) return beside_program.string();
  }
  // Neither folder was found, so the path returned need not exist.
  return beside_scenes.string();
}

std::string UseLanguageFor(std::string_view setting, const std::string& locale_dir) {
  const std::string language =
      platform::ChooseLanguage(setting, platform::LocaleVariables::FromEnvironment(), [&](std::string_view name) {
        std::error_code ec;
        return fs::is_regular_file(platform::CataloguePath(locale_dir, name), ec);
      });
  return platform::LoadLanguage(locale_dir, language);
}

std::string UseLanguageFrom(const platform::Settings& settings, const std::string& locale_dir) {
  return UseLanguageFor(settings.GetString(kLanguageKey, "system"), locale_dir);
}

std::string SpokenClipFile(const std::string& file, std::string_view language) {
  if (language.empty() || language == platform::kEnglish) return file;
  const fs::path path(file);
  // Only a clip directly inside "voice" is mapped, so a path already in "voice/de" is returned
  // unchanged.
  if (path.parent_path().filename() != "voice") return file;
  const fs::path spoken = path.parent_path() / std::string(language) / path.filename();
  std::error_code ec;
  return fs::is_regular_file(spoken, ec) ? spoken.string() : file;
}

}  // namespace farmapp
