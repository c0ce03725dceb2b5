#include "app/window/rumble_cues.h"

#include "game/fieldwork/field_tool.h"
#include "game/level/game_manager.h"

namespace farmapp::window {

std::optional<RumblePulse> RumbleCues::Watch() {
  const game::GameManager* director = game::GameManager::instance.TryGet();
  if (!director) return Watch(false, false);
  bool reaction = false;
  for (const auto& panel : director->PessMode) reaction = reaction || (panel && panel->activeInHierarchy());
  // The bar jumps to its finished value as the field's completion starts.
  const bool finished = director->FieldSlider && director->FieldSlider->value >= game::FieldTool::kFinishedSliderValue;
  return Watch(reaction, finished);
}

std::optional<RumblePulse> RumbleCues::Watch(bool reaction_showing, bool field_finished) {
  std::optional<RumblePulse> pulse;
  // The field first: a finished field is the bigger news of the two.
  if (reaction_showing && !reaction_was_showing_) pulse = kCollisionPulse;
  if (field_finished && !field_was_finished_) pulse = kFieldDonePulse;
  reaction_was_showing_ = reaction_showing;
  field_was_finished_ = field_finished;
  return pulse;
}

}  // namespace farmapp::window
