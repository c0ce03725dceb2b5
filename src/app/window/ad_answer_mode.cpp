#include "app/window/ad_answer_mode.h"

#include "app/session/ad_front.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/ui/input_script.h"

namespace farmapp::window {

void AdAnswerMode::BeforeFrame(platform::Engine& engine) {
  // A person answers in this run, or answered in the recording played.
  if (auto* script = engine.TryService<platform::InputScript>(); script && script->ads_answered_by_player()) return;
  if (auto* screen = engine.TryService<platform::ads::AdScreen>()) AnswerAdScreen(*screen);
}

}  // namespace farmapp::window
