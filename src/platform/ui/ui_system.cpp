#include "platform/ui/ui_system.h"

#include <algorithm>

namespace platform {

namespace {

// Components that only draw; an object holding nothing else passes the
// pointer on to its parent.
bool OnlyDraws(const Component& c) {
  return dynamic_cast<const UIRect*>(&c) || dynamic_cast<const Canvas*>(&c) || dynamic_cast<const Image*>(&c) ||
         dynamic_cast<const Text*>(&c) || dynamic_cast<const Slider*>(&c);
}

bool TakesPointers(const SceneObject& o) {
  for (const auto& c : o.components()) {
    if (c->alive() && !OnlyDraws(*c)) return true;
  }
  return false;
}

template <class Callback>
void SendToComponents(Engine& engine, SceneObject& o, const char* name, Callback&& call) {
  // By index: a callback may add components to its own object.
  for (size_t i = 0; i < o.components().size(); ++i) {
    Component* c = o.components()[i].get();
    if (c->isActiveAndEnabled()) engine.Guard(*c, name, [&] { call(*c); });
  }
}

}  // namespace

std::shared_ptr<UISystem> UISystem::CreateDefault(Engine& engine) { return std::make_shared<UISystem>(engine); }

UISystem::UISystem(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

UISystem::~UISystem() { engine_.RemoveSystem(this); }

PressResult UISystem::TryPressButton(std::string_view path_or_name) {
  SceneObject* o = path_or_name.find('/') != std::string_view::npos ? engine_.FindByPath(path_or_name)
                                                                     : engine_.Find(path_or_name);
  if (!o) return PressResult::NoObject;
  Button* b = o->GetComponent<Button>();
  if (!b) return PressResult::NoButton;
  return b->Press() ? PressResult::Pressed : PressResult::NotLive;
}

bool UISystem::PressButton(std::string_view path_or_name) {
  return TryPressButton(path_or_name) == PressResult::Pressed;
}

SceneObject* UISystem::PointerReceiver(UIRect& hit) {
  for (SceneObject* o = &hit.sceneObject(); o; o = o->parent()) {
    if (TakesPointers(*o)) return o;
  }
  return nullptr;
}

void UISystem::CollectRoots() {
  roots_.clear();
  engine_.ForEachObject(
      [&](SceneObject& o) {
        const Canvas* canvas = o.GetComponent<Canvas>();
        if (!canvas && !o.GetComponent<UIRect>()) return;
        for (SceneObject* p = o.parent(); p; p = p->parent()) {
          if (p->GetComponent<Canvas>() || p->GetComponent<UIRect>()) return;  // drawn with its root
        }
        roots_.push_back(Root{&o, canvas && canvas->enabled() ? canvas->sortingOrder : 0});
      },
      false);
  std::stable_sort(roots_.begin(), roots_.end(),
                   [](const Root& a, const Root& b) { return a.sorting_order < b.sorting_order; });
}

void UISystem::VisitInDrawOrder(SceneObject& object) {
  if (!object.activeInHierarchy()) return;
  if (UIRect* r = object.GetComponent<UIRect>(); r && r->enabled()) draw_order_.push_back(r);
  const auto& children = object.children();
  auto order_of = [](const SceneObject& o) {
    const UIRect* r = o.GetComponent<UIRect>();
    return r ? r->order : 0;
  };
  const bool reordered =
      std::any_of(children.begin(), children.end(), [&](const auto& c) { return order_of(*c) != 0; });
  if (!reordered) {
    for (const auto& child : children) VisitInDrawOrder(*child);
    return;
  }
  std::vector<SceneObject*> sorted;
  for (const auto& child : children) sorted.push_back(child.get());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const SceneObject* a, const SceneObject* b) { return order_of(*a) < order_of(*b); });
  for (SceneObject* child : sorted) VisitInDrawOrder(*child);
}

const std::vector<UIRect*>& UISystem::DrawOrder() {
  draw_order_.clear();
  CollectRoots();
  for (const Root& root : roots_) VisitInDrawOrder(*root.object);
  return draw_order_;
}

UIRect* UISystem::HitTest(glm::vec2 point) {
  const std::vector<UIRect*>& order = DrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if ((*it)->raycastTarget && (*it)->Contains(point)) return *it;
  }
  return nullptr;
}

