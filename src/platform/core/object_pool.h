#pragma once
// Where scene objects, components and their liveness tokens live: blocks of
// a few sizes, taken from large slabs and kept on a free list per size when
// they are let go. A level start frees one scene's tens of thousands of
// objects and makes the next one's; the C library's allocator merges each
// freed block with its neighbours and sorts its lists again on the next
// request, which costs more the bigger the scene (a field 20 times the size
// took three times as long per object). A freed block here is one write, and
// the next scene's objects reuse the blocks the last one left, close together.
//
// Blocks are never handed back to the system: the pool holds what the
// biggest scene so far needed. Under the address sanitizer the pool steps
// aside, so that a use after free is still caught.

#include <cstddef>
#include <memory>
#include <new>

namespace platform {

class ObjectPool {
 public:
  // Sizes up to this go to the pool, rounded up to a multiple of kGrain;
  // bigger ones to the global operator new.
  static constexpr size_t kGrain = 16;
  static constexpr size_t kLargest = 1024;

  static void* Allocate(size_t size);
  static void Free(void* block, size_t size) noexcept;

  // Blocks of `size` on the pool's free list, for tests; and whether the
  // pool is in use at all (not under the address sanitizer).
  static size_t FreeBlocks(size_t size);
  static bool Pooling();
};

// For containers and shared pointers: std::allocate_shared<T>(PoolAllocator<T>()).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(ObjectPool::Allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { ObjectPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

// Gives a class (and every class made from it) the pool's blocks.
struct PooledNew {
  static void* operator new(size_t size) { return ObjectPool::Allocate(size); }
  static void operator delete(void* block, size_t size) noexcept { ObjectPool::Free(block, size); }
  // A class aligned beyond the pool's blocks goes to the global operator.
  static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
  // The unsized global forms: clang does not declare the sized ones unless
  // sized deallocation is asked for.
  static void operator delete(void* block, size_t, std::align_val_t align) noexcept { ::operator delete(block, align); }
};

}  // namespace platform
