#pragma once
// The engine: scenes, the frame loop, time, timed sequences, scheduled calls,
// lookups by tag and name, and the services the game reaches through it.
//
// One engine is current at a time (Engine::Current()); game code reaches it
// through the static helpers below (Time::deltaTime(), FindWithTag, ...).

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/sequence.h"

namespace platform {

class Scene {
 public:
  Scene(std::string name, int build_index) : name_(std::move(name)), build_index_(build_index) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return build_index_; }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

 private:
  friend class Engine;
  std::string name_;
  int build_index_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

struct TimeState {
  float deltaTime = 0.0f;          // unscaled frame time x time scale
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  float fixedDeltaTime = 0.02f;    // scaled game time per physics step
  double time = 0.0;               // scaled game time since the engine started
  double unscaledTime = 0.0;
  int64_t frameCount = 0;
  int max_fixed_steps_per_frame = 8;
};

// A part of the engine that takes part in every frame: physics, input, the
// ad networks' main-thread delivery, audio.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before the Start pass: latch input, deliver queued main-thread work.
  virtual void BeginFrame() {}
  // One fixed physics step of scaled game time, with its contact callbacks.
  virtual void FixedStep(float /*dt*/) {}
  // After LateUpdate, before end-of-frame destroys.
  virtual void EndFrame() {}
  // Called before the objects of a scene are destroyed by a scene load.
  virtual void BeforeSceneUnload() {}
};

