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
    // What the sequence waits for: a game time, a frame, or a condition.
    double wake_time = 0.0;
    int64_t wake_frame = -1;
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

// Scaled game time now; defined by the engine.
double SequenceClockNow();
int64_t SequenceFrameNow();

struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wake_time = SequenceClockNow() + static_cast<double>(seconds);
    p.wake_frame = -1;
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
    p.wake_frame = SequenceFrameNow() + 1;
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
    p.wake_frame = -1;
    p.check = [](void* self) { return static_cast<WaitUntilAwaiter*>(self)->condition(); };
    p.check_context = this;
  }
  void await_resume() const noexcept {}
};

// Tested at once, then once a frame until it holds.
template <class Condition>
WaitUntilAwaiter<Condition> WaitUntil(Condition condition) {
  return WaitUntilAwaiter<Condition>{std::move(condition)};
}

}  // namespace platform
