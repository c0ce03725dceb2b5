#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include "platform/core/log.h"

namespace platform {

namespace {

// Waits are sums of float frame times; a wait of exactly 2 s at 50 frames a
// second must not slip a frame because 100 x 0.02f falls short of 2.
constexpr double kTimeEpsilon = 1e-6;
// A float frame time is off by at most half a unit in its last place (one
// part in 2^24), and so is its product with the time scale: a span of game
// time summed from frames is short by at most this fraction of itself.
constexpr double kRelativeSlack = 2.5e-7;
// How far ahead of the one resuming the scheduler fetches coroutine frames.
constexpr size_t kSequencePrefetch = 8;

}  // namespace

double SequenceClockNow() { return Engine::Current().time().time; }
int64_t SequenceFrameNow() { return Engine::Current().time().frameCount; }
double DueTime(double now, double delay) {
  delay = std::max(0.0, delay);
  return now + delay - delay * kRelativeSlack;
}

namespace {

// The text of the exception being handled, whatever its type.
std::string CurrentFaultText() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (const SceneValueError& e) {
    return e.message;
  } catch (...) {
    return "unknown fault";
  }
}

}  // namespace

void Sequence::promise_type::unhandled_exception() {
  const std::string what = CurrentFaultText();
  if (Engine* engine = Engine::CurrentOrNull()) engine->ReportFault(owner, "sequence", what.c_str());
}

Engine::Engine()
    : active_scene_(std::make_unique<Scene>("", -1)),
      persistent_scene_(std::make_unique<Scene>("Persistent", -1)) {
  current_ = this;
}

Engine::~Engine() {
  // Sequences end without resuming; then both scenes are torn down as a quit
  // does, with OnDisable and OnDestroy. Those callbacks reach this engine
  // through Engine::Current() even when a newer engine exists.
  Engine* previous = current_;
  current_ = this;
  for (auto& e : sequences_) {
    if (e.handle) e.handle.destroy();
  }
  sequences_.clear();
  UnloadScene(*active_scene_);
  UnloadScene(*persistent_scene_);
  // The cache is emptied on both sides: a service's destructor that looks
  // up another must not find a pointer into the map being cleared.
  service_cache_.clear();
  services_.clear();
  service_cache_.clear();
  current_ = previous == this ? nullptr : previous;
}

size_t Engine::NextServiceSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Engine::RememberService(size_t slot, const std::type_info& type, void* service) const {
  // A slot number is handed out once per type for the whole process.
  if (slot >= service_cache_.size()) service_cache_.resize(slot + 1);
  service_cache_[slot] = CachedService{&type, service};
}

Engine* Engine::current_ = nullptr;

void Engine::ThrowNoEngine() { throw SceneDataError("no engine is running"); }

// ---- frames ----------------------------------------------------------------

void Engine::Step(float unscaled_dt) {
  current_ = this;
  in_frame_ = true;
  time_.frameCount++;
  time_.unscaledDeltaTime = unscaled_dt;
  time_.deltaTime = unscaled_dt * time_.timeScale;
  time_.unscaledTime += unscaled_dt;
  time_.time += time_.deltaTime;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
  RunPosted();
  RunStartQueue();
  RunFixedSteps();
  RunUpdates(false);
  ResumeSequences();
  RunInvokes();
  RunUpdates(true);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
  in_frame_ = false;
  RunEndOfFrame();
}

void Engine::StepFrames(int frames, float unscaled_dt) {
  for (int i = 0; i < frames; ++i) Step(unscaled_dt);
}

void Engine::StepGameSeconds(double seconds, float unscaled_dt) {
  const double end = time_.time + seconds - kTimeEpsilon;
  while (time_.time < end) {
    const double before = time_.time;
    Step(unscaled_dt);
    if (time_.time <= before) break;  // a time scale of 0 would never get there
  }
}

void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

void Engine::RunPosted() {
  {
    std::lock_guard lock(posted_mutex_);
    if (posted_.empty()) return;
    posted_running_.swap(posted_);
  }
  for (auto& work : posted_running_) {
    try {
      work();
    } catch (...) {
      const std::string what = CurrentFaultText();
      ReportFault(nullptr, "posted work", what.c_str());
    }
  }
  posted_running_.clear();
}