// Builds the objects of a named scene into the engine (the scene-file loader).
// Throws on a scene that does not load; the engine then logs it and keeps
// an empty scene.
using SceneBuilder = std::function<void(Engine& engine, const std::string& scene_name)>;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Read by every Time::deltaTime() of every Update, so inline.
  static Engine& Current() {
    if (!current_) ThrowNoEngine();
    return *current_;
  }
  static Engine* CurrentOrNull() { return current_; }

  // ---- time --------------------------------------------------------------
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale; }

  // ---- frames ------------------------------------------------------------
  // One frame of unscaled_dt real seconds: systems' BeginFrame, posted work,
  // the Start queue, fixed steps, Update, sequences, scheduled calls,
  // LateUpdate, systems' EndFrame, then delayed destroys and a pending load.
  void Step(float unscaled_dt);
  void StepFrames(int frames, float unscaled_dt);
  // Steps until `seconds` of scaled game time have passed.
  void StepGameSeconds(double seconds, float unscaled_dt);

  // ---- scenes ------------------------------------------------------------
  void SetBuildList(std::vector<std::string> scene_names) { build_list_ = std::move(scene_names); }
  const std::vector<std::string>& BuildList() const { return build_list_; }
  void SetSceneBuilder(SceneBuilder builder) { scene_builder_ = std::move(builder); }
  // Takes effect at the end of the frame; the last request of a frame wins.
  void LoadScene(std::string_view name);
  void LoadScene(int build_index);
  // Loads at once, outside the frame loop (start of a run, tests).
  void LoadSceneNow(std::string_view name);
  bool HasPendingSceneLoad() const { return pending_scene_.has_value(); }
  Scene& ActiveScene() { return *active_scene_; }
  Scene& PersistentScene() { return *persistent_scene_; }
  int scene_loads() const { return scene_loads_; }
  // Names a scene load that failed since the last call, or is empty.
  std::string TakeSceneLoadError() { return std::exchange(scene_load_error_, {}); }
  // Hook for the runner: told of each scene load as it happens.
  std::function<void(const Scene&)> on_scene_loaded;

  // ---- objects -----------------------------------------------------------
  // A new root object in the active scene, active, with no components.
  SceneObject& CreateObject(std::string name);
  SceneObject& CreateChild(SceneObject& parent, std::string name);
  // While a batch is open, new components wait for EndBatch to get Awake and
  // OnEnable (in hierarchy order), as a scene load does.
  void BeginBatch() { ++batch_depth_; }
  void EndBatch(const std::vector<SceneObject*>& roots);
  void Destroy(SceneObject& object, float delay_seconds = 0.0f);
  void Destroy(Component& component, float delay_seconds = 0.0f);
  void KeepAcrossSceneLoads(SceneObject& object);

  // ---- lookups -----------------------------------------------------------
  // Active objects only, in hierarchy order (depth first, children in order,
  // the active scene before the persistent one).
  SceneObject* FindWithTag(std::string_view tag);
  const std::vector<SceneObject*>& FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out);
  SceneObject* Find(std::string_view name);
  // The path from a scene root ("Levels/L3/Route").
  SceneObject* FindByPath(std::string_view path);
  template <class T>
  T* FindObjectOfType(bool include_inactive = false);
  template <class T>
  std::vector<T*> FindObjectsOfType(bool include_inactive = false);
  template <class F>
  void ForEachObject(F&& visit, bool include_inactive = true);

  // ---- services ----------------------------------------------------------
  Random& random() { return random_; }
  template <class T>
  void Provide(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
    service_cache_.clear();
  }
  // Services are looked up many times a frame, so each type remembers its
  // entry in a small cache beside the map (the map hashes the type's name).
  template <class T>
  T* TryService() const {
    const size_t slot = ServiceSlot<T>();
    if (slot < service_cache_.size() && service_cache_[slot].type == &typeid(T)) {
      return static_cast<T*>(service_cache_[slot].service);
    }
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      // Remembered too: a part asks every frame after a service the run
      // never provides (Provide empties the cache).
      RememberService(slot, typeid(T), nullptr);
      return nullptr;
    }
    RememberService(slot, typeid(T), it->second.get());
    return static_cast<T*>(it->second.get());
  }
  // A missing service is made by T::CreateDefault(Engine&) when T has one.
  template <class T>
  T& Service();
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);

  // ---- other threads ---------------------------------------------------------
  // Runs `work` on the thread that steps the engine, at the start of the next
  // frame (after BeginFrame, before Start). Safe to call from any thread: the
  // ad networks deliver some callbacks on threads of their own.
  void Post(std::function<void()> work);
  bool OnMainThread() const { return std::this_thread::get_id() == main_thread_; }

  // ---- the callback boundary ----------------------------------------------
  // Runs one callback of a component; a fault in it is logged as one error line
  // naming the component, its object and the fault, and the frame goes on.
  template <class F>
  void Guard(Component& component, const char* callback, F&& body);
  void ReportFault(const Component* component, const char* callback, const char* what);

  // ---- engine internals used by SceneObject and Component -------------------
  void OnComponentAdded(Component& component);
  void OnActivationChanged(SceneObject& root_of_change, bool now_active);
  void OnComponentEnabledChanged(Component& component);
  void OnUpdatesPausedChanged(Component& component);
  void OnTagChanged(SceneObject& object, const std::string& old_tag);
  void OnNameChanged(SceneObject& object, const std::string& old_name);
  void OnObjectAttached(SceneObject& object);
  void MarkHierarchyDirty() { hierarchy_dirty_ = true; }
  void NoteMovedWatch(Transform& transform) { moved_watches_.push_back(&transform); }
  void ForgetMovedWatch(Transform& transform);
  // The watched transforms (Transform::AddWatch) that changed, or had one
  // above them change, since the last call, each once, in the order they
  // first changed; the list is empty after.
  void TakeMovedWatches(std::vector<Transform*>& out);
  void StartSequence(Component& owner, Sequence sequence);
  void StopSequences(Component& owner);
  // Invoke and CancelInvoke may be called from another thread; they then take
  // effect at the start of the next frame (see Post). IsInvoking is main-thread only.
  void Invoke(Component& owner, std::string_view operation, float delay);
  void CancelInvoke(Component& owner, std::string_view operation);  // empty: every one
  bool IsInvoking(const Component& owner, std::string_view operation) const;
  bool in_frame() const { return in_frame_; }

 private:
  // A running sequence, with what it waits for copied out of its coroutine
  // frame when its step ends: the once-a-frame scan reads only this array.
  struct SequenceEntry {
    Sequence::Handle handle;  // its promise knows the owner
    double wake_time = 0.0;  // due at this scaled game time...
    int64_t min_frame = 0;   // ...on this frame or later...
    bool until = false;      // ...once the promise's condition holds, when set
    bool killed = false;
    bool running = false;
  };
  struct InvokeEntry {
    Component* owner;
    std::shared_ptr<Liveness> owner_life;
    std::string operation;
    double time;
    uint64_t order;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    std::shared_ptr<Liveness> life;
    SceneObject* object;
    Component* component;
    double time;
  };

  void RunPosted();
  void RunStartQueue();
  void RunFixedSteps();
  void RunUpdates(bool late);
  void ResumeSequences();
  void RunInvokes();
  void RunEndOfFrame();
  void ResumeOne(size_t index);
  void EndSequence(SequenceEntry& entry);
  bool ConditionHolds(size_t index);
  void RaiseAwakeAndEnable(SceneObject& object);
  void RaiseEnable(Component& c);
  void RaiseDisable(Component& c);
  void JoinLists(Component& c);
  void LeaveLists(Component& c);
  void LeaveList(Component& c, std::vector<Component*>& list, int& slot);
  void QueueStart(Component& c);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void ForgetObject(SceneObject& object);
  void ForgetTree(SceneObject& root);
  std::vector<SceneObject*> forget_scratch_;  // reused: a scene unload forgets thousands of objects
  std::vector<SceneObject*> activation_scratch_;  // reused while a batch is open
  std::vector<SceneObject*> batch_order_scratch_;
  std::vector<SceneObject*> batch_stack_scratch_;
  void NoteAttached(SceneObject& object);
  void ForgetComponent(Component& component);
  void UnloadScene(Scene& scene);
  void PerformSceneLoad(const std::string& name);
  void RefreshHierarchyOrder();
  void CompactLists();
  int BuildIndexOf(std::string_view name) const;

  [[noreturn]] static void ThrowNoEngine();
  static Engine* current_;

  TimeState time_;
  Random random_;
  // Before the scenes, which forget their objects on it as they go.
  std::vector<Transform*> moved_watches_;
  std::vector<std::string> build_list_;
  SceneBuilder scene_builder_;
  std::unique_ptr<Scene> active_scene_;
  std::unique_ptr<Scene> persistent_scene_;
  std::optional<std::string> pending_scene_;
  std::string scene_load_error_;
  int scene_loads_ = 0;
  int batch_depth_ = 0;
  std::vector<Component*> batch_pending_;
  bool in_frame_ = false;
  double fixed_accumulator_ = 0.0;

  std::deque<Ref<Component>> start_queue_;
  // Started, live components that override Update / LateUpdate.
  std::vector<Component*> updates_;
  std::vector<Component*> late_updates_;
  // While a pass runs: its list, where it is, and the components that left it
  // after their turn (so one that comes back in the same pass is not run twice).
  const std::vector<Component*>* running_list_ = nullptr;
  UpdatePass running_pass_;  // of running_list_
  std::vector<Component*> left_after_turn_;
  bool lists_need_compaction_ = false;
  std::vector<SequenceEntry> sequences_;
  size_t ended_sequences_ = 0;  // entries to sweep out of sequences_
  std::vector<InvokeEntry> invokes_;
  std::vector<InvokeEntry> due_invokes_;  // this frame's, while they run
  size_t running_invoke_ = 0;             // the one of them running
  uint64_t invoke_order_ = 0;
  std::vector<DelayedDestroy> delayed_destroys_;
  std::vector<EngineSystem*> systems_;

  struct TagList {
    std::vector<SceneObject*> objects;
    uint64_t sorted_generation = 0;
  };
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TagList, StringHash, std::equal_to<>> tags_;
  std::unordered_map<std::string, TagList, StringHash, std::equal_to<>> names_;
  bool hierarchy_dirty_ = true;
  uint64_t hierarchy_generation_ = 1;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  struct CachedService {
    const std::type_info* type = nullptr;
    void* service = nullptr;
  };
  mutable std::vector<CachedService> service_cache_;
  static size_t NextServiceSlot();
  template <class T>
  static size_t ServiceSlot() {
    static const size_t slot = NextServiceSlot();
    return slot;
  }
  void RememberService(size_t slot, const std::type_info& type, void* service) const;

  // The thread that made the engine steps it; set once, read from any thread.
  const std::thread::id main_thread_ = std::this_thread::get_id();
  std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> posted_running_;
};

