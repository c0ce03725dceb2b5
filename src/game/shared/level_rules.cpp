#include "game/shared/level_rules.h"

#include <stdexcept>
#include <string>

namespace game {

namespace {

using K = LevelKind;
using F = FieldArray;
using T = Tool;
using L = LoadSlot;
using E = LevelFinish;

constexpr LevelRules Work(F field, int look, int vehicle, T tool, int tractor_item, std::array<int, 2> items) {
  return {.kind = K::FieldWork,
          .field = field,
          .field_look = look,
          .vehicle = vehicle,
          .tool = tool,
          .tractor_item = tractor_item,
          .level_items = items,
          .finish = E::FieldWorked};
}

constexpr LevelRules PickUp(K kind, int tractor_item, int item, L load = L::None) {
  return {.kind = kind, .tractor_item = tractor_item, .level_items = {item, -1}, .load = load};
}

constexpr LevelRules LoadedAtStart(L load) {
  return {.kind = K::Delivery, .tractor_item = 4, .load = load, .loaded_at_start = true, .on_foot_start = true};
}

// The first panel's market runs: the field is prepared but not worked, and
// the director shows the loaded trolley by the road.
constexpr LevelRules Market(int item, L load, StartTrolley trolley) {
  return {.kind = K::Delivery,
          .field = F::Field,
          .vehicle = 0,
          .tractor_item = 4,
          .level_items = {item, -1},
          .load = load,
          .trolley = trolley};
}

constexpr LevelRules WithOnFootStart(LevelRules rules) {
  rules.on_foot_start = true;
  return rules;
}

constexpr LevelRules WithCutScene(LevelRules rules) {
  rules.cutscene = true;
  return rules;
}

constexpr LevelRules kLevels[kLevelCount] = {
    Work(F::Field, -1, 0, T::FrontPlough, 0, {0, 6}),      // 0 front ploughing
    Work(F::Field, -1, 0, T::SecondPlough, 1, {1, 7}),     // 1 ploughing with the second plough
    Work(F::Field, -1, 0, T::SeedDrill, 2, {2, 8}),        // 2 seed ploughing
    Work(F::Field, 1, 0, T::WaterTank, 3, {3, 9}),         // 3 watering: the field is already seeded
    Work(F::Field, 2, 1, T::Harvester, -1, {-1, -1}),      // 4 harvesting with the harvester: crops standing
    Market(4, L::item, StartTrolley::TrollyCorn),          // 5 corn to the market
    Work(F::Field1, -1, 0, T::FrontPlough, 0, {0, 6}),     // 6 front ploughing
    Work(F::Field1, -1, 0, T::SecondPlough, 1, {1, 7}),    // 7 ploughing with the second plough
    Work(F::Field1, -1, 0, T::SeedDrill, 2, {2, 8}),       // 8 seed ploughing
    Work(F::Field1, 1, 0, T::WaterTank, 3, {3, 9}),        // 9 watering
    Work(F::Field1, 2, 1, T::Harvester, -1, {-1, -1}),     // 10 harvesting
    Market(5, L::item1, StartTrolley::Trollypum),          // 11 pumpkins to the market
    WithCutScene(PickUp(K::Tow, 5, 10)),                   // 12 the broken tractor
    {.kind = K::Escort, .cutscene = true},                 // 13 the broken bus, led along the route
    PickUp(K::Delivery, 4, 11, L::item2),                  // 14 hay
    LoadedAtStart(L::item4),                               // 15 crates from the start
    PickUp(K::Delivery, 4, 12, L::item1),                  // 16 pumpkins
    WithCutScene(WithOnFootStart(PickUp(K::Tow, 6, 13))),  // 17 the broken truck
    PickUp(K::Delivery, 4, 14, L::item),                   // 18 corn
    // 19 the broken bus, towed to its stop
    {.kind = K::Tow, .tractor_item = 7, .level_items = {15, -1}, .finish = E::BusStop, .cutscene = true},
    PickUp(K::Delivery, 4, 16, L::item4),  // 20 crates
    LoadedAtStart(L::item2),               // 21 hay from the start
    PickUp(K::Tow, 6, 17),                 // 22 the broken truck
    LoadedAtStart(L::item3),               // 23 logs from the start
};

// The field-work levels, and only they, end when their field is worked.
constexpr bool KindsAndFinishesAgree() {
  for (const LevelRules& rules : kLevels) {
    if ((rules.kind == K::FieldWork) != (rules.finish == E::FieldWorked)) return false;
  }
  return true;
}
static_assert(KindsAndFinishesAgree(), "a level that works its field ends when it is worked, and no other does");

}  // namespace

const LevelRules& RulesOf(int level) {
  if (level < 0 || level >= kLevelCount) throw std::out_of_range("level " + std::to_string(level) + " is not 0-23");
  return kLevels[level];
}

const char* LoadSlotName(LoadSlot slot) {
  switch (slot) {
    case LoadSlot::item: return "item";
    case LoadSlot::item1: return "item1";
    case LoadSlot::item2: return "item2";
    case LoadSlot::item3: return "item3";
    case LoadSlot::item4: return "item4";
    case LoadSlot::None: return "";
  }
  return "";
}

}  // namespace game