void Engine::RunStartQueue() {
  // A component made ready by another's Start joins the back of the queue
  // and starts later in this same pass.
  while (!start_queue_.empty()) {
    Ref<Component> ref = start_queue_.front();
    start_queue_.pop_front();
    Component* c = ref.TryGet();
    if (!c) continue;
    auto& st = c->engine_state();
    st.start_queued = false;
    if (st.started || !c->isActiveAndEnabled()) continue;
    st.started = true;
    Guard(*c, "Start", [c] { c->Start(); });
    // Updated from this frame on, unless Start disabled it.
    if (c->alive() && st.enabled_raised) JoinLists(*c);
  }
}

void Engine::RunFixedSteps() {
  if (systems_.empty()) return;
  fixed_accumulator_ += time_.deltaTime;
  int steps = 0;
  const double step = time_.fixedDeltaTime;
  while (fixed_accumulator_ + kTimeEpsilon >= step && steps < time_.max_fixed_steps_per_frame) {
    fixed_accumulator_ -= step;
    ++steps;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(time_.fixedDeltaTime);
  }
  // Drop what a long frame could not catch up, instead of spiralling.
  if (steps == time_.max_fixed_steps_per_frame && fixed_accumulator_ > step) fixed_accumulator_ = 0.0;
}

void Engine::RunUpdates(bool late) {
  // The list may grow while it runs: a started component enabled again by
  // another's Update joins the end and is updated in this pass, unless it had
  // its turn before it left.
  std::vector<Component*>& list = late ? late_updates_ : updates_;
  const char* callback = late ? "LateUpdate" : "Update";
  running_list_ = &list;
  UpdatePass& pass = running_pass_;
  pass = UpdatePass{&list, 0, list.size()};
  // One guarded region around the whole pass keeps the loop as tight as a
  // plain one; after a fault the pass goes on with the next component.
  for (;;) {
    try {
      while (pass.index < list.size()) {
        Component* c = list[pass.index];
        if (!c) {
          ++pass.index;
          continue;
        }
        if (pass.index < pass.end) {
          // Neighbours of one type go in one run, called directly.
          if (const UpdateRun run = late ? c->type().late_update_run : c->type().update_run) {
            run(pass);
            continue;
          }
        } else if (std::find(left_after_turn_.begin(), left_after_turn_.end(), c) != left_after_turn_.end()) {
          ++pass.index;
          continue;
        }
        if (late) {
          c->LateUpdate();
        } else {
          c->Update();
        }
        ++pass.index;
      }
      break;
    } catch (const std::exception& e) {
      ReportFault(list[pass.index], callback, e.what());
    } catch (const SceneValueError& e) {
      ReportFault(list[pass.index], callback, e.message.c_str());
    }
    ++pass.index;
  }
  running_list_ = nullptr;
  left_after_turn_.clear();
}

void Engine::ResumeSequences() {
  const size_t count = sequences_.size();  // those started meanwhile wait for the next frame
  const int64_t frame = time_.frameCount;
  const double now = time_.time + kTimeEpsilon;
  for (size_t i = 0; i < count; ++i) {
    const SequenceEntry& e = sequences_[i];
    // The ones a few places on are likely due too: start fetching their
    // frames now, so the memory is there by the time they resume.
    if (i + kSequencePrefetch < count) __builtin_prefetch(sequences_[i + kSequencePrefetch].handle.address());
    if (!e.handle || e.killed || frame < e.min_frame || now < e.wake_time) continue;
    if (e.until && !ConditionHolds(i)) continue;
    ResumeOne(i);
  }
  if (ended_sequences_ > 0) {
    std::erase_if(sequences_, [](const SequenceEntry& e) { return !e.handle; });
    ended_sequences_ = 0;
  }
}

bool Engine::ConditionHolds(size_t index) {
  const Sequence::promise_type& p = sequences_[index].handle.promise();
  try {
    return p.until->Holds();
  } catch (...) {
    const std::string what = CurrentFaultText();
    ReportFault(p.owner, "sequence", what.c_str());
    sequences_[index].killed = true;
    return true;  // resumed only to be destroyed
  }
}

