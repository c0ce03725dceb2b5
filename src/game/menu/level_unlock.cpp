#include "game/menu/level_unlock.h"

#include <charconv>

#include "game/shared/saved_keys.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/button.h"

namespace game {

namespace {

// The whole name as a decimal integer; nothing before or after the digits.
bool ParseLevelIndex(const std::string& text, int& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  auto [end, error] = std::from_chars(first, last, out);
  return !text.empty() && error == std::errc() && end == last;
}

// Reads the panel's counter into the button's interactable state. The name
// is checked before anything is touched.
void DecideLevelButtonLock(platform::Component& self, const char* counter_key, std::string& nam, int& levelnum) {
  const platform::SceneObject& button_object = self.sceneObject();
  nam = button_object.name();
  int parsed = 0;
  if (!ParseLevelIndex(nam, parsed)) {
    throw platform::SceneDataError("the level button's name \"" + nam + "\" is not a level index in decimal digits");
  }
  levelnum = parsed;
  const int unlocked = platform::store::GetInt(counter_key);
  auto* button = button_object.GetComponent<platform::Button>();
  if (!button) throw platform::SceneDataError("the level button has no Button");
  button->interactable = unlocked >= levelnum;
}

}  // namespace

void LevelUnlock1::Start() { DecideLevelButtonLock(*this, keys::kLevelsUnlocked, nam, levelnum); }

void LevelUnlock::Start() { DecideLevelButtonLock(*this, keys::kLevelsUnlocked1, nam, levelnum); }

void LevelUnlock::Describe(platform::Fields<LevelUnlock>& f) { f.field("Locked", &LevelUnlock::Locked); }

FARM_REGISTER_TYPE(LevelUnlock1);
FARM_REGISTER_TYPE(LevelUnlock);

}  // namespace game
