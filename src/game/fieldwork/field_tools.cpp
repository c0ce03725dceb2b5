#include "game/fieldwork/field_tools.h"

namespace game {

namespace {

using Change = PieceChange;
using Array = FinishedField::Array;

// ---- the table of differences ------------------------------------------
// Per tool: what a counted tile changes on its piece, which level indices
// finish which field array, and the finished look given to each piece then.
// Changes are made in the order listed. Every finished look but the
// harvester's switches the tile (child 0) off, taking the rest of the field
// out of play.

constexpr Change kPloughTile[] = {Change::Material()};
constexpr FinishedField kPloughFinishes[] = {
    {0, Array::Field}, {1, Array::Field}, {6, Array::Field1}, {7, Array::Field1}};
constexpr Change kPloughFinished[] = {Change::Material(), Change::Off(0)};

constexpr Change kSeedTile[] = {Change::On(1)};
constexpr FinishedField kSeedFinishes[] = {{2, Array::Field}, {8, Array::Field1}};
constexpr Change kSeedFinished[] = {Change::On(1), Change::Off(0)};

constexpr Change kWaterTile[] = {Change::Material(), Change::On(2), Change::Off(1)};
constexpr FinishedField kWaterFinishes[] = {{3, Array::Field}, {9, Array::Field1}};
constexpr Change kWaterFinished[] = {Change::Material(), Change::On(2), Change::Off(0)};

// In the second panel's harvest level the cut look shows only once the
// whole field is finished; in the first panel's it shows tile by tile.
constexpr Change kHarvestTile[] = {Change::Material(), Change::On(3, /*only_at_level=*/4), Change::Off(2)};
constexpr FinishedField kHarvestFinishes[] = {{4, Array::Field}, {10, Array::Field1}};
constexpr Change kHarvestFinished[] = {Change::Material(), Change::On(3), Change::Off(2)};

const FieldToolRules kPloughRules{kPloughTile, kPloughFinishes, kPloughFinished};
const FieldToolRules kSeedRules{kSeedTile, kSeedFinishes, kSeedFinished};
const FieldToolRules kWaterRules{kWaterTile, kWaterFinishes, kWaterFinished};
const FieldToolRules kHarvestRules{kHarvestTile, kHarvestFinishes, kHarvestFinished};

}  // namespace

frontPlough::frontPlough() : FieldTool(kPloughRules) {}
void frontPlough::Describe(platform::Fields<frontPlough>& f) { DescribeMaterial(f); }

SeedPloughing::SeedPloughing() : FieldTool(kSeedRules) {}

Watering::Watering() : FieldTool(kWaterRules) {}
void Watering::Describe(platform::Fields<Watering>& f) { DescribeMaterial(f); }

harvest::harvest() : FieldTool(kHarvestRules) {}
void harvest::Describe(platform::Fields<harvest>& f) { DescribeMaterial(f); }

FARM_REGISTER_TYPE(frontPlough);
FARM_REGISTER_TYPE(SeedPloughing);
FARM_REGISTER_TYPE(Watering);
FARM_REGISTER_TYPE(harvest);

}  // namespace game
