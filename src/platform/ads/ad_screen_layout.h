#pragma once
// Where the things of the ad screen go on a screen of a given size: banners
// at their networks' anchors in their own size, a full-screen ad over the
// whole screen with its close control at the top right, the consent form as
// a dialog in the middle with its choices in a row. One layout serves the
// window's drawing, the presses, and the players that find controls by it.

#include <optional>
#include <vector>

#include "platform/ads/ad_screen.h"

namespace platform::ads {

struct AdScreenContents {
  std::vector<BannerOnScreen> banners;
  std::optional<FullScreenAdOnScreen> fullScreenAd;
  double closeCountdown = 0.0;  // seconds until the ad's close control can be pressed
  std::optional<ConsentFormOnScreen> consentForm;
};

// Bottom first, as AdScreen::Controls.
std::vector<AdControl> LayOutAdScreen(const AdScreenContents& contents, glm::vec2 screen);

// The topmost control at `point`, if any.
std::optional<AdControl> TopmostControlAt(const std::vector<AdControl>& controls, glm::vec2 point);

// A banner's corner for its anchor (bottom-left origin).
glm::vec2 BannerCorner(AdPosition anchor, glm::vec2 size, glm::vec2 screen);

const char* FullScreenFormatTitle(FullScreenFormat format);

}  // namespace platform::ads
