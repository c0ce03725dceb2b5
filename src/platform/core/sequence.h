#pragma once
// Timed sequences: a component's routine of a few steps with waits between
// them, written as a C++20 coroutine.
//
//   Sequence CheckPoint::Ckkk() {
//     panel->SetActive(true);
//     co_await Wait(2.0f);
//     panel->SetActive(false);
//   }
//   ...
//   StartSequence(Ckkk());
//
// Starting one runs it at once up to its first co_await. Waits count scaled
// game time; WaitUntil tests its condition once a frame. The coroutine frame is
// allocated once when the sequence is made; resuming allocates nothing.

#include <coroutine>
#include <cstdint>
#include <utility>

namespace platform {

class Component;

class Sequence {
 public:
  struct promise_type {
    Component* owner = nullptr;
    // What the sequence waits for. It resumes on a frame no earlier than
    // min_frame, once game time has reached wake_time and `check` (when set)
    // holds. Every wait yields at least to the next frame, so a sequence
    // started in Update never runs two steps in the frame it started.
    double wake_time = 0.0;
    int64_t min_frame = 0;
    bool (*check)(void*) = nullptr;
    void* check_context = nullptr;
    bool finished = false;

    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      finished = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  // The scheduler takes the coroutine over when the sequence starts.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Scaled game time and frame number now; defined by the engine.
double SequenceClockNow();
int64_t SequenceFrameNow();
// The game time at which something `delay` seconds from `now` is due. Frame
// times are floats, so a sum of them drifts from the ideal by up to about one
// part in ten million; the due time gives that much slack back, so a 60 s wait
// at 50 frames a second does not slip a frame.
double DueTime(double now, double delay);

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wake_time = DueTime(SequenceClockNow(), static_cast<double>(seconds));
    p.min_frame = SequenceFrameNow() + 1;
    p.check = nullptr;
  }
  void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return WaitSeconds{seconds}; }

// Resumes on the next frame.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wake_time = 0.0;
    p.min_frame = SequenceFrameNow() + 1;
    p.check = nullptr;
  }
  void await_resume() const noexcept {}
};

inline WaitNextFrame NextFrame() { return {}; }

template <class Condition>
struct WaitUntilAwaiter {
  Condition condition;
  bool await_ready() { return condition(); }
  void await_suspend(Sequence::Handle h) noexcept {
    auto& p = h.promise();
    p.wake_time = 0.0;
    p.min_frame = SequenceFrameNow() + 1;
    p.check = [](void* self) { return static_cast<WaitUntilAwaiter*>(self)->condition(); };
    p.check_context = this;
  }
  void await_resume() const noexcept {}
};

// Tested at once (a condition that already holds does not wait), then once a
// frame, from the next frame on, until it holds.
template <class Condition>
WaitUntilAwaiter<Condition> WaitUntil(Condition condition) {
  return WaitUntilAwaiter<Condition>{std::move(condition)};
}

}  // namespace platform