// Runs one step of a sequence, then reads what it waits for next.
inline void Engine::ResumeOne(size_t index) {
  Sequence::Handle h = sequences_[index].handle;
  if (!sequences_[index].killed) {
    sequences_[index].running = true;
    h.resume();  // may start other sequences and grow the vector
  }
  SequenceEntry& e = sequences_[index];
  e.running = false;
  if (h.done() || e.killed) {
    EndSequence(e);
    return;
  }
  const Sequence::promise_type& p = h.promise();
  e.min_frame = time_.frameCount + 1;
  e.wake_time = p.wait == Sequence::WaitKind::Seconds ? DueTime(time_.time, p.wait_seconds) : 0.0;
  e.until = p.wait == Sequence::WaitKind::Until;
}

void Engine::EndSequence(SequenceEntry& e) {
  Component* owner = e.handle.promise().owner;
  e.handle.destroy();
  e.handle = {};
  ++ended_sequences_;
  if (owner) owner->engine_state().running_sequences--;
}

void Engine::StartSequence(Component& owner, Sequence sequence) {
  Sequence::Handle h = sequence.Release();
  if (!h) return;
  if (!owner.sceneObject().activeInHierarchy() || !owner.alive()) {
    Log::Warning("Sequence of " + owner.TypeName() + " on \"" + owner.sceneObject().Path() +
                 "\" not started: the object is inactive");
    h.destroy();
    return;
  }
  h.promise().owner = &owner;
  owner.engine_state().running_sequences++;
  sequences_.push_back(SequenceEntry{h});
  ResumeOne(sequences_.size() - 1);
}

void Engine::StopSequences(Component& owner) {
  if (owner.engine_state().running_sequences <= 0) return;
  for (auto& e : sequences_) {
    if (!e.handle || e.killed || e.handle.promise().owner != &owner) continue;
    if (e.running) {
      e.killed = true;  // destroyed when it next suspends
    } else {
      EndSequence(e);
    }
  }
}

void Engine::Invoke(Component& owner, std::string_view operation, float delay) {
  if (!owner.type().FindOperation(operation)) {
    Log::Warning("Invoke: " + owner.TypeName() + " on \"" + owner.sceneObject().Path() +
                 "\" has no operation \"" + std::string(operation) + "\"");
    return;
  }
  if (!OnMainThread()) {
    Post([this, &owner, life = owner.life_token(), op = std::string(operation), delay] {
      if (life->alive) Invoke(owner, op, delay);
    });
    return;
  }
  invokes_.push_back(InvokeEntry{&owner, owner.life_token(), std::string(operation),
                                 DueTime(time_.time, delay), invoke_order_++});
}

void Engine::CancelInvoke(Component& owner, std::string_view operation) {
  if (!OnMainThread()) {
    Post([this, &owner, life = owner.life_token(), op = std::string(operation)] {
      if (life->alive) CancelInvoke(owner, op);
    });
    return;
  }
  auto matches = [&](const InvokeEntry& e) {
    return e.owner == &owner && (operation.empty() || e.operation == operation);
  };
  std::erase_if(invokes_, matches);
  // A call due this frame that has not run yet is cancelled too.
  for (InvokeEntry& e : due_invokes_) {
    if (matches(e)) e.cancelled = true;
  }
}

bool Engine::IsInvoking(const Component& owner, std::string_view operation) const {
  auto matches = [&](const InvokeEntry& e) {
    return e.owner == &owner && (operation.empty() || e.operation == operation);
  };
  if (std::any_of(invokes_.begin(), invokes_.end(), matches)) return true;
  // Due this frame and not run yet.
  for (size_t i = running_invoke_ + 1; i < due_invokes_.size(); ++i) {
    if (!due_invokes_[i].cancelled && matches(due_invokes_[i])) return true;
  }
  return false;
}

void Engine::RunInvokes() {
  if (invokes_.empty()) return;
  const double now = time_.time + kTimeEpsilon;
  if (std::none_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) { return e.time <= now; })) return;
  due_invokes_.clear();
  std::erase_if(invokes_, [&](InvokeEntry& e) {
    if (e.time > now) return false;
    due_invokes_.push_back(std::move(e));
    return true;
  });
  std::sort(due_invokes_.begin(), due_invokes_.end(), [](const InvokeEntry& a, const InvokeEntry& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  });
  // Index-based: a call may schedule more (they wait for a later frame) or
  // cancel one still waiting in this list.
  for (running_invoke_ = 0; running_invoke_ < due_invokes_.size(); ++running_invoke_) {
    InvokeEntry& e = due_invokes_[running_invoke_];
    if (e.cancelled || !e.owner_life->alive) continue;
    Component* c = e.owner;
    const std::string operation = e.operation;
    Guard(*c, "Invoke", [&] { c->CallOperation(operation); });
  }
  due_invokes_.clear();
}

