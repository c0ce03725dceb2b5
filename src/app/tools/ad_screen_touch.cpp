/*
 * Lays out two made-up ad screens, a rewarded ad and a consent form, for a given window and
 * reports the buttons that are too small to touch or not wholly on the canvas. Each screen has its
 * own contents object, and CheckScreen appends to one shared list, so a single button can add two
 * faults.
 */
#include "app/tools/ad_screen_touch.h"

#include <string>

#include "platform/ads/ad_screen_layout.h"
#include "platform/ui/canvas_scaler.h"

namespace farmapp {

namespace {

namespace ads = platform::ads;

bool IsButton(const ads::AdControl& control) {
  // The close control counts while it counts down: it is the same button then.
  return control.pressable() || control.kind == ads::AdControlKind::CloseButton;
}

void CheckScreen(const char* screen_name, const ads::AdScreenContents& contents, glm::vec2 window, float min_size,
                 std::vector<platform::LayoutFault>& faults) {
  // The layout and the bounds test work in canvas units while min_size is in window pixels, which
  // is why TouchSizeFault is given the window as well.
  const glm::vec2 canvas = platform::CanvasScaler(window).canvasSize();
  for (const ads::AdControl& control : ads::LayOutAdScreen(contents, canvas)) {
    if (!IsButton(control)) continue;
    const std::string path = std::string(screen_name) + "/" + control.label;
    // The rectangle's z and w are its width and height.
    if (std::string fault = platform::TouchSizeFault(glm::vec2(control.rect.z, control.rect.w), window, min_size);
        !fault.empty()) {
      faults.push_back({path, std::move(fault)});
    }
    if (!platform::RectInside(control.rect, glm::vec4(0.0f, 0.0f, canvas.x, canvas.y))) {
      faults.push_back({path, "the button lies partly off the phone's screen"});
    }
  }
}

}  // namespace

std::vector<platform::LayoutFault> CheckAdScreenTouchSizes(glm::vec2 window, float min_size) {
  std::vector<platform::LayoutFault> faults;
  ads::AdScreenContents ad;
  ad.fullScreenAd = ads::FullScreenAdOnScreen{"primary", ads::FullScreenFormat::Rewarded, "rewarded"};
  CheckScreen("full-screen ad", ad, window, min_size, faults);
  ads::AdScreenContents form;
  form.consentForm = ads::ConsentFormOnScreen{{"Consent", "Do not consent", "Close"}};
  CheckScreen("consent form", form, window, min_size, faults);
  return faults;
}

}  // namespace farmapp
