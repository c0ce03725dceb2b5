#include "game/ads/loading_progress.h"

#include "game/ads/loading_ads_script.h"
#include "game/ads/loading_ads_script1.h"

namespace game {

void LoadingProgress::Update() {
  if (!bar) return;  // a screen without a bar shows no progress
  // The screen's script sits beside this component, whichever of the two it is.
  if (const auto* script = sceneObject().GetComponent<LoadingAdsScript>()) {
    bar->value = script->progress();
  } else if (const auto* script1 = sceneObject().GetComponent<LoadingAdsScript1>()) {
    bar->value = script1->progress();
  }
}

void LoadingProgress::Describe(platform::Fields<LoadingProgress>& f) { f.field("bar", &LoadingProgress::bar); }

FARM_REGISTER_TYPE(LoadingProgress);

}  // namespace game
