#pragma once
// Weak references to scene objects and components.
//
// Scene data may name objects that are missing or that a level destroys while
// others still point at them (a cow hit by the tractor, the level director of
// an unloaded scene). A Ref tests false once its target is gone, and using an
// empty one throws SceneDataError instead of touching freed memory.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/object_pool.h"

// The compiler's spelling of this function's signature, which names T in
// full. It stands outside every namespace because g++ leaves out the
// namespace a type shares with the function that names it.
template <class T>
const char* FarmTypeSignature() {
  return __PRETTY_FUNCTION__;
}

namespace platform {

// Raised when scene data does not hold what the code relies on: a missing
// reference, an index past the end of a scene array, a child that is not there.
// The engine catches it at every callback boundary and logs one line.
class SceneDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shared between an object and every Ref to it; flipped when the object dies.
struct Liveness {
  bool alive = true;
};

// Base of everything a Ref can point at: scene objects and components, made
// and freed by the ten thousand at each level start, so from the pool.
class Lifetime : public PooledNew {
 public:
  Lifetime() : life_(std::allocate_shared<Liveness>(PoolAllocator<Liveness>())) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() { life_->alive = false; }

  const std::shared_ptr<Liveness>& life_token() const { return life_; }
  bool alive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<Liveness> life_;
};

std::string DemangledTypeName(const char* mangled);

// "game::CheckPoint" from the signature of FarmTypeSignature<game::CheckPoint>.
std::string TypeNameFromSignature(std::string_view signature);

// A type's name, for messages and the component registry. It is read from
// the compiler's spelling of the function, not from run-time type
// information: a library that names another library's type only in a
// message ("missing reference to game::CheckPoint") then needs nothing
// from that library to link.
template <class T>
std::string TypeNameOf() {
  return TypeNameFromSignature(FarmTypeSignature<T>());
}

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(U* target) : ptr_(target), life_(target ? target->life_token() : nullptr) {}
  template <class U>
    requires std::is_convertible_v<U&, T&>
  Ref(U& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.TryGet()), life_(other.TryGet() ? other.life() : nullptr) {}

  explicit operator bool() const noexcept { return ptr_ != nullptr && life_ && life_->alive; }

  // Checked access: an empty or dead reference is a fault of the scene data.
  T& get() const {
    if (!*this) throw SceneDataError("missing reference to " + TypeNameOf<T>());
    return *ptr_;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }

  // Null when empty or dead; never throws.
  T* TryGet() const noexcept { return *this ? ptr_ : nullptr; }

  void Reset() noexcept {
    ptr_ = nullptr;
    life_.reset();
  }

  const std::shared_ptr<Liveness>& life() const noexcept { return life_; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.TryGet() == b.TryGet(); }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.TryGet() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Liveness> life_;
};

// Checked element access for scene arrays, with a message that names the array.
template <class Vec>
auto& At(Vec& items, long long index, const char* what) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) {
    throw SceneDataError(std::string(what) + "[" + std::to_string(index) + "] is past the end (size " +
                         std::to_string(items.size()) + ")");
  }
  return items[static_cast<size_t>(index)];
}

}  // namespace platform
