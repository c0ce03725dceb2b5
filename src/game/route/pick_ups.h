#pragma once
// The levels' pick-ups: what the vehicle events put on the vehicle and take
// out of the level when it drives through the "MainPickUp", and which loads
// are on the trolley from the start. One table for the game (the vehicle
// events, the level director) and for the scene check's level report.
//
// Header only: the level director reads it too, and links nothing of the route.

#include <array>

#include "game/route/check_point.h"

namespace game {

struct PickUpSwap {
  std::array<int, 2> levels;                // -1 for none
  int tractor_item;                         // element of Tractoritems shown
  std::array<int, 2> level_items;           // elements of GameManager::items hidden, -1 for none
  CheckPoint::ObjectRef CheckPoint::*load;  // load shown on the vehicle, or null
};

inline constexpr PickUpSwap kPickUpSwaps[] = {
    {{0, 6}, 0, {0, 6}, nullptr},
    {{1, 7}, 1, {1, 7}, nullptr},
    {{2, 8}, 2, {2, 8}, nullptr},
    {{3, 9}, 3, {3, 9}, nullptr},
    {{5, -1}, 4, {4, -1}, &CheckPoint::item},
    {{11, -1}, 4, {5, -1}, &CheckPoint::item1},
    {{12, -1}, 5, {10, -1}, nullptr},
    {{14, -1}, 4, {11, -1}, &CheckPoint::item2},
    {{16, -1}, 4, {12, -1}, &CheckPoint::item1},
    {{17, -1}, 6, {13, -1}, nullptr},
    {{18, -1}, 4, {14, -1}, &CheckPoint::item},
    {{19, -1}, 7, {15, -1}, nullptr},
    {{20, -1}, 4, {16, -1}, &CheckPoint::item4},
    {{22, -1}, 6, {17, -1}, nullptr},
    // Levels 4, 10 and 13 swap nothing; 15, 21 and 23 carry their load from the start.
};

// The levels whose trolley is loaded before the player reaches the vehicle:
// the director shows the trolley (Tractoritems[4]) and the load when the level starts.
struct CarriedLoad {
  int level;
  int tractor_item;
  CheckPoint::ObjectRef CheckPoint::*load;
};

inline constexpr CarriedLoad kCarriedLoads[] = {
    {15, 4, &CheckPoint::item4},
    {21, 4, &CheckPoint::item2},
    {23, 4, &CheckPoint::item3},
};

// The level's row, or null when it has none.
inline const PickUpSwap* PickUpSwapOf(int level) {
  if (level < 0) return nullptr;  // -1 marks an unused place and matches no level
  for (const PickUpSwap& swap : kPickUpSwaps)
    if (swap.levels[0] == level || swap.levels[1] == level) return &swap;
  return nullptr;
}

inline const CarriedLoad* CarriedLoadOf(int level) {
  for (const CarriedLoad& carried : kCarriedLoads)
    if (carried.level == level) return &carried;
  return nullptr;
}

}  // namespace game
