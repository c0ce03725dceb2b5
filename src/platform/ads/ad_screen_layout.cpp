/*
 * Turns a snapshot of banners, full-screen ad and consent form into one flat list of labelled
 * rectangles, and finds which of them lies at a point. LayOutAdScreen appends from the bottom
 * layer to the top, and TopmostControlAt reads the list backwards, so the order of appending
 * decides which control gets a press. Nothing is kept between calls. Rectangles hold the
 * lower-left corner, then width and height, with y growing upwards.
 */
#include "platform/ads/ad_screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/common.hpp>

#include "platform/core/shown_text.h"

namespace platform::ads {

namespace {

// Sizes in the screen's units. A banner's size is its network's, in
// density-independent units taken one to one. Every control is at least
// kTouchHeight tall: the smallest phone held sideways shows 720 units in
// 390 page pixels, and a finger needs 44 of them to hit a control surely.
constexpr float kTouchHeight = 84.0f;
// At 720 units to 390 page pixels, 44 pixels are about 81.2 units, which the 84 of kTouchHeight
// just clears. The skip button uses this size too.
constexpr glm::vec2 kCloseSize{150.0f, kTouchHeight};
constexpr glm::vec2 kAdvertiserSize{300.0f, kTouchHeight};
constexpr float kMargin = 16.0f;
// Three choices with their gaps take 3 * 200 + 2 * 30 = 660 units and fit the form's 720; a fourth
// would need 890.
constexpr glm::vec2 kChoiceSize{200.0f, kTouchHeight};
constexpr float kChoiceGap = 30.0f;
// The choices' row sits kMargin * 2 above the form's foot; the question
// keeps the upper part, two lines of text with room round them.
constexpr glm::vec2 kFormSize{720.0f, kMargin * 2.0f + kChoiceSize.y + 204.0f};

constexpr const char* kConsentQuestion = N_("Your privacy: may we use your data to show ads that suit you?");

glm::vec4 Rect(glm::vec2 corner, glm::vec2 size) { return {corner.x, corner.y, size.x, size.y}; }

AdControl Control(AdControlKind kind, std::string label, glm::vec4 rect, bool ready = true) {
  AdControl c;
  c.kind = kind;
  c.label = std::move(label);
  c.rect = rect;
  c.ready = ready;
  return c;
}

void AddBanners(const AdScreenContents& contents, glm::vec2 screen, std::vector<AdControl>& out) {
  for (const BannerOnScreen& b : contents.banners) {
    const glm::vec2 size(static_cast<float>(b.size.width), static_cast<float>(b.size.height));
    const std::string label = b.hasAd ? "Ad: " + b.adUnitId : N_("Ad loading...");
    // A banner still waiting for its ad gets its rectangle too, but is marked not ready.
    out.push_back(Control(AdControlKind::Banner, label, Rect(BannerCorner(b.anchor, size, screen), size), b.hasAd));
    if (b.hasAd) {
      // The shape and its parts repeat the finished label in pieces: each %s is filled from
      // label_parts in order, so the two must change together.
      out.back().label_shape = N_("Ad: %s");
      out.back().label_parts = {b.adUnitId};
    }
  }
}

// Rounds up, so 4.2 seconds reads "Close in 5" and the text never shows 0 while time remains.
std::string CloseLabel(double countdown) {
  if (countdown <= 0.0) return N_("Close");
  char label[48];
  const int length = std::snprintf(label, sizeof label, N_("Close in %d"), static_cast<int>(std::ceil(countdown)));
  // snprintf returns the length the whole text would need, or a negative value on failure.
  // Clamping to 0..47 keeps the copy inside the buffer: 60 becomes 47, -1 becomes an empty label.
  return std::string(label, static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof label) - 1)));
}