void Engine::RunEndOfFrame() {
  if (!delayed_destroys_.empty()) {
    const double now = time_.time + kTimeEpsilon;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayed_destroys_, [&](DelayedDestroy& d) {
      if (d.time > now) return false;
      due.push_back(std::move(d));
      return true;
    });
    for (auto& d : due) {
      if (!d.life->alive) continue;
      if (d.object) {
        DestroyNow(*d.object);
      } else if (d.component) {
        DestroyComponentNow(*d.component);
      }
    }
  }
  if (lists_need_compaction_) CompactLists();
  if (pending_scene_) {
    std::string name = std::move(*pending_scene_);
    pending_scene_.reset();
    PerformSceneLoad(name);
  }
}

void Engine::CompactLists() {
  for (std::vector<Component*>* list : {&updates_, &late_updates_}) {
    const bool late = list == &late_updates_;
    std::erase(*list, nullptr);
    for (size_t i = 0; i < list->size(); ++i) {
      auto& st = (*list)[i]->engine_state();
      (late ? st.late_update_slot : st.update_slot) = static_cast<int>(i);
    }
  }
  lists_need_compaction_ = false;
}

// ---- components and activation ----------------------------------------------

void Engine::OnComponentAdded(Component& c) {
  if (batch_depth_ > 0) return;  // EndBatch raises Awake/OnEnable in hierarchy order
  if (!c.sceneObject().activeInHierarchy()) return;
  auto& st = c.engine_state();
  st.awoken = true;
  Guard(c, "Awake", [&c] { c.Awake(); });
  if (c.alive() && c.isActiveAndEnabled()) RaiseEnable(c);
}

void Engine::EndBatch(const std::vector<SceneObject*>& roots) {
  if (batch_depth_ > 0) --batch_depth_;
  if (batch_depth_ > 0) return;
  // The lists are the engine's, reused (taken, so an Awake that opens and
  // ends a batch of its own gets lists of its own).
  std::vector<SceneObject*> order = std::move(batch_order_scratch_);
  std::vector<SceneObject*> stack = std::move(batch_stack_scratch_);
  for (SceneObject* root : roots) {
    order.clear();
    stack.assign(1, root);
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      order.push_back(o);
      const auto& ch = o->children();
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
    }
    for (SceneObject* o : order) {
      if (o->alive() && o->activeInHierarchy()) RaiseAwakeAndEnable(*o);
    }
  }
  order.clear();
  batch_order_scratch_ = std::move(order);
  batch_stack_scratch_ = std::move(stack);
}

void Engine::RaiseAwakeAndEnable(SceneObject& object) {
  // Index-based: an Awake may add components to its own object. A callback
  // may also deactivate the object; the rest then wait for its next activation.
  for (size_t i = 0; i < object.components().size(); ++i) {
    if (!object.activeInHierarchy()) return;
    Component* c = object.components()[i].get();
    auto& st = c->engine_state();
    if (st.destroy_pending) continue;
    if (!st.awoken) {
      st.awoken = true;
      Guard(*c, "Awake", [c] { c->Awake(); });
      if (!object.activeInHierarchy()) return;
    }
    if (c->enabled() && !st.enabled_raised) RaiseEnable(*c);
  }
}

