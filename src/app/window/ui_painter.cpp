#include "app/window/ui_painter.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <imgui.h>

#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// Seconds a full-screen ad shows before it can be closed.
constexpr float kAdCountdownSeconds = 3.0f;

ImU32 Colour(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

struct ScreenMap {
  glm::vec2 scale;
  float window_height;
  // Reference rectangle (bottom-left origin) to window corners (top-left origin).
  void Corners(const glm::vec4& r, ImVec2& top_left, ImVec2& bottom_right) const {
    top_left = ImVec2(r.x * scale.x, window_height - (r.y + r.w) * scale.y);
    bottom_right = ImVec2((r.x + r.z) * scale.x, window_height - r.y * scale.y);
  }
};

void PaintText(ImDrawList& draw, const platform::Text& text, ImVec2 lo, ImVec2 hi, float scale) {
  if (text.text.empty()) return;
  ImFont* font = ImGui::GetFont();
  const float size = std::max(6.0f, static_cast<float>(text.fontSize) * scale);
  const float width = std::max(1.0f, hi.x - lo.x);
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, width, text.text.c_str());
  // Labels sit centred in their rectangle, as the panels are laid out for.
  const ImVec2 at(lo.x + (width - extent.x) * 0.5f, lo.y + (hi.y - lo.y - extent.y) * 0.5f);
  draw.AddText(font, size, at, Colour(text.color), text.text.c_str(), nullptr, width);
}

void PaintSlider(ImDrawList& draw, const platform::Slider& slider, ImVec2 lo, ImVec2 hi) {
  const float fill = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
  draw.AddRectFilled(lo, hi, IM_COL32(40, 40, 40, 200), 4.0f);
  draw.AddRectFilled(lo, ImVec2(lo.x + (hi.x - lo.x) * fill, hi.y), IM_COL32(90, 200, 80, 255), 4.0f);
  draw.AddRect(lo, hi, IM_COL32(255, 255, 255, 200), 4.0f);
}

// A locked button is greyed out and carries a padlock mark.
void PaintLock(ImDrawList& draw, ImVec2 lo, ImVec2 hi) {
  draw.AddRectFilled(lo, hi, IM_COL32(30, 30, 30, 150));
  const float s = std::min(hi.x - lo.x, hi.y - lo.y) * 0.18f;
  const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
  draw.AddCircle(ImVec2(c.x, c.y - s * 0.6f), s * 0.6f, IM_COL32(230, 230, 230, 255), 12, 2.0f);
  draw.AddRectFilled(ImVec2(c.x - s, c.y - s * 0.3f), ImVec2(c.x + s, c.y + s), IM_COL32(230, 230, 230, 255), 2.0f);
}

ImVec2 BannerCorner(platform::ads::AdPosition anchor, ImVec2 size, glm::vec2 window) {
  using platform::ads::AdPosition;
  const float left = 0.0f, centre = (window.x - size.x) * 0.5f, right = window.x - size.x;
  const float top = 0.0f, middle = (window.y - size.y) * 0.5f, bottom = window.y - size.y;
  switch (anchor) {
    case AdPosition::Top: return {centre, top};
    case AdPosition::Bottom: return {centre, bottom};
    case AdPosition::TopLeft: return {left, top};
    case AdPosition::TopRight: return {right, top};
    case AdPosition::BottomLeft: return {left, bottom};
    case AdPosition::BottomRight: return {right, bottom};
    case AdPosition::Center: return {centre, middle};
  }
  return {centre, top};
}

const char* FormatName(platform::ads::FullScreenFormat format) {
  using platform::ads::FullScreenFormat;
  switch (format) {
    case FullScreenFormat::Interstitial: return "Interstitial ad";
    case FullScreenFormat::Rewarded: return "Rewarded ad";
    case FullScreenFormat::AppOpen: return "App-open ad";
    case FullScreenFormat::Placement: return "Video ad";
  }
  return "Ad";
}

// The keyboard's or gamepad's focus: a bright frame just outside the button.
void PaintFocus(platform::Engine& engine, const ScreenMap& map, ImDrawList& draw) {
  auto* nav = engine.TryService<platform::UINavigation>();
  if (!nav || !nav->focusShown()) return;
  const auto* rect = nav->focused()->sceneObject().GetComponent<platform::UIRect>();
  if (!rect) return;
  ImVec2 lo, hi;
  map.Corners(rect->ScreenRect(), lo, hi);
  draw.AddRect(ImVec2(lo.x - 4, lo.y - 4), ImVec2(hi.x + 4, hi.y + 4), IM_COL32(255, 215, 40, 255), 8.0f, 0, 4.0f);
}

}  // namespace

