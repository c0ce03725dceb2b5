#pragma once
// A scene object: a name, a tag, an active flag, a transform, components and
// children in order. Activating and deactivating objects is most of what the
// game does, so SetActive carries the engine's enable/disable rules.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace platform {

class Component;
class Engine;
class Scene;
struct TypeInfo;

class SceneObject : public Lifetime {
 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  Engine& engine() const { return engine_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  // Raises OnEnable/OnDisable on the components of every object whose
  // active-in-hierarchy changes; a first activation also raises Awake.
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  SceneObject& child(int index) const;  // throws SceneDataError past the end
  // "A/B/C" below this object; null when absent.
  SceneObject* FindChild(std::string_view path) const;
  // Path from the scene root, as scene files name objects.
  std::string Path() const;

  // Components
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = true) const;
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  // Adds a component made elsewhere (the scene loader's factory).
  Component& AddComponent(std::unique_ptr<Component> component, const TypeInfo* type);

  // Children are owned by their parent.
  SceneObject& AddChild(std::unique_ptr<SceneObject> child);
  std::unique_ptr<SceneObject> DetachChild(SceneObject& child);

  // Engine bookkeeping, not for game code.
  struct EngineState {
    uint64_t order_key = 0;
    bool destroy_pending = false;
    bool in_destroy = false;
  };
  EngineState& engine_state() { return engine_state_; }
  const EngineState& engine_state() const { return engine_state_; }
  void SetSceneRecursive(Scene* scene);
  void SetActiveInHierarchyFlags(bool parent_active);

 private:
  friend class Engine;
  void PropagateActivation(bool now_active);
  void CollectChangedObjects(bool parent_active, std::vector<SceneObject*>& changed);

  Engine& engine_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  Transform transform_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  EngineState engine_state_;
};

}  // namespace platform

#include "platform/core/component.h"

namespace platform {

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->alive()) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& ch : children_) {
    if (T* t = ch->GetComponentInChildren<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
  }
  for (const auto& ch : children_) ch->GetComponentsInChildren<T>(out, include_inactive);
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *component;
  AddComponent(std::move(component), &TypeInfoFor<T>());
  return ref;
}

}  // namespace platform
