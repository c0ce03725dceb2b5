#include "game/traffic/wp_script.h"

namespace game {

void WPScript::OnEnable() {
  for (size_t i = 0; i < WayP.size(); ++i) platform::At(WayP, static_cast<long long>(i), "WayP")->SetActive(true);
}

void WPScript::OnDisable() {
  for (size_t i = 0; i < WayP.size(); ++i) {
    const auto& member = platform::At(WayP, static_cast<long long>(i), "WayP");
    // A member destroyed before the set (an unloading scene takes its objects
    // down one by one) is already out of sight; one never set is a fault.
    if (member.life() && !member) continue;
    member->SetActive(false);
  }
}

void WPScript::Describe(platform::Fields<WPScript>& f) { f.field("WayP", &WPScript::WayP); }

FARM_REGISTER_TYPE(WPScript);

}  // namespace game
