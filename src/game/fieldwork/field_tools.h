#pragma once
// The four field tools. Each is the shared FieldTool with its own row of the
// table of differences (field_tools.cpp).

#include "game/fieldwork/field_tool.h"

namespace game {

// Ploughs the soil: repaints the piece with `M1`.
class frontPlough : public FieldTool {
 public:
  frontPlough();
  static void Describe(platform::Fields<frontPlough>& f);
};

// Sows: shows the seeded look. Takes no material.
class SeedPloughing : public FieldTool {
 public:
  SeedPloughing();
};

// Waters: repaints with `M1` and turns the seeds into standing crop.
class Watering : public FieldTool {
 public:
  Watering();
  static void Describe(platform::Fields<Watering>& f);
};

// Harvests: repaints with `M1` and cuts the standing crop.
class harvest : public FieldTool {
 public:
  harvest();
  static void Describe(platform::Fields<harvest>& f);
};

}  // namespace game
