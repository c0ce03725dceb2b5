/*
 * Works out where UI rectangles lie on the reference screen and turns mouse and touch state into
 * calls on scene objects. On each frame BeginFrame compares the pointers with those of the frame
 * before. A new press goes through HitTest to the object of the topmost rectangle, which held_
 * remembers so that the matching release goes back to it. A Button answers that release with
 * Press, which runs its onClick bindings; PressButton reaches the same Press by name or path.
 */
#include "platform/ui/ui.h"

#include "platform/render/render.h"

namespace platform {

void UIRect::Describe(Fields<UIRect>& f) {
  f.field("anchor", &UIRect::anchor)
      .field("pivot", &UIRect::pivot)
      .field("offset", &UIRect::offset)
      .field("size", &UIRect::size)
      .field("order", &UIRect::order);
}

glm::vec4 UIRect::ScreenRect() const {
  glm::vec4 parent_rect(0.0f, 0.0f, kReferenceScreen.x, kReferenceScreen.y);
  // Stops at the nearest ancestor with a canvas or a rectangle. Canvas is tested first, so a
  // canvas that also has a UIRect still counts as the whole reference screen. Rectangles further
  // up are taken in by the recursive call.
  for (Transform* p = transform().parent(); p; p = p->parent()) {
    if (p->gameObject().GetComponent<Canvas>()) break;
    if (UIRect* r = p->gameObject().GetComponent<UIRect>()) {
      parent_rect = r->ScreenRect();
      break;
    }
  }
  const glm::vec2 anchor_point =
      glm::vec2(parent_rect.x, parent_rect.y) + anchor * glm::vec2(parent_rect.z, parent_rect.w);
  // With a 1280 x 720 parent at the origin, anchor and pivot (1,1), offset (-10,-10) and size
  // (100,40) give anchor point (1280,720) and corner (1170,670): the top right corner sits 10
  // inside the parent's.
  const glm::vec2 corner = anchor_point + offset - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

void Canvas::Describe(Fields<Canvas>& f) { f.field("sortingOrder", &Canvas::sortingOrder); }

void Image::Describe(Fields<Image>& f) { f.field("color", &Image::color).field("texture", &Image::texture); }

void Text::Describe(Fields<Text>& f) {
  f.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
}

void Slider::Describe(Fields<Slider>& f) {
  f.field("value", &Slider::value).field("minValue", &Slider::minValue).field("maxValue", &Slider::maxValue);
}

void Button::Describe(Fields<Button>& f) {
  f.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

bool Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Counted before the bindings run, so a press whose targets are all gone still counts and
  // returns true.
  ++presses_;
  for (const OperationBinding& binding : onClick) {
    Component* target = binding.target.TryGet();
    if (!target) continue;
    engine().Guard(*target, binding.operation.c_str(), [&] { binding.Call(); });
  }
  return true;
}

void Button::OnPointerUp(const PointerEvent&) {
  // The UI system sends pointer-up to the pressed object only while the pointer
  // is still over it, which is what makes a press a click.
  Press();
}

std::shared_ptr<UISystem> UISystem::CreateDefault(Engine& engine) { return std::make_shared<UISystem>(engine); }

// The engine is given a raw pointer that the destructor takes back, so the engine must outlive
// this system.
UISystem::UISystem(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

UISystem::~UISystem() { engine_.RemoveSystem(this); }

bool UISystem::PressButton(std::string_view path_or_name) {
  SceneObject* o = path_or_name.find('/') != std::string_view::npos ? engine_.FindByPath(path_or_name)
                                                                     : engine_.Find(path_or_name);
  if (!o) return false;
  Button* b = o->GetComponent<Button>();
  return b && b->Press();
}

UIRect* UISystem::HitTest(glm::vec2 point) {
  UIRect* best = nullptr;
  // Later in hierarchy order draws on top; canvases by sorting order first.
  int best_canvas = 0;
  engine_.ForEachObject(
      [&](SceneObject& o) {
        UIRect* r = o.GetComponent<UIRect>();
        if (!r || !r->enabled() || !r->Contains(point)) return;
        int canvas_order = 0;
        for (Transform* p = &o.transform(); p; p = p->parent()) {
          if (Canvas* c = p->gameObject().GetComponent<Canvas>()) {
            canvas_order = c->sortingOrder;
            break;
          }
        }
        // The first test lets a canvas with a negative order win, since -1 would lose to the
        // starting 0. On equal orders the object visited later replaces the earlier one.
        if (!best || canvas_order >= best_canvas) {
          best = r;
          best_canvas = canvas_order;
        }
      },
      false);
  return best;
}

void UISystem::BeginFrame() {
  Input* input = engine_.TryService<Input>();
  if (!input) return;
  // Pointer 0 is the mouse when no touches are down; touches use their index.
  auto send_down = [&](int id, glm::vec2 pos) {
    UIRect* hit = HitTest(pos);
    if (!hit) return;
    SceneObject& o = hit->gameObject();
    held_.push_back(Held{id, Ref<SceneObject>(&o)});
    PointerEvent ev{id, pos};
    // Goes by index and reads the size again on each pass, because a callback may add components
    // to this object.
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->isActiveAndEnabled()) engine_.Guard(*c, "OnPointerDown", [&] { c->OnPointerDown(ev); });
    }
  };
  auto send_up = [&](int id, glm::vec2 pos) {
    for (auto it = held_.begin(); it != held_.end(); ++it) {
      if (it->pointer_id != id) continue;
      SceneObject* o = it->object.TryGet();
      // Erasing invalidates the iterator, so the object is fetched first and the function returns
      // instead of looping on. The object may have been destroyed since the press, hence the null
      // test.
      held_.erase(it);
      if (!o) return;
      PointerEvent ev{id, pos};
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        // A button is clicked only when released over itself.
        if (dynamic_cast<Button*>(c)) {
          UIRect* r = o->GetComponent<UIRect>();
          if (r && !r->Contains(pos)) continue;
        }
        engine_.Guard(*c, "OnPointerUp", [&] { c->OnPointerUp(ev); });
      }
      return;
    }
  };

  const bool mouse_down = input->GetMouseButton(0);
  if (mouse_down && !mouse_was_down_) send_down(-1, input->mousePosition());
  if (!mouse_down && mouse_was_down_) send_up(-1, input->mousePosition());
  // Updated after both tests, which need the old value to see a change.
  mouse_was_down_ = mouse_down;

  std::vector<int> now;
  for (const Touch& t : input->touches()) now.push_back(t.fingerId);
  for (const Touch& t : input->touches()) {
    if (std::find(touches_before_.begin(), touches_before_.end(), t.fingerId) == touches_before_.end()) {
      send_down(t.fingerId, t.position);
    }
  }
  for (int id : touches_before_) {
    if (std::find(now.begin(), now.end(), id) == now.end()) send_up(id, input->mousePosition());
  }
  touches_before_ = std::move(now);
}

FARM_REGISTER_TYPE(UIRect);
FARM_REGISTER_TYPE(Canvas);
FARM_REGISTER_TYPE(Image);
FARM_REGISTER_TYPE(Text);
FARM_REGISTER_TYPE(Slider);
FARM_REGISTER_TYPE(Button);

}  // namespace platform
