#pragma once
// What each of the 24 levels is, one row a level: the field the setup
// prepares and whether working it finishes the level, the vehicle and the
// tool, what the pick-up puts on the vehicle and takes out of the level (or
// what the trolley carries from the start), where the on-foot character
// starts, how the level ends and whether a cutscene comes first. The level director, the vehicle events, the
// scene check's level report and the autopilot all read these rows, so a new
// rule or level is a row here and its game code.
//
// The scene supplies the rest (the routes and their checkpoints, the check
// posts); the report reads those from the scene itself.

#include <array>

namespace game {

inline constexpr int kLevelCount = 24;
inline constexpr int kLastLevelOfFirstPanel = 11;

enum class LevelKind {
  FieldWork,  // work the field with the vehicle's tool
  Delivery,   // take the trolley's load to the market
  Tow,        // tow a broken vehicle home
  Escort,     // drive to a broken vehicle and lead it along the route
};

// The array of field pieces the setup prepares.
enum class FieldArray { None, Field, Field1 };

// What works the field, and where the vehicle events find it.
enum class Tool { None, FrontPlough, SecondPlough, SeedDrill, WaterTank, Harvester };

// The vehicle events' load fields, by their names.
enum class LoadSlot { None, item, item1, item2, item3, item4 };

// The trolley the director shows on its own at the start, beside the one on the vehicle.
enum class StartTrolley { None, TrollyCorn, Trollypum };

enum class LevelFinish {
  FieldWorked,  // the field's tiles are worked
  RouteFinish,  // the route's "Finish" trigger
  BusStop,      // the towed bus reaches its stop ("Finish" also serves)
};

struct LevelRules {
  LevelKind kind = LevelKind::Delivery;
  FieldArray field = FieldArray::None;
  // The look each prepared piece shows beside its tile (child 0): -1 none,
  // 1 seeded, 2 crops standing.
  int field_look = -1;
  int vehicle = -1;  // the director's vheno for the level; -1 keeps the scene's
  Tool tool = Tool::None;
  // The pick-up: the element of the vehicle's Tractoritems it shows, -1 for
  // none; the elements of the director's items it hides, -1 for none; the load.
  int tractor_item = -1;
  std::array<int, 2> level_items{-1, -1};
  LoadSlot load = LoadSlot::None;
  bool loaded_at_start = false;  // the trolley and its load show on "Skip", with no pick-up
  bool on_foot_start = false;    // the character starts at the level's "PlayerStartingPoint"
  StartTrolley trolley = StartTrolley::None;
  LevelFinish finish = LevelFinish::RouteFinish;
  bool cutscene = false;  // the phone call's cutscene plays before the level

  bool works_field() const { return kind == LevelKind::FieldWork; }
  bool has_pick_up() const { return tractor_item >= 0 && !loaded_at_start; }
};

// The level's row; throws std::out_of_range outside 0-23.
const LevelRules& RulesOf(int level);

// "item" .. "item4", or "" for none.
const char* LoadSlotName(LoadSlot slot);

}  // namespace game
