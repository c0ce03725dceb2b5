#include "app/window/ad_answer_mode.h"

#include "app/session/ad_front.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"

namespace farmapp::window {

void AdAnswerMode::BeforeFrame(platform::Engine& engine) {
  if (auto* screen = engine.TryService<platform::ads::AdScreen>()) AnswerAdScreen(*screen);
}

}  // namespace farmapp::window
