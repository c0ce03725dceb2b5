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

// Ad screen colours: banners cream with a dark edge (grey while their ad
// loads), the full-screen ad a dark sheet, its controls light buttons that
// stay dim until they can be pressed.
ImU32 FillOf(const platform::ads::AdControl& c) {
  using platform::ads::AdControlKind;
  switch (c.kind) {
    case AdControlKind::Banner: return c.ready ? IM_COL32(250, 250, 235, 255) : IM_COL32(200, 200, 200, 200);
    case AdControlKind::FullScreenAd: return IM_COL32(24, 28, 40, 255);
    case AdControlKind::ConsentForm: return IM_COL32(245, 245, 245, 255);
    case AdControlKind::ConsentChoice: return IM_COL32(40, 90, 200, 255);
    default: return c.ready ? IM_COL32(235, 235, 235, 255) : IM_COL32(110, 110, 110, 255);
  }
}

ImU32 InkOf(const platform::ads::AdControl& c) {
  using platform::ads::AdControlKind;
  switch (c.kind) {
    case AdControlKind::FullScreenAd: return IM_COL32(240, 240, 240, 255);
    case AdControlKind::ConsentChoice: return IM_COL32(255, 255, 255, 255);
    default: return IM_COL32(30, 30, 30, 255);
  }
}

// The label's place: a banner's and a button's in the middle, the ad's and
// the form's title near their top.
ImVec2 LabelPlace(const platform::ads::AdControl& c, ImVec2 lo, ImVec2 hi, ImVec2 extent) {
  using platform::ads::AdControlKind;
  const float x = lo.x + (hi.x - lo.x - extent.x) * 0.5f;
  if (c.kind == AdControlKind::FullScreenAd) return {x, lo.y + (hi.y - lo.y) * 0.4f};
  if (c.kind == AdControlKind::ConsentForm) return {x, lo.y + (hi.y - lo.y) * 0.2f};
  return {x, lo.y + (hi.y - lo.y - extent.y) * 0.5f};
}

void PaintAdControl(ImDrawList& draw, const platform::ads::AdControl& c, const ScreenMap& map) {
  ImVec2 lo, hi;
  map.Corners(c.rect, lo, hi);
  const bool button = c.pressable() || c.kind == platform::ads::AdControlKind::CloseButton;
  const float rounding = button ? 8.0f : 0.0f;
  draw.AddRectFilled(lo, hi, FillOf(c), rounding);
  if (c.kind != platform::ads::AdControlKind::FullScreenAd) draw.AddRect(lo, hi, IM_COL32(60, 60, 60, 255), rounding, 0, 2.0f);
  ImFont* font = ImGui::GetFont();
  const float size = std::max(8.0f, 22.0f * map.scale.y);
  const float width = std::max(1.0f, hi.x - lo.x - 8.0f);
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, width, c.label.c_str());
  draw.AddText(font, size, LabelPlace(c, lo, hi, extent), InkOf(c), c.label.c_str(), nullptr, width);
}

// The keyboard's or gamepad's focus: a frame just outside the button.
void PaintFocus(platform::Engine& engine, const ScreenMap& map, ImDrawList& draw) {
  auto* nav = engine.TryService<platform::UINavigation>();
  if (!nav || !nav->focusShown()) return;
  const auto* rect = nav->focused()->sceneObject().GetComponent<platform::UIRect>();
  if (!rect) return;
  ImVec2 lo, hi;
  map.Corners(rect->ScreenRect(), lo, hi);
  // White outside a dark line, so it shows on light and dark buttons alike.
  draw.AddRect(ImVec2(lo.x - 3, lo.y - 3), ImVec2(hi.x + 3, hi.y + 3), IM_COL32(25, 25, 25, 255), 8.0f, 0, 3.0f);
  draw.AddRect(ImVec2(lo.x - 8, lo.y - 8), ImVec2(hi.x + 8, hi.y + 8), IM_COL32(255, 255, 255, 255), 10.0f, 0, 4.0f);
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

void UiPainter::PaintAds(platform::Engine& engine, glm::vec2 window_size) {
  auto* screen = engine.TryService<platform::ads::AdScreen>();
  if (!screen) return;
  // The ad screen is laid out in the UI's units and scaled to the window as the UI is.
  const ScreenMap map{window_size / screen->ScreenSize(), window_size.y};
  ImDrawList& draw = *ImGui::GetForegroundDrawList();
  for (const platform::ads::AdControl& control : screen->Controls()) PaintAdControl(draw, control, map);
}

}  // namespace farmapp::window
