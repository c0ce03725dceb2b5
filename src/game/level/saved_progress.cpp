#include "game/level/saved_progress.h"

#include <limits>

#include "game/shared/saved_keys.h"
#include "platform/store/key_value_store.h"

namespace game::progress {

const char* UnlockCounterKey(int level) {
  if (level >= 0 && level <= 10) return keys::kLevelsUnlocked;
  if (level >= 12 && level <= 22) return keys::kLevelsUnlocked1;
  return nullptr;
}

bool AdvanceUnlockCounter(int level, int chosen_level) {
  const char* key = UnlockCounterKey(level);
  if (!key) return false;
  const int unlocked = platform::store::GetInt(key);
  // Stored values are not validated; a counter already at the top of the
  // integer range has nowhere to go.
  if (unlocked != chosen_level || unlocked == std::numeric_limits<int>::max()) return false;
  platform::store::SetInt(key, unlocked + 1);
  return true;
}

const char* ReturnFlagKey(int level) {
  if (level >= 0 && level <= 10) return keys::kIsNext;
  if (level >= 12 && level <= 22) return keys::kIsNext1;
  if (level == 11 || level == 23) return keys::kIsNext2;
  return nullptr;
}

void SetReturnFlag(int level) {
  if (const char* key = ReturnFlagKey(level)) platform::store::SetInt(key, 1);
}

}  // namespace game::progress
