#pragma once
// The progress rules of a level play: which unlock counter a completed level
// raises, and which return flag "Next" leaves for the menu. The keys
// themselves are named in saved_keys.h only.

namespace game::progress {

// The unlock counter a completion of `level` may raise, or null for the last
// level of each panel (11, 23) and any index outside the panels: those
// completions unlock nothing.
const char* UnlockCounterKey(int level);

// Raises the counter of `level`'s panel by one, but only when it still holds
// `chosen_level` (the level picked in the menu). Replaying an older level, or
// completing the same level play a second time, therefore writes nothing.
// Returns whether the counter was raised.
bool AdvanceUnlockCounter(int level, int chosen_level);

// The return flag "Next" sets after `level`, or null when the menu should
// open its first screen.
const char* ReturnFlagKey(int level);

// Sets the return flag of `level` to 1, if it has one.
void SetReturnFlag(int level);

}  // namespace game::progress
