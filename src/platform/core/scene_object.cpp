/*
 * Keeps a tree of named objects in which a parent owns its children and components, and tells the
 * engine about changes to it. Whether an object is active in the hierarchy is cached: its own flag
 * combined with its parent's result, so a change has to be carried down the subtree. Names and
 * tags are stored before the engine hears of them, while SetActive hands it the wanted state with
 * the cached flag still old.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name)
    : engine_(engine), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Refs to this object must fail already while its components and children are destroyed; the
  // base destructor would mark it dead only after they are gone.
  MarkDead();
  if (transform_.on_moved_list_) engine_.ForgetMovedWatch(transform_);
  // Components die before the object's own token is dropped, so their Refs
  // fail first; children go with their parent.
  components_.clear();
  children_.clear();
}

void SceneObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::move(name_);
  name_ = std::move(name);
  engine_.OnNameChanged(*this, old);
}

void SceneObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  engine_.OnTagChanged(*this, old);
}

void SceneObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  // A root has no parent to ask, so it counts as active only once it belongs to a scene.
  const bool parent_active = parent_ ? parent_->active_in_hierarchy_ : scene_ != nullptr;
  const bool now = active && parent_active;
  // Under an inactive parent only the object's own flag changes, and the engine is not called.
  if (now == active_in_hierarchy_) return;
  engine_.OnActivationChanged(*this, now);
}

void SceneObject::SetActiveInHierarchyFlags(bool parent_active) {
  active_in_hierarchy_ = active_self_ && parent_active;
  for (auto& c : children_) c->SetActiveInHierarchyFlags(active_in_hierarchy_);
}

void SceneObject::CollectChangedObjects(bool parent_active, std::vector<SceneObject*>& changed) {
  const bool now = active_self_ && parent_active;
  // Children depend on this flag alone, so an unchanged object ends the walk. Parents enter the
  // list before their children.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  changed.push_back(this);
  for (auto& c : children_) c->CollectChangedObjects(now, changed);
}

SceneObject& SceneObject::child(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= children_.size()) {
    throw SceneDataError("\"" + Path() + "\" has no child " + std::to_string(index) + " (it has " +
                         std::to_string(children_.size()) + ")");
  }
  return *children_[static_cast<size_t>(index)];
}

// An empty path gives the object itself. The first child of a matching name is taken without
// backtracking: with two children "A", "A/B" is null if only the second holds a "B".
SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
  if (!parent_) return name_;
  return parent_->Path() + "/" + name_;
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component, const TypeInfo* type) {
  Component& ref = *component;
  ref.Attach(*this, type);
  components_.push_back(std::move(component));
  engine_.OnComponentAdded(ref);
  return ref;
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  SceneObject& ref = *child;
  child->parent_ = this;
  // The watches below the child now sit below this object too.
  if (child->transform_.watched_below_ > 0) transform_.CountWatchesBelow(child->transform_.watched_below_);
  child->transform_.MarkReparented();
  children_.push_back(std::move(child));
  // Scene and flags are set through the whole subtree before the engine hears of it.
  ref.SetSceneRecursive(scene_);
  ref.SetActiveInHierarchyFlags(active_in_hierarchy_);
  engine_.OnObjectAttached(ref);
  return ref;
}

// Ownership passes to the caller; null means the object is not a direct child.
std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == &child) {
      std::unique_ptr<SceneObject> out = std::move(*it);
      children_.erase(it);
      if (out->transform_.watched_below_ > 0) {
        transform_.CountWatchesBelow(-static_cast<int64_t>(out->transform_.watched_below_));
      }
      out->parent_ = nullptr;
      out->transform_.MarkReparented();
      engine_.MarkHierarchyDirty();
      return out;
    }
  }
  return nullptr;
}

void SceneObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

SceneObject& Collision::sceneObject() const {
  if (!other || !other->alive()) throw SceneDataError("collision without an object");
  return *other;
}

}  // namespace platform
