// The field bar's words: what the level's tool counts, up to the count that
// completes the field.

#include <gtest/gtest.h>

#include <string>

#include "game/fieldwork/field_bar_caption.h"

namespace {

struct CaptionCase {
  int level;
  int counted;
  std::string words;
};

TEST(FieldBarCaption, SaysWhatTheLevelsToolHasDone) {
  const CaptionCase cases[] = {
      {0, 120, "Ploughed 120 / 259"},  {7, 0, "Ploughed 0 / 259"},      {2, 31, "Seeded 31 / 259"},
      {9, 258, "Watered 258 / 259"},   {4, 259, "Harvested 259 / 259"},
      {10, 275, "Harvested 259 / 259"},  // the harvester counts on; the words stop at the field's end
      {5, 0, ""},                         // the market run works no field
      {23, 0, ""},
  };
  for (const CaptionCase& c : cases) {
    EXPECT_EQ(game::FieldBarCaption::CaptionFor(c.level, c.counted), c.words) << "level " << c.level;
  }
}

}  // namespace