// Needs contents.fullScreenAd to be set; LayOutAdScreen checks it. The ad's own rectangle goes in
// before its buttons, or it would cover them and take their presses.
void AddFullScreenAd(const AdScreenContents& contents, glm::vec2 screen, std::vector<AdControl>& out) {
  const FullScreenAdOnScreen& ad = *contents.fullScreenAd;
  const std::string title = std::string(FullScreenFormatTitle(ad.format)) + " (" + ad.network + " network): " + ad.id;
  out.push_back(Control(AdControlKind::FullScreenAd, title, Rect({0.0f, 0.0f}, screen)));
  out.back().label_shape = N_("%s (%s network): %s");
  out.back().label_parts = {FullScreenFormatTitle(ad.format), ad.network, ad.id};
  // On a 1280 by 720 screen this is (1280 - 16 - 150, 720 - 16 - 84) = (1114, 620).
  const glm::vec2 top_right(screen.x - kMargin - kCloseSize.x, screen.y - kMargin - kCloseSize.y);
  out.push_back(Control(AdControlKind::CloseButton, CloseLabel(contents.closeCountdown), Rect(top_right, kCloseSize),
                        contents.closeCountdown <= 0.0));
  if (ad.format == FullScreenFormat::Rewarded) {
    out.push_back(Control(AdControlKind::SkipButton, N_("Skip"), Rect({kMargin, top_right.y}, kCloseSize)));
  }
  const glm::vec2 advertiser((screen.x - kAdvertiserSize.x) * 0.5f, kMargin * 3.0f);
  out.push_back(Control(AdControlKind::AdvertiserButton, N_("Visit advertiser"), Rect(advertiser, kAdvertiserSize)));
}

void AddConsentForm(const AdScreenContents& contents, glm::vec2 screen, std::vector<AdControl>& out) {
  const ConsentFormOnScreen& form = *contents.consentForm;
  // A screen smaller than the form shrinks the form to fit, each axis on its own.
  const glm::vec2 size = glm::min(kFormSize, screen);
  const glm::vec2 corner = (screen - size) * 0.5f;
  out.push_back(Control(AdControlKind::ConsentForm, kConsentQuestion, Rect(corner, size)));
  const float n = static_cast<float>(form.choices.size());
  // Two choices give 2 * 200 + 30 = 430. The max keeps an empty list at 0 instead of -30.
  const float row = n * kChoiceSize.x + std::max(0.0f, n - 1.0f) * kChoiceGap;
  // Centres the row: on a 1280 by 720 screen the form starts at x = 280, so two choices start at
  // 425 and 655.
  float x = corner.x + (size.x - row) * 0.5f;
  for (const std::string& choice : form.choices) {
    out.push_back(Control(AdControlKind::ConsentChoice, choice, Rect({x, corner.y + kMargin * 2.0f}, kChoiceSize)));
    x += kChoiceSize.x + kChoiceGap;
  }
}

}  // namespace

// Example: a 320 by 50 banner anchored at Top on a 1280 by 720 screen gets the corner (480, 670).
glm::vec2 BannerCorner(AdPosition anchor, glm::vec2 size, glm::vec2 screen) {
  const float left = 0.0f, centre = (screen.x - size.x) * 0.5f, right = screen.x - size.x;
  const float bottom = 0.0f, middle = (screen.y - size.y) * 0.5f, top = screen.y - size.y;
  switch (anchor) {
    case AdPosition::Top: return {centre, top};
    case AdPosition::Bottom: return {centre, bottom};
    case AdPosition::TopLeft: return {left, top};
    case AdPosition::TopRight: return {right, top};
    case AdPosition::BottomLeft: return {left, bottom};
    case AdPosition::BottomRight: return {right, bottom};
    case AdPosition::Center: return {centre, middle};
  }
  // Reached only by a value outside the enumerators, which is placed as Top.
  return {centre, top};
}

const char* FullScreenFormatTitle(FullScreenFormat format) {
  switch (format) {
    case FullScreenFormat::Interstitial: return N_("Interstitial ad");
    case FullScreenFormat::Rewarded: return N_("Rewarded ad");
    case FullScreenFormat::AppOpen: return N_("App-open ad");
    case FullScreenFormat::Placement: return N_("Video ad");
  }
  return N_("Ad");
}

std::vector<AdControl> LayOutAdScreen(const AdScreenContents& contents, glm::vec2 screen) {
  std::vector<AdControl> out;
  // Banners first, so a full-screen ad and the form lie over them.
  AddBanners(contents, screen, out);
  if (contents.fullScreenAd) AddFullScreenAd(contents, screen, out);
  if (contents.consentForm) AddConsentForm(contents, screen, out);
  return out;
}

// Returns a copy, so the result outlives the list, which may be a temporary.
std::optional<AdControl> TopmostControlAt(const std::vector<AdControl>& controls, glm::vec2 point) {
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (it->Contains(point)) return *it;
  }
  return std::nullopt;
}

}  // namespace platform::ads
