#pragma once
// The ad screen's own controls (a full-screen ad's Close, Skip and "Visit
// advertiser", the consent form's choices) measured as a finger meets them on
// the smallest phone held sideways. The banners are left out: their size is
// their network's, not ours to choose.

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/layout_check.h"

namespace farmapp {

// Every control of a rewarded ad (the one with the most controls) and of the
// consent form, each laid out alone on the canvas a `window` pixels big shows,
// that is under `min_size` pixels there or lies partly off that canvas.
std::vector<platform::LayoutFault> CheckAdScreenTouchSizes(glm::vec2 window = platform::kPhoneScreen,
                                                           float min_size = platform::kMinTouchSize);

}  // namespace farmapp
