#include "app/window/ui_painter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <imgui.h>

#include "app/window/goal_marker.h"
#include "app/window/hud_device.h"
#include "app/window/hud_marks.h"
#include "app/window/settings_screen.h"
#include "app/window/ui_fonts.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/kits/kits.h"
#include "platform/render/render.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

ImU32 Colour(const glm::vec4& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

// Canvas rectangles (bottom-left origin, canvas units) to window corners
// (top-left origin, pixels), through the UI system's canvas scaler.
struct ScreenMap {
  const platform::CanvasScaler& scaler;
  void Corners(const glm::vec4& r, ImVec2& top_left, ImVec2& bottom_right) const {
    const glm::vec2 lo = scaler.ToWindow({r.x, r.y + r.w});
    const glm::vec2 hi = scaler.ToWindow({r.x + r.z, r.y});
    top_left = ImVec2(lo.x, lo.y);
    bottom_right = ImVec2(hi.x, hi.y);
  }
};

// The lines the scene checker measured, each centred, the block centred in
// the rectangle: wrapped in canvas units, so a label wraps the same way in
// every window.
void PaintText(ImDrawList& draw, const platform::Text& text, ImVec2 lo, ImVec2 hi, float scale, float text_scale) {
  if (text.text.empty()) return;
  const std::string shown = platform::Tr(text.text);
  const float canvas_size = platform::ScaledFontSize(static_cast<float>(text.fontSize), text_scale);
  const float size = std::max(6.0f, canvas_size * scale);
  const ImU32 ink = Colour(text.color);
  const bool light = 0.299f * text.color.r + 0.587f * text.color.g + 0.114f * text.color.b > 0.6f;
  const std::vector<std::string> lines = platform::WrapText(shown, canvas_size, std::max(1.0f, (hi.x - lo.x) / scale));
  float y = lo.y + (hi.y - lo.y - size * static_cast<float>(lines.size())) * 0.5f;
  for (const std::string& line : lines) {
    const float width = platform::TextWidth(line, canvas_size) * scale;
    const ImVec2 at(lo.x + (hi.x - lo.x - width) * 0.5f, y);
    if (light) {
      AddShadowedUiText(draw, size, at, ink, line);
    } else {
      AddUiText(draw, size, at, ink, line);
    }
    y += size;
  }
}

void PaintSlider(ImDrawList& draw, const platform::Slider& slider, ImVec2 lo, ImVec2 hi) {
  const float fill = std::clamp(slider.normalizedValue(), 0.0f, 1.0f);
  draw.AddRectFilled(lo, hi, IM_COL32(40, 40, 40, 200), 4.0f);
  draw.AddRectFilled(lo, ImVec2(lo.x + (hi.x - lo.x) * fill, hi.y), IM_COL32(90, 200, 80, 255), 4.0f);
  draw.AddRect(lo, hi, IM_COL32(255, 255, 255, 200), 4.0f);
}

ImU32 Colour(const glm::vec3& rgb, float opacity = 1.0f) {
  return IM_COL32(static_cast<int>(rgb.r), static_cast<int>(rgb.g), static_cast<int>(rgb.b),
                  static_cast<int>(255.0f * opacity));
}

// A locked button is dimmed and carries a padlock in its right quarter,
// beside the level number (which is centred and stays readable).
void PaintLock(ImDrawList& draw, ImVec2 lo, ImVec2 hi) {
  draw.AddRectFilled(lo, hi, Colour(kLockShade, kLockShadeOpacity), 6.0f);
  const float s = std::min(hi.x - lo.x, hi.y - lo.y) * 0.14f;
  const ImVec2 c(hi.x - (hi.x - lo.x) * 0.17f, (lo.y + hi.y) * 0.5f);
  const ImU32 ink = IM_COL32(240, 240, 240, 255);
  draw.AddCircle(ImVec2(c.x, c.y - s * 0.6f), s * 0.6f, ink, 12, std::max(2.0f, s * 0.2f));
  draw.AddRectFilled(ImVec2(c.x - s, c.y - s * 0.3f), ImVec2(c.x + s, c.y + s), ink, 2.0f);
}

// A warning sign in the left end of a banner: a light triangle with a dark
// edge and a dark "!" (drawn, not a glyph, so it is the same in every
// language and crisp at every size).
void PaintWarningSign(ImDrawList& draw, ImVec2 lo, ImVec2 hi) {
  const float height = hi.y - lo.y;
  const float side = height * 0.78f;
  const float margin = (height - side) * 0.5f;
  const float left = lo.x + margin + height * 0.06f;
  const ImVec2 top(left + side * 0.5f, lo.y + margin), right(left + side, hi.y - margin), base(left, hi.y - margin);
  const ImU32 ink = Colour(kWarningSignInk);
  draw.AddTriangleFilled(top, right, base, Colour(kWarningSignFill));
  draw.AddTriangle(top, right, base, ink, std::max(2.0f, side * 0.07f));
  const float cx = top.x, w = side * 0.055f;
  const float mark_top = lo.y + margin + side * 0.33f, mark_bottom = lo.y + margin + side * 0.68f;
  draw.AddRectFilled(ImVec2(cx - w, mark_top), ImVec2(cx + w, mark_bottom), ink, w * 0.5f);
  draw.AddCircleFilled(ImVec2(cx, lo.y + margin + side * 0.8f), w * 1.15f, ink, 12);
}

// The drive buttons' actions as drawn icons: an arrow left or right to
// steer, an arrow up for the throttle, a bar with "R" beneath for brake and
// reverse (holding it with the vehicle stopped backs it up).
void PaintDriveIcon(ImDrawList& draw, const platform::DriveButton& drive, ImVec2 lo, ImVec2 hi, float alpha) {
  const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
  const float s = std::min(hi.x - lo.x, hi.y - lo.y) * 0.3f;
  const ImU32 ink = IM_COL32(255, 255, 255, static_cast<int>(235 * alpha));
  if (drive.axis == platform::DriveAxis::Steer) {
    const float d = drive.value < 0.0f ? -1.0f : 1.0f;
    draw.AddTriangleFilled(ImVec2(c.x + d * s, c.y), ImVec2(c.x - d * s * 0.4f, c.y - s),
                           ImVec2(c.x - d * s * 0.4f, c.y + s), ink);
  } else if (drive.axis == platform::DriveAxis::Throttle) {
    draw.AddTriangleFilled(ImVec2(c.x, c.y - s), ImVec2(c.x + s, c.y + s * 0.2f), ImVec2(c.x - s, c.y + s * 0.2f), ink);
    draw.AddRectFilled(ImVec2(c.x - s * 0.35f, c.y + s * 0.2f), ImVec2(c.x + s * 0.35f, c.y + s), ink);
  } else {
    draw.AddRectFilled(ImVec2(c.x - s, c.y - s * 0.75f), ImVec2(c.x + s, c.y - s * 0.25f), ink, 3.0f);
    const float size = s * 1.1f;
    AddUiText(draw, size, ImVec2(c.x - platform::TextWidth("R", size) * 0.5f, c.y), ink, "R");
  }
}

// How far a pedal shows held: by a finger, a key or a pad, or by hold-free
// driving, which holds the throttle or the brake after a tap.
float ShownAmount(const platform::DriveButton& drive, const platform::Input& input) {
  const platform::DriveControls* assisted = input.assistedDrive();
  if (!assisted || drive.value <= 0.0f) return drive.heldAmount();
  if (drive.axis == platform::DriveAxis::Throttle) return std::max(drive.heldAmount(), assisted->throttle);
  if (drive.axis == platform::DriveAxis::Brake) return std::max(drive.heldAmount(), assisted->brake);
  return drive.heldAmount();
}

// A pedal held, by a finger, a key or a pad: lit warm, as far as it is held.
void PaintHeld(ImDrawList& draw, float amount, ImVec2 lo, ImVec2 hi) {
  const int a = static_cast<int>(170.0f * std::clamp(amount, 0.0f, 1.0f));
  draw.AddRectFilled(lo, hi, IM_COL32(255, 214, 90, a), 6.0f);
  draw.AddRect(lo, hi, IM_COL32(255, 240, 180, 255), 6.0f, 0, 3.0f);
}

// The joystick's knob where the stick stands, lit while it is pushed.
void PaintKnob(ImDrawList& draw, const platform::FixedJoystick& stick, ImVec2 lo, ImVec2 hi, float alpha) {
  const glm::vec2 d = stick.Direction();
  const float reach = std::min(hi.x - lo.x, hi.y - lo.y) * 0.3f;
  const ImVec2 c((lo.x + hi.x) * 0.5f + d.x * reach, (lo.y + hi.y) * 0.5f - d.y * reach);
  const bool pushed = d.x != 0.0f || d.y != 0.0f;
  const ImU32 ink = pushed ? IM_COL32(255, 214, 90, 230) : IM_COL32(255, 255, 255, static_cast<int>(150 * alpha));
  draw.AddCircleFilled(c, reach * 0.55f, ink, 24);
}

// The compact look of a touch control: a small icon in the middle of its
// place (which still takes presses whole).
constexpr float kCompactShare = 0.4f;
constexpr float kCompactAlpha = 0.45f;

void Shrink(ImVec2& lo, ImVec2& hi) {
  const ImVec2 c((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f);
  const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f * kCompactShare;
  lo = ImVec2(c.x - half, c.y - half);
  hi = ImVec2(c.x + half, c.y + half);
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

// The label in the language shown; a label made of pieces is translated as
// its sentence, each piece on its own (a network's name or an ad's id stays).
std::string ShownLabel(const platform::ads::AdControl& c) {
  if (c.label_shape.empty()) return platform::Tr(c.label);
  std::vector<std::string> parts;
  for (const std::string& part : c.label_parts) parts.push_back(platform::Tr(part));
  return platform::FillParts(platform::Tr(c.label_shape), parts);
}

void PaintAdControl(ImDrawList& draw, const platform::ads::AdControl& c, const ScreenMap& map) {
  ImVec2 lo, hi;
  map.Corners(c.rect, lo, hi);
  const bool button = c.pressable() || c.kind == platform::ads::AdControlKind::CloseButton;
  const float rounding = button ? 8.0f : 0.0f;
  draw.AddRectFilled(lo, hi, FillOf(c), rounding);
  if (c.kind != platform::ads::AdControlKind::FullScreenAd)
    draw.AddRect(lo, hi, IM_COL32(60, 60, 60, 255), rounding, 0, 2.0f);
  const float size = std::max(8.0f, 22.0f * map.scaler.scale());
  const float width = std::max(1.0f, hi.x - lo.x - 8.0f);
  const std::vector<std::string> lines = platform::WrapText(ShownLabel(c), size, width);
  ImVec2 extent(0.0f, size * static_cast<float>(lines.size()));
  for (const std::string& line : lines) extent.x = std::max(extent.x, platform::TextWidth(line, size));
  const ImVec2 place = LabelPlace(c, lo, hi, extent);
  float y = place.y;
  for (const std::string& line : lines) {
    AddUiText(draw, size, ImVec2(place.x + (extent.x - platform::TextWidth(line, size)) * 0.5f, y), InkOf(c), line);
    y += size;
  }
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

void UiPainter::PaintSceneUi(platform::Engine& engine, glm::vec2 window_size, bool compact_controls) {
  auto* ui = engine.TryService<platform::UISystem>();
  if (!ui) return;
  ui->SetWindowSize(window_size);
  const ScreenMap map{ui->scaler()};
  const float scale = ui->scaler().scale();
  const auto* settings = engine.TryService<platform::Settings>();
  const float text_scale = settings ? TextScaleFrom(*settings) : 1.0f;
  ImDrawList& draw = *ImGui::GetBackgroundDrawList();
  for (platform::UIRect* rect : ui->DrawOrder()) {
    platform::SceneObject& object = rect->sceneObject();
    if (object.GetComponent<platform::Canvas>()) continue;  // the canvas itself is the whole screen
    ImVec2 lo, hi;
    map.Corners(rect->ScreenRect(), lo, hi);
    const bool compact = compact_controls && IsTouchControl(object);
    const float alpha = compact ? kCompactAlpha : 1.0f;
    if (compact) Shrink(lo, hi);
    if (auto* image = object.GetComponent<platform::Image>(); image && image->enabled()) {
      glm::vec4 colour = image->color;
      if (image->texture) colour *= image->texture->tint;
      colour.a *= alpha;
      draw.AddRectFilled(lo, hi, Colour(colour), 6.0f);
    }
    if (auto* slider = object.GetComponent<platform::Slider>(); slider && slider->enabled() && !IdleFieldBar(object)) {
      PaintSlider(draw, *slider, lo, hi);
    }
    auto* button = object.GetComponent<platform::Button>();
    const bool locked = button && button->enabled() && !button->interactable;
    if (button && button->enabled() && !object.GetComponent<platform::Image>()) {
      draw.AddRectFilled(lo, hi, IM_COL32(70, 110, 60, 230), 6.0f);
    }
    if (button && button->enabled()) draw.AddRect(lo, hi, IM_COL32(255, 255, 255, 160), 6.0f, 0, 2.0f);
    if (auto* drive = object.GetComponent<platform::DriveButton>(); drive && drive->enabled()) {
      const float held = ShownAmount(*drive, engine.Service<platform::Input>());
      if (held > 0.0f) PaintHeld(draw, held, lo, hi);
      PaintDriveIcon(draw, *drive, lo, hi, held > 0.0f ? 1.0f : alpha);
    }
    if (auto* stick = object.GetComponent<platform::FixedJoystick>(); stick && stick->enabled()) {
      PaintKnob(draw, *stick, lo, hi, alpha);
    }
    if (auto* sign = object.GetComponent<platform::WarningSign>(); sign && sign->enabled()) {
      PaintWarningSign(draw, lo, hi);
    }
    if (auto* text = object.GetComponent<platform::Text>(); text && text->enabled()) {
      PaintText(draw, *text, lo, hi, scale, text_scale);
    }
    if (locked) PaintLock(draw, lo, hi);
  }
  PaintFocus(engine, map, draw);
}

void UiPainter::PaintAds(platform::Engine& engine, glm::vec2 window_size) {
  auto* screen = engine.TryService<platform::ads::AdScreen>();
  if (!screen) return;
  // The ad screen is laid out in the UI's units, on the canvas the window's
  // scaler gives, and drawn through the same scaler as the UI.
  const platform::CanvasScaler scaler(window_size);
  const ScreenMap map{scaler};
  ImDrawList& draw = *ImGui::GetForegroundDrawList();
  for (const platform::ads::AdControl& control : screen->Controls()) PaintAdControl(draw, control, map);
}

}  // namespace farmapp::window