void Engine::RaiseEnable(Component& c) {
  auto& st = c.engine_state();
  st.enabled_raised = true;
  // A component joins the update lists once it has started.
  if (st.started) {
    JoinLists(c);
  } else {
    QueueStart(c);
  }
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::RaiseDisable(Component& c) {
  auto& st = c.engine_state();
  if (!st.enabled_raised) return;
  st.enabled_raised = false;
  LeaveLists(c);
  Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Engine::JoinLists(Component& c) {
  auto& st = c.engine_state();
  if (c.type().has_update && st.update_slot < 0 && !st.updates_paused) {
    st.update_slot = static_cast<int>(updates_.size());
    updates_.push_back(&c);
  }
  if (c.type().has_late_update && st.late_update_slot < 0) {
    st.late_update_slot = static_cast<int>(late_updates_.size());
    late_updates_.push_back(&c);
  }
}

void Engine::LeaveLists(Component& c) {
  auto& st = c.engine_state();
  LeaveList(c, updates_, st.update_slot);
  LeaveList(c, late_updates_, st.late_update_slot);
}

void Engine::LeaveList(Component& c, std::vector<Component*>& list, int& slot) {
  if (slot < 0) return;
  const auto index = static_cast<size_t>(slot);
  if (&list == running_list_ && index <= running_pass_.index) left_after_turn_.push_back(&c);
  list[index] = nullptr;
  slot = -1;
  lists_need_compaction_ = true;
}

void Engine::OnUpdatesPausedChanged(Component& c) {
  auto& st = c.engine_state();
  if (st.updates_paused) {
    LeaveList(c, updates_, st.update_slot);
  } else if (st.started && st.enabled_raised && !st.destroy_pending) {
    // Back on at the pass's end; one that had its turn this pass already
    // (left_after_turn_) waits for the next frame, as a re-enabled one does.
    JoinLists(c);
  }
}

void Engine::QueueStart(Component& c) {
  auto& st = c.engine_state();
  if (st.started || st.start_queued) return;
  st.start_queued = true;
  start_queue_.push_back(Ref<Component>(&c));
}

void Engine::OnComponentEnabledChanged(Component& c) {
  if (batch_depth_ > 0 || !c.sceneObject().activeInHierarchy()) return;
  auto& st = c.engine_state();
  if (c.enabled()) {
    if (!st.awoken) {
      st.awoken = true;
      Guard(c, "Awake", [&c] { c.Awake(); });
    }
    if (c.enabled() && !st.enabled_raised) RaiseEnable(c);
  } else {
    RaiseDisable(c);
  }
}

void Engine::OnActivationChanged(SceneObject& root, bool now_active) {
  const bool parent_active = root.parent() ? root.parent()->activeInHierarchy() : root.scene() != nullptr;
  if (batch_depth_ > 0) {
    // A scene being built: the flags change now, the callbacks wait for
    // EndBatch. Its thousands of inactive pieces want no list made each.
    activation_scratch_.clear();
    root.CollectChangedObjects(parent_active, activation_scratch_);
    return;
  }
  std::vector<SceneObject*> changed;
  root.CollectChangedObjects(parent_active, changed);
  if (now_active) {
    for (SceneObject* o : changed) {
      if (o->activeInHierarchy()) RaiseAwakeAndEnable(*o);
    }
  } else {
    for (SceneObject* o : changed) {
      for (size_t i = 0; i < o->components().size(); ++i) {
        // An OnDisable may have activated this object again.
        if (o->activeInHierarchy()) break;
        Component* c = o->components()[i].get();
        RaiseDisable(*c);
        StopSequences(*c);
      }
    }
  }
}

void Engine::ForgetMovedWatch(Transform& transform) {
  std::erase(moved_watches_, &transform);
  transform.on_moved_list_ = false;
}

void Engine::TakeMovedWatches(std::vector<Transform*>& out) {
  out.clear();
  out.swap(moved_watches_);
  for (Transform* t : out) t->on_moved_list_ = false;
}

void Engine::OnObjectAttached(SceneObject& object) {
  hierarchy_dirty_ = true;
  if (object.children().empty()) {  // the common case: a new object, attached before it has children
    NoteAttached(object);
    return;
  }
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    NoteAttached(*o);
    for (auto& c : o->children()) stack.push_back(c.get());
  }
}

void Engine::NoteAttached(SceneObject& o) {
  if (o.tag() != "Untagged") tags_[o.tag()].objects.push_back(&o);
  names_[o.name()].objects.push_back(&o);
}

void Engine::OnTagChanged(SceneObject& object, const std::string& old_tag) {
  if (auto it = tags_.find(old_tag); it != tags_.end()) std::erase(it->second.objects, &object);
  if (object.scene() == nullptr) return;
  if (object.tag() != "Untagged") {
    TagList& list = tags_[object.tag()];
    list.objects.push_back(&object);
    list.sorted_generation = 0;
  }
}

void Engine::OnNameChanged(SceneObject& object, const std::string& old_name) {
  if (auto it = names_.find(old_name); it != names_.end()) std::erase(it->second.objects, &object);
  if (object.scene() == nullptr) return;
  TagList& list = names_[object.name()];
  list.objects.push_back(&object);
  list.sorted_generation = 0;
}

// ---- objects -------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  object->SetSceneRecursive(active_scene_.get());
  object->SetActiveInHierarchyFlags(true);
  active_scene_->roots_.push_back(std::move(object));
  OnObjectAttached(ref);
  return ref;
}

