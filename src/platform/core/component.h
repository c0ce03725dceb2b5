#pragma once
// Base of every component. The engine calls the virtual callbacks at fixed
// moments of an object's life and of each frame; the order is the engine's
// (Engine::Step), and the game's timing rests on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include <glm/vec2.hpp>

#include "platform/core/ref.h"

namespace platform {

class SceneObject;
class Transform;
class Engine;
class Collider;
class Sequence;
struct TypeInfo;

template <class T>
const TypeInfo& TypeInfoFor();

// The other side of a physical collision.
struct Collision {
  SceneObject* other = nullptr;     // the object hit
  Collider* other_collider = nullptr;
  glm::vec2 unused{0.0f};
  SceneObject& sceneObject() const;  // throws SceneDataError when empty
};

// A pointer (mouse or finger) pressed or released over an object's screen rectangle.
struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0.0f};
};

// The fixed argument a button or a scheduled call passes to a named operation.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

class Component : public Lifetime {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const TypeInfo& type() const { return *type_; }
  const std::string& TypeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle. Awake once, when the object is first active; OnEnable/OnDisable
  // each time the component becomes live or stops being live; Start once,
  // before its first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contacts. Delivered to every component of the objects involved.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(Collision& /*collision*/) {}
  // Pointer presses on the object's screen rectangle.
  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}

  // Timed sequences: runs at once up to the first wait; ends with this
  // component or when its object becomes inactive.
  void StartSequence(Sequence sequence);
  void StopAllSequences();

  // Scheduled calls of the component's own named operations.
  void Invoke(std::string_view operation, float delay_seconds);
  void CancelInvoke(std::string_view operation);
  void CancelInvoke();
  bool IsInvoking(std::string_view operation) const;

  // A component with nothing to do takes itself off the Update pass, and goes
  // back on when something gives it work (it then joins the pass's end). A
  // field's thousands of crops at rest then cost nothing a frame. Being on
  // or off the pass is kept across disable and enable.
  void SetUpdatesPaused(bool paused);
  bool updatesPaused() const { return state_.updates_paused; }

  // Calls a named operation now. False when the type has no such operation or
  // the argument does not fit it.
  bool CallOperation(std::string_view operation, const OpArg& argument = {});

  // Engine bookkeeping, not for game code.
  struct EngineState {
    bool awoken = false;
    bool enabled_raised = false;  // OnEnable raised and OnDisable not yet
    bool started = false;
    bool start_queued = false;
    bool destroy_pending = false;
    bool updates_paused = false;
    int update_slot = -1;
    int late_update_slot = -1;
    int running_sequences = 0;
  };
  EngineState& engine_state() { return state_; }
  void Attach(SceneObject& object, const TypeInfo* type) {
    object_ = &object;
    type_ = type;
  }

 private:
  SceneObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  EngineState state_;
};

}  // namespace platform

#include "platform/core/fields.h"
