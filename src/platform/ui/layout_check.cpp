/*
 * Walks the scene's objects and reports buttons and labels that leave the canvas, labels whose
 * text outgrows its rectangle, and buttons too small on a phone screen. Both walks add each fault
 * to a list and carry on, so one call returns all it finds and an empty list means no fault. A
 * rectangle is a vec4 of x, y, width and height. Labels are translated before they are measured,
 * so the result of CheckLayout depends on the language in use when it is called.
 */
#include "platform/ui/layout_check.h"

#include <cstdio>
#include <utility>

#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/translation.h"
#include "platform/ui/ui_elements.h"
#include "platform/ui/ui_system.h"

namespace platform {

namespace {

// Canvas units are whole pixels of the reference screen; half of one is rounding.
constexpr float kSlack = 0.5f;

// The climb begins at the object itself, so a canvas counts as under a canvas; the checks below
// leave canvas objects out with a test of their own.
bool UnderCanvas(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent()) {
    if (o->GetComponent<Canvas>()) return true;
  }
  return false;
}

// Turns origin and size into ranges: (10, 20, 100, 40) reads "x 10..110, y 20..60".
std::string Describe(const glm::vec4& r) {
  char text[96];
  std::snprintf(text, sizeof text, "x %.0f..%.0f, y %.0f..%.0f", r.x, r.x + r.z, r.y, r.y + r.w);
  return text;
}

std::string Size(glm::vec2 s) {
  char text[48];
  std::snprintf(text, sizeof text, "%.0f x %.0f", s.x, s.y);
  return text;
}

}  // namespace

// Each edge may overshoot by the slack: on a canvas 1920 wide a right edge at 1920.5 passes and
// one at 1921 does not.
bool RectInside(const glm::vec4& inner, const glm::vec4& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.z <= outer.x + outer.z + kSlack && inner.y + inner.w <= outer.y + outer.w + kSlack;
}

namespace {

// "24", or "36" at 150 %, "28.5" where the size is not whole.
std::string FontSizeName(float size) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(size));
  return text;
}

}  // namespace

std::vector<LayoutFault> CheckLayout(Engine& engine, float text_scale) {
  std::vector<LayoutFault> faults;
  const UISystem* ui = engine.TryService<UISystem>();
  const glm::vec2 canvas = ui ? ui->scaler().canvasSize() : UIRect::kReferenceScreen;
  engine.ForEachObject([&](SceneObject& object) {
    const UIRect* rect = object.GetComponent<UIRect>();
    const Button* button = object.GetComponent<Button>();
    const Text* text = object.GetComponent<Text>();
    // An object with both a button and a text is checked once and named a button if it lies
    // outside.
    if (!rect || (!button && !text) || object.GetComponent<Canvas>() || !UnderCanvas(object)) return;
    const glm::vec4 r = rect->ScreenRect();
    if (!RectInside(r, glm::vec4(0.0f, 0.0f, canvas.x, canvas.y))) {
      faults.push_back({object.Path(), std::string(button ? "the button" : "the label") + " lies partly outside the " +
                                           Size(canvas) + " screen (" + Describe(r) + ")"});
    }
    // Runs whatever the check above found, so one object can give two faults.
    if (text && !text->text.empty()) {
      // Measured as drawn: in the language in use.
      const std::string shown = Tr(text->text);
      const float font_size = ScaledFontSize(static_cast<float>(text->fontSize), text_scale);
      const TextFit fit = FitText(shown, font_size, glm::vec2(r.z, r.w));
      if (!fit.fits) {
        faults.push_back({object.Path(), "the text \"" + shown + "\" needs " + Size(fit.needed) + " at font size " +
                                             FontSizeName(font_size) + " but its rectangle is " +
                                             Size(glm::vec2(r.z, r.w))});
      }
    }
  });
  return faults;
}

std::string TouchSizeFault(glm::vec2 size, glm::vec2 window, float min_size) {
  // A control's size in canvas units does not change with the window (the
  // scaler scales the whole canvas), so the phone's scale alone tells its size there.
  const glm::vec2 shown = size * CanvasScaler(window).scale();
  // Both sides must reach the minimum after scaling; with the slack, 43.5 pixels still pass for
  // 44.
  if (shown.x + kSlack >= min_size && shown.y + kSlack >= min_size) return "";
  return "the button is " + Size(shown) + " pixels on a " + Size(window) + " phone screen, under the " +
         Size(glm::vec2(min_size)) + " a finger needs";
}

std::vector<LayoutFault> CheckTouchSizes(Engine& engine, glm::vec2 window, float min_size) {
  std::vector<LayoutFault> faults;
  engine.ForEachObject([&](SceneObject& object) {
    const UIRect* rect = object.GetComponent<UIRect>();
    if (!rect || !object.GetComponent<Button>() || object.GetComponent<Canvas>() || !UnderCanvas(object)) return;
    const glm::vec4 r = rect->ScreenRect();
    if (std::string fault = TouchSizeFault(glm::vec2(r.z, r.w), window, min_size); !fault.empty()) {
      faults.push_back({object.Path(), std::move(fault)});
    }
  });
  return faults;
}

}  // namespace platform