SceneObject& Engine::CreateChild(SceneObject& parent, std::string name) {
  return parent.AddChild(std::make_unique<SceneObject>(*this, std::move(name)));
}

void Engine::Destroy(SceneObject& object, float delay) {
  delayed_destroys_.push_back(DelayedDestroy{object.life_token(), &object, nullptr, DueTime(time_.time, delay)});
}

void Engine::Destroy(Component& component, float delay) {
  delayed_destroys_.push_back(DelayedDestroy{component.life_token(), nullptr, &component, DueTime(time_.time, delay)});
}

void Engine::DestroyNow(SceneObject& object) {
  if (object.engine_state().in_destroy) return;
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->engine_state().in_destroy = true;
    subtree.push_back(o);
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
  }
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      RaiseDisable(*c);
      StopSequences(*c);
    }
  }
  for (SceneObject* o : subtree) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (c->engine_state().awoken) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
  }
  // Forget the tree as it is now: a callback above may have added children.
  ForgetTree(object);
  hierarchy_dirty_ = true;
  if (SceneObject* parent = object.parent()) {
    parent->DetachChild(object);  // the returned owner frees it here
    return;
  }
  for (Scene* scene : {active_scene_.get(), persistent_scene_.get()}) {
    auto& roots = scene->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
      if (it->get() == &object) {
        std::unique_ptr<SceneObject> owned = std::move(*it);
        roots.erase(it);
        return;
      }
    }
  }
}

void Engine::DestroyComponentNow(Component& c) {
  RaiseDisable(c);
  StopSequences(c);
  if (c.engine_state().awoken) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  ForgetComponent(c);
  SceneObject& o = c.sceneObject();
  auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(o.components());
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &c) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      return;
    }
  }
}

void Engine::ForgetComponent(Component& c) {
  LeaveLists(c);
  StopSequences(c);
  CancelInvoke(c, {});
  c.engine_state().destroy_pending = true;
}

namespace {

// Searched from the back: a tree is forgotten last object first, and its
// objects sit in creation or hierarchy order, so each one is found near the
// end and nothing much moves. (A forward erase made unloading a scene of
// thousands of same-tagged objects quadratic.)
void EraseFromBack(std::vector<SceneObject*>& list, SceneObject* object) {
  auto it = std::find(list.rbegin(), list.rend(), object);
  if (it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace

void Engine::ForgetObject(SceneObject& o) {
  for (auto& c : o.components()) ForgetComponent(*c);
  if (auto it = tags_.find(o.tag()); it != tags_.end()) EraseFromBack(it->second.objects, &o);
  if (auto it = names_.find(o.name()); it != names_.end()) EraseFromBack(it->second.objects, &o);
}

void Engine::ForgetTree(SceneObject& root) {
  // The tree in hierarchy order, then forgotten from its end. The buffer is
  // reused (taken, so a nested call could not disturb it).
  std::vector<SceneObject*> order = std::move(forget_scratch_);
  std::vector<SceneObject*> stack{&root};
  order.clear();
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    const auto& ch = o->children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    (*it)->engine_state().in_destroy = true;
    ForgetObject(**it);
  }
  order.clear();
  forget_scratch_ = std::move(order);
}

void Engine::KeepAcrossSceneLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent()) root = root->parent();
  auto& roots = active_scene_->roots_;
  for (auto it = roots.begin(); it != roots.end(); ++it) {
    if (it->get() == root) {
      std::unique_ptr<SceneObject> owned = std::move(*it);
      roots.erase(it);
      owned->SetSceneRecursive(persistent_scene_.get());
      persistent_scene_->roots_.push_back(std::move(owned));
      hierarchy_dirty_ = true;
      return;
    }
  }
}

