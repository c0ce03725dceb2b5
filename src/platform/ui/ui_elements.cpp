/*
 * Works out where a rectangle stands on the canvas and how full a slider's bar is, and lists the
 * components' fields. ScreenRect asks the nearest rectangle above for its own, up to the canvas,
 * and nothing is cached, so a moved parent shows in the next call.
 */
#include "platform/ui/ui_elements.h"

#include <algorithm>

#include "platform/render/render.h"
#include "platform/ui/ui_system.h"

namespace platform {

void UIRect::Describe(Fields<UIRect>& f) {
  f.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("offset", &UIRect::offset)
      .field("size", &UIRect::size)
      .field("stretch", &UIRect::stretch)
      .field("order", &UIRect::order)
      .field("raycastTarget", &UIRect::raycastTarget);
}

glm::vec4 UIRect::CanvasRect() const {
  const UISystem* ui = engine().TryService<UISystem>();
  const glm::vec2 size = ui ? ui->scaler().canvasSize() : kReferenceScreen;
  return {0.0f, 0.0f, size.x, size.y};
}

glm::vec4 UIRect::ScreenRect() const {
  const glm::vec4 screen = CanvasRect();
  if (sceneObject().GetComponent<Canvas>()) return screen;
  glm::vec4 parent_rect = screen;
  // Parents without a UIRect are passed over, so a plain grouping object does not shift its
  // children.
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    if (p->sceneObject().GetComponent<Canvas>()) break;
    if (UIRect* r = p->sceneObject().GetComponent<UIRect>()) {
      parent_rect = r->ScreenRect();
      break;
    }
  }
  if (stretch) return parent_rect;
  const glm::vec2 anchor_point =
      glm::vec2(parent_rect.x, parent_rect.y) + anchor * glm::vec2(parent_rect.z, parent_rect.w);
  // With a parent of 1280 x 720 at the origin, anchor and pivot 1,1, offset -20,-20 and size 100 x
  // 40, the corner is 1160,660.
  const glm::vec2 corner = anchor_point + offset - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

void Canvas::Describe(Fields<Canvas>& f) { f.field("sortingOrder", &Canvas::sortingOrder); }

void Image::Describe(Fields<Image>& f) { f.field("color", &Image::color).field("texture", &Image::texture); }

void Text::Describe(Fields<Text>& f) {
  f.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  // Written as a negation so that a NaN range gives 0 too, as an empty or reversed one does,
  // before the division.
  if (!(range > 0.0f)) return 0.0f;
  return std::clamp((value - minValue) / range, 0.0f, 1.0f);
}

void Slider::Describe(Fields<Slider>& f) {
  f.field("value", &Slider::value).field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue);
}

FARM_REGISTER_TYPE(UIRect);
FARM_REGISTER_TYPE(Canvas);
FARM_REGISTER_TYPE(Image);
FARM_REGISTER_TYPE(WarningSign);
FARM_REGISTER_TYPE(Text);
FARM_REGISTER_TYPE(Slider);

}  // namespace platform