void UiPainter::PaintSceneUi(platform::Engine& engine, glm::vec2 window_size) {
  auto* ui = engine.TryService<platform::UISystem>();
  if (!ui) return;
  const glm::vec2 scale = window_size / platform::UIRect::kReferenceScreen;
  const ScreenMap map{scale, window_size.y};
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  for (platform::UIRect* rect : ui->DrawOrder()) {
    platform::SceneObject& object = rect->sceneObject();
    if (object.GetComponent<platform::Canvas>()) continue;  // the canvas itself is the whole screen
    ImVec2 lo, hi;
    map.Corners(rect->ScreenRect(), lo, hi);
    if (auto* image = object.GetComponent<platform::Image>(); image && image->enabled()) {
      glm::vec4 colour = image->color;
      if (image->texture) colour *= image->texture->tint;
      draw.AddRectFilled(lo, hi, Colour(colour), 6.0f);
    }
    if (auto* slider = object.GetComponent<platform::Slider>(); slider && slider->enabled()) {
      PaintSlider(draw, *slider, lo, hi);
    }
    auto* button = object.GetComponent<platform::Button>();
    const bool locked = button && button->enabled() && !button->interactable;
    if (button && button->enabled() && !object.GetComponent<platform::Image>()) {
      draw.AddRectFilled(lo, hi, IM_COL32(70, 110, 60, 230), 6.0f);
    }
    if (button && button->enabled()) draw.AddRect(lo, hi, IM_COL32(255, 255, 255, 160), 6.0f, 0, 2.0f);
    if (auto* text = object.GetComponent<platform::Text>(); text && text->enabled()) {
      PaintText(draw, *text, lo, hi, scale.y);
    }
    if (locked) PaintLock(draw, lo, hi);
  }
  PaintFocus(engine, map, draw);
}


bool UiPainter::PaintAds(platform::Engine& engine, glm::vec2 window_size, float real_dt) {
  auto* screen = engine.TryService<platform::ads::AdScreen>();
  if (!screen) return false;
  const float scale = window_size.y / platform::UIRect::kReferenceScreen.y;
  ImDrawList& draw = *ImGui::GetForegroundDrawList();
  for (const auto& banner : screen->VisibleBanners()) {
    const ImVec2 size(static_cast<float>(banner.size.width) * scale * 2.0f,
                      static_cast<float>(banner.size.height) * scale * 2.0f);
    const ImVec2 lo = BannerCorner(banner.anchor, size, window_size);
    const ImVec2 hi(lo.x + size.x, lo.y + size.y);
    draw.AddRectFilled(lo, hi, banner.hasAd ? IM_COL32(250, 250, 235, 255) : IM_COL32(200, 200, 200, 120));
    draw.AddRect(lo, hi, IM_COL32(60, 60, 60, 255));
    const std::string label = banner.hasAd ? "Ad: " + banner.adUnitId : "Ad loading...";
    draw.AddText(ImVec2(lo.x + 6, lo.y + 4), IM_COL32(40, 40, 40, 255), label.c_str());
  }

  bool covered = false;
  const auto ad = screen->OpenFullScreenAd();
  if (!ad) {
    full_screen_ad_was_open_ = false;
  } else {
    covered = true;
    if (!full_screen_ad_was_open_) full_screen_ad_seconds_ = 0.0f;
    full_screen_ad_was_open_ = true;
    full_screen_ad_seconds_ += real_dt;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(window_size.x, window_size.y));
    ImGui::SetNextWindowBgAlpha(0.92f);
    ImGui::Begin("##fullscreen_ad", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(2.0f);
    ImGui::Text("%s (%s network)", FormatName(ad->format), ad->network.c_str());
    ImGui::Text("%s", ad->id.c_str());
    const float left = kAdCountdownSeconds - full_screen_ad_seconds_;
    if (left > 0.0f) {
      ImGui::Text("Close in %d", static_cast<int>(left) + 1);
    } else {
      const bool rewarded = ad->format == platform::ads::FullScreenFormat::Rewarded;
      if (ImGui::Button("Close")) {
        screen->CloseFullScreenAd(rewarded ? platform::ads::AdCloseChoice::WatchedToEnd
                                           : platform::ads::AdCloseChoice::Skipped);
      }
      if (rewarded) {
        ImGui::SameLine();
        if (ImGui::Button("Skip")) screen->CloseFullScreenAd(platform::ads::AdCloseChoice::Skipped);
      }
    }
    if (ImGui::Button("Open advertiser")) screen->ClickFullScreenAd();
    ImGui::End();
  }

  if (const auto form = screen->OpenConsentForm()) {
    covered = true;
    ImGui::SetNextWindowPos(ImVec2(window_size.x * 0.5f, window_size.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::Begin("Your privacy", nullptr,
                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    ImGui::SetWindowFontScale(1.6f);
    ImGui::TextUnformatted("May we use your data to show ads that suit you?");
    for (const std::string& choice : form->choices) {
      if (!ImGui::Button(choice.c_str())) {
        ImGui::SameLine();
        continue;
      }
      using platform::ads::ConsentAnswer;
      const ConsentAnswer answer = choice == "Consent"          ? ConsentAnswer::Consent
                                   : choice == "Do not consent" ? ConsentAnswer::DoNotConsent
                                                                : ConsentAnswer::Close;
      screen->AnswerConsentForm(answer);
      break;
    }
    ImGui::End();
  }
  return covered;
}

}  // namespace farmapp::window
