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
// allocated once when the sequence is made (from a pool, see promise_type);
// resuming allocates nothing.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/core/portable.h"

namespace platform {

class Component;

class Sequence {
 public:
  // What a suspended sequence waits for, as its awaiter left it. The
  // scheduler turns it into a due time and a first frame when the step ends,
  // so an awaiter needs no clock and a waiting sequence's frame is not touched
  // again until it is due. Every wait yields at least to the next frame, so a
  // sequence started in Update never takes two steps in one frame.
  enum class WaitKind : uint8_t { NextFrame, Seconds, Until };

  // A wait-until condition, as the scheduler sees it (it lives in the frame).
  struct UntilCondition {
    virtual bool Holds() = 0;

   protected:
    ~UntilCondition() = default;
  };

  // Kept small: many sequences' frames are walked every frame.
  struct promise_type {
    Component* owner = nullptr;
    UntilCondition* until = nullptr;  // WaitKind::Until
    float wait_seconds = 0.0f;   // WaitKind::Seconds
    WaitKind wait = WaitKind::NextFrame;

    // Coroutine frames come from a pool of same-sized blocks: the frames of
    // sequences started together sit together, so the once-a-frame resume of
    // many of them walks memory in order instead of all over the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Sequence get_return_object() { return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = coro::coroutine_handle<promise_type>;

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
    p.wait = Sequence::WaitKind::Seconds;
    p.wait_seconds = seconds;
  }
  void await_resume() const noexcept {}
};

inline WaitSeconds Wait(float seconds) { return WaitSeconds{seconds}; }

// Resumes on the next frame.
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};

inline WaitNextFrame NextFrame() { return {}; }

template <class Condition>
struct WaitUntilAwaiter final : Sequence::UntilCondition {
  explicit WaitUntilAwaiter(Condition c) : condition(std::move(c)) {}
  Condition condition;
  bool Holds() override { return condition(); }
  bool await_ready() { return condition(); }
  void await_suspend(Sequence::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = Sequence::WaitKind::Until;
    p.until = this;
  }
  void await_resume() const noexcept {}
};

// Tested at once (a condition that already holds does not wait), then once a
// frame, from the next frame on, until it holds.
//
// The condition captures by reference or `this` only. The compiler we build
// with (g++ 12) destroys a class-type temporary passed by value inside a
// co_await operand twice, so a condition that owns anything (a Ref, a string)
// would be freed twice; the static_assert keeps that from compiling.
template <class Condition>
WaitUntilAwaiter<Condition> WaitUntil(Condition condition) {
  static_assert(std::is_trivially_destructible_v<Condition>,
                "WaitUntil: capture by reference or [this], not by value "
                "(e.g. [this] { return Done; }, or [&panel] for a Ref local to the sequence)");
  return WaitUntilAwaiter<Condition>(std::move(condition));
}

}  // namespace platform