// ---- scenes ----------------------------------------------------------------------

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < build_list_.size(); ++i) {
    if (build_list_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void Engine::LoadScene(std::string_view name) {
  if (!build_list_.empty() && BuildIndexOf(name) < 0) {
    throw SceneDataError("scene \"" + std::string(name) + "\" is not in the build list");
  }
  pending_scene_ = std::string(name);
}

void Engine::LoadScene(int build_index) {
  if (build_index < 0 || static_cast<size_t>(build_index) >= build_list_.size()) {
    throw SceneDataError("no scene at build index " + std::to_string(build_index));
  }
  pending_scene_ = build_list_[static_cast<size_t>(build_index)];
}

void Engine::LoadSceneNow(std::string_view name) { PerformSceneLoad(std::string(name)); }

void Engine::UnloadScene(Scene& scene) {
  while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
}

void Engine::PerformSceneLoad(const std::string& name) {
  current_ = this;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeSceneUnload();
  UnloadScene(*active_scene_);
  active_scene_ = std::make_unique<Scene>(name, BuildIndexOf(name));
  hierarchy_dirty_ = true;
  ++scene_loads_;
  if (scene_builder_) {
    BeginBatch();
    bool failed = false;
    try {
      scene_builder_(*this, name);
    } catch (...) {
      failed = true;
      scene_load_error_ = CurrentFaultText();
      Log::Error("Scene \"" + name + "\" did not load: " + scene_load_error_);
    }
    std::vector<SceneObject*> roots;
    if (failed) {
      // Nothing half-loaded: drop whatever the failed build made.
      batch_depth_ = 0;
      UnloadScene(*active_scene_);
    } else {
      for (auto& r : active_scene_->roots_) roots.push_back(r.get());
      EndBatch(roots);
    }
  }
  if (on_scene_loaded) on_scene_loaded(*active_scene_);
}

// ---- lookups -----------------------------------------------------------------------

void Engine::RefreshHierarchyOrder() {
  if (!hierarchy_dirty_) return;
  uint64_t key = 0;
  ForEachObject([&](SceneObject& o) { o.engine_state().order_key = ++key; }, true);
  hierarchy_dirty_ = false;
  ++hierarchy_generation_;
}

namespace {

template <class Map>
auto* SortedList(Map& map, std::string_view key, uint64_t generation) {
  auto it = map.find(key);
  if (it == map.end()) return static_cast<decltype(&it->second.objects)>(nullptr);
  auto& list = it->second;
  if (list.sorted_generation != generation) {
    std::sort(list.objects.begin(), list.objects.end(), [](SceneObject* a, SceneObject* b) {
      return a->engine_state().order_key < b->engine_state().order_key;
    });
    list.sorted_generation = generation;
  }
  return &list.objects;
}

bool Findable(const SceneObject* o) { return o->activeInHierarchy() && !o->engine_state().in_destroy; }

}  // namespace

SceneObject* Engine::FindWithTag(std::string_view tag) {
  RefreshHierarchyOrder();
  if (auto* list = SortedList(tags_, tag, hierarchy_generation_)) {
    for (SceneObject* o : *list) {
      if (Findable(o)) return o;
    }
  }
  return nullptr;
}

const std::vector<SceneObject*>& Engine::FindObjectsWithTag(std::string_view tag, std::vector<SceneObject*>& out) {
  out.clear();
  RefreshHierarchyOrder();
  if (auto* list = SortedList(tags_, tag, hierarchy_generation_)) {
    for (SceneObject* o : *list) {
      if (Findable(o)) out.push_back(o);
    }
  }
  return out;
}

SceneObject* Engine::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    SceneObject* o = FindByPath(name);
    return o && Findable(o) ? o : nullptr;
  }
  RefreshHierarchyOrder();
  if (auto* list = SortedList(names_, name, hierarchy_generation_)) {
    for (SceneObject* o : *list) {
      if (Findable(o)) return o;
    }
  }
  return nullptr;
}

SceneObject* Engine::FindByPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (Scene* scene : {active_scene_.get(), persistent_scene_.get()}) {
    for (auto& r : scene->roots_) {
      if (r->name() != head) continue;
      if (rest.empty()) return r.get();
      if (SceneObject* found = r->FindChild(rest)) return found;
    }
  }
  return nullptr;
}

// ---- services and faults -------------------------------------------------------------

void Engine::AddSystem(EngineSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) { std::erase(systems_, system); }

void Engine::ReportFault(const Component* component, const char* callback, const char* what) {
  if (component && component->alive()) {
    Log::Error("SceneDataError in " + component->TypeName() + "." + callback + " on \"" +
               component->sceneObject().Path() + "\": " + what);
  } else {
    Log::Error(std::string("SceneDataError in ") + callback + ": " + what);
  }
}

}  // namespace platform