void UISystem::PointerDown(int pointer_id, glm::vec2 position) {
  if (cover_ && cover_->TakesPointerAt(position)) {
    held_.push_back(Held{pointer_id, Ref<SceneObject>(), true, position});
    return;
  }
  UIRect* hit = HitTest(position);
  SceneObject* receiver = hit ? PointerReceiver(*hit) : nullptr;
  if (!receiver) return;
  held_.push_back(Held{pointer_id, Ref<SceneObject>(receiver), false, position});
  const PointerEvent event{pointer_id, position};
  SendToComponents(engine_, *receiver, "OnPointerDown", [&](Component& c) { c.OnPointerDown(event); });
}

void UISystem::PointerUp(int pointer_id, glm::vec2 position) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.pointer_id == pointer_id; });
  if (it == held_.end()) return;
  if (it->by_cover) {
    const glm::vec2 down_at = it->down_at;
    held_.erase(it);
    if (cover_) cover_->PointerReleased(down_at, position);
    return;
  }
  SceneObject* receiver = it->receiver.TryGet();
  held_.erase(it);
  if (!receiver) return;
  // The pointer goes up to whoever took it down, wherever it is now.
  const PointerEvent event{pointer_id, position};
  SendToComponents(engine_, *receiver, "OnPointerUp", [&](Component& c) { c.OnPointerUp(event); });
  // A click needs the pointer still over the same object when it comes up.
  UIRect* hit = HitTest(position);
  if (!hit || PointerReceiver(*hit) != receiver) return;
  for (Button* button : receiver->GetComponents<Button>()) button->Press();
}

// What the UI has sent on is kept as `mouse_was_down_` and `touches_before_`;
// a change that agrees with it (the autopilot's touch, already seen in the
// touch list on the frame it was written) is not sent twice.
void UISystem::DispatchMouse(bool down, glm::vec2 position) {
  if (down == mouse_was_down_) return;
  mouse_was_down_ = down;
  if (down) {
    PointerDown(-1, position);
  } else {
    PointerUp(-1, position);
  }
}

void UISystem::DispatchTouch(int finger_id, bool down, glm::vec2 position) {
  auto it = std::find_if(touches_before_.begin(), touches_before_.end(),
                         [finger_id](const Touch& t) { return t.fingerId == finger_id; });
  const bool was_down = it != touches_before_.end();
  if (down == was_down) return;
  if (down) {
    touches_before_.push_back(Touch{finger_id, position});
    PointerDown(finger_id, position);
  } else {
    touches_before_.erase(it);
    PointerUp(finger_id, position);
  }
}

// Presses and releases in the order they happened, so a click or a tap that
// began and ended between two frames is still a click.
void UISystem::ReplayChanges(const Input& input) {
  // Changes are in serial order: the ones not yet sent on are a tail.
  const std::vector<PointerChange>& changes = input.pointerChanges();
  auto first_new = std::upper_bound(changes.begin(), changes.end(), replayed_serial_,
                                    [](uint64_t serial, const PointerChange& c) { return serial < c.serial; });
  for (auto it = first_new; it != changes.end(); ++it) {
    const PointerChange& change = *it;
    replayed_serial_ = change.serial;
    if (change.pointerId < 0) {
      DispatchMouse(change.down, change.position);
    } else {
      DispatchTouch(change.pointerId, change.down, change.position);
    }
  }
}

void UISystem::DispatchPointers() {
  Input* input = engine_.TryService<Input>();
  if (!input) return;
  ReplayChanges(*input);

  // Then the state as it stands, for what came without a change (a whole
  // touch list set at once, a change written after this frame's latch).
  DispatchMouse(input->GetMouseButton(0), input->mousePosition());
  // Fingers held still cost nothing a frame: every change to the list,
  // journalled or not, moves its version on.
  if (input->touchesVersion() == compared_touches_version_) return;
  compared_touches_version_ = input->touchesVersion();
  CompareTouches(input->touches());
}

// One pass over each list, so a replay holding many fingers costs what it
// holds, not its square.
void UISystem::CompareTouches(const std::vector<Touch>& now) {
  finger_ids_.clear();
  for (const Touch& t : now) finger_ids_.insert(t.fingerId);
  // A lifted finger comes up where it was last seen.
  lifted_.clear();
  for (const Touch& before : touches_before_) {
    if (!finger_ids_.contains(before.fingerId)) lifted_.push_back(before);
  }
  finger_ids_.clear();
  for (const Touch& before : touches_before_) finger_ids_.insert(before.fingerId);
  for (const Touch& t : lifted_) PointerUp(t.fingerId, t.position);
  for (const Touch& t : now) {
    if (!finger_ids_.contains(t.fingerId)) PointerDown(t.fingerId, t.position);
  }
  touches_before_.assign(now.begin(), now.end());
}

void UISystem::BeginFrame() { DispatchPointers(); }

}  // namespace platform