// Static helpers over the current engine, for game code.
struct Time {
  static float deltaTime() { return Engine::Current().time().deltaTime; }
  static float unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
  static float timeScale() { return Engine::Current().time().timeScale; }
  static void SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
  static double time() { return Engine::Current().time().time; }
  static int64_t frameCount() { return Engine::Current().time().frameCount; }
};

inline SceneObject* FindWithTag(std::string_view tag) { return Engine::Current().FindWithTag(tag); }
inline SceneObject* FindObjectByName(std::string_view name) { return Engine::Current().Find(name); }
inline void Destroy(SceneObject& object, float delay = 0.0f) { Engine::Current().Destroy(object, delay); }
inline void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
inline void LoadScene(int build_index) { Engine::Current().LoadScene(build_index); }
inline const std::string& ActiveSceneName() { return Engine::Current().ActiveScene().name(); }

// ---- templates -----------------------------------------------------------

template <class F>
void Engine::Guard(Component& component, const char* callback, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    ReportFault(&component, callback, e.what());
  } catch (const SceneValueError& e) {
    ReportFault(&component, callback, e.message.c_str());
  }
}

template <class F>
void Engine::ForEachObject(F&& visit, bool include_inactive) {
  std::vector<SceneObject*> stack;
  for (Scene* scene : {active_scene_.get(), persistent_scene_.get()}) {
    for (auto it = scene->roots_.rbegin(); it != scene->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!include_inactive && !o->activeInHierarchy()) continue;
      if (o->engine_state().destroy_pending && o->engine_state().in_destroy) continue;
      visit(*o);
      const auto& ch = o->children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
  }
}

template <class T>
T* Engine::FindObjectOfType(bool include_inactive) {
  T* found = nullptr;
  ForEachObject(
      [&](SceneObject& o) {
        if (!found) {
          T* t = o.GetComponent<T>();
          if (t && (include_inactive || t->enabled())) found = t;
        }
      },
      include_inactive);
  return found;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool include_inactive) {
  std::vector<T*> out;
  ForEachObject(
      [&](SceneObject& o) {
        for (T* t : o.GetComponents<T>()) {
          if (include_inactive || t->enabled()) out.push_back(t);
        }
      },
      include_inactive);
  return out;
}

template <class T>
T& Engine::Service() {
  if (T* s = TryService<T>()) return *s;
  if constexpr (requires(Engine& e) { T::CreateDefault(e); }) {
    std::shared_ptr<T> made = T::CreateDefault(*this);
    T& ref = *made;
    Provide<T>(std::move(made));
    return ref;
  } else {
    throw SceneDataError("no " + TypeNameOf<T>() + " service was provided");
  }
}

}  // namespace platform
