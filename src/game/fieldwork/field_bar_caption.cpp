#include "game/fieldwork/field_bar_caption.h"

#include <algorithm>

#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"

namespace game {

namespace {

// What each field-work level's tool does to a tile, by level index.
struct WorkWord {
  int levels[2];
  const char* word;
};

constexpr WorkWord kWorkWords[] = {
    {{0, 6}, "Ploughed"}, {{1, 7}, "Ploughed"}, {{2, 8}, "Seeded"}, {{3, 9}, "Watered"}, {{4, 10}, "Harvested"},
};

}  // namespace

std::string FieldBarCaption::CaptionFor(int levelno, int counted) {
  for (const WorkWord& work : kWorkWords) {
    if (work.levels[0] != levelno && work.levels[1] != levelno) continue;
    // The harvester counts on past the field's end; the bar's words stop there.
    const int shown = std::clamp(counted, 0, FieldTool::kCompletionCount);
    return std::string(work.word) + " " + std::to_string(shown) + " / " + std::to_string(FieldTool::kCompletionCount);
  }
  return {};
}

void FieldBarCaption::LateUpdate() {
  const GameManager* director = GameManager::instance.TryGet();
  if (!caption || !director) return;
  std::string text = CaptionFor(director->levelno, director->FieldCount);
  if (caption->text != text) caption->text = std::move(text);
}

void FieldBarCaption::Describe(platform::Fields<FieldBarCaption>& f) { f.field("caption", &FieldBarCaption::caption); }

FARM_REGISTER_TYPE(FieldBarCaption);

}  // namespace game
