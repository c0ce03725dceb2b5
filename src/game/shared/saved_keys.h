#pragma once
// Every key the game keeps in the persistent store. Nothing else is saved.

namespace game::keys {

// Unlock counters: the highest playable level index of each panel.
inline constexpr const char* kLevelsUnlocked = "LevelsUnlocked";    // first panel, 0-11
inline constexpr const char* kLevelsUnlocked1 = "LevelsUnlocked1";  // second panel, 12-23
// One-shot return flags read and cleared by the menu when it next opens.
inline constexpr const char* kIsNext = "isnext";    // open the first level panel
inline constexpr const char* kIsNext1 = "isnext1";  // open the second level panel
inline constexpr const char* kIsNext2 = "isnext2";  // open the mode selection
// The level index last chosen in the menu.
inline constexpr const char* kLevelsNo = "Levels_no";
// Which ad network's interstitial the next ad moment shows (0 or 1).
inline constexpr const char* kCO = "CO";
// Any non-zero value keeps the primary network's interstitial from showing.
inline constexpr const char* kRemoveAD = "RemoveAD";

}  // namespace game::keys
