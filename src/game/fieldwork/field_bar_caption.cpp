#include "game/fieldwork/field_bar_caption.h"

#include <algorithm>
#include <cstdio>

#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"
#include "platform/core/shown_text.h"

namespace game {

namespace {

// What each field-work level's tool does to a tile, by level index, with
// the tiles done and the field's count: one sentence, so that a translation
// may put the numbers where its language wants them.
struct WorkWord {
  int levels[2];
  const char* shape;
};

constexpr WorkWord kWorkWords[] = {
    {{0, 6}, platform::N_("Ploughed %d / %d")},   {{1, 7}, platform::N_("Ploughed %d / %d")},
    {{2, 8}, platform::N_("Seeded %d / %d")},     {{3, 9}, platform::N_("Watered %d / %d")},
    {{4, 10}, platform::N_("Harvested %d / %d")},
};

}  // namespace

std::string FieldBarCaption::CaptionFor(int levelno, int counted) {
  for (const WorkWord& work : kWorkWords) {
    if (work.levels[0] != levelno && work.levels[1] != levelno) continue;
    // The harvester counts on past the field's end; the bar's words stop there.
    const int shown = std::clamp(counted, 0, FieldTool::kCompletionCount);
    char text[96];
    const int length = std::snprintf(text, sizeof text, work.shape, shown, FieldTool::kCompletionCount);
    return std::string(text, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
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
