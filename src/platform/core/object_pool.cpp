#include "platform/core/object_pool.h"

#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define FARM_POOL_STEPS_ASIDE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FARM_POOL_STEPS_ASIDE 1
#endif
#endif

namespace platform {

namespace {

constexpr size_t kClasses = ObjectPool::kLargest / ObjectPool::kGrain;
constexpr size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  size_t free_count = 0;
  char* slab_next = nullptr;  // the unused rest of the newest slab
  char* slab_end = nullptr;
};

// Made once and never destroyed: objects may be freed while the program's
// statics are torn down.
struct Pool {
  std::mutex mutex;
  std::array<SizeClass, kClasses> classes;
};

Pool& ThePool() {
  static Pool* pool = new Pool();
  return *pool;
}

size_t ClassOf(size_t size) { return (size + ObjectPool::kGrain - 1) / ObjectPool::kGrain - 1; }

void* Carve(SizeClass& c, size_t block_bytes) {
  if (c.slab_next == nullptr || static_cast<size_t>(c.slab_end - c.slab_next) < block_bytes) {
    // The rest of the old slab (less than a block) is left unused.
    c.slab_next = static_cast<char*>(::operator new(kSlabBytes));
    c.slab_end = c.slab_next + kSlabBytes;
  }
  void* block = c.slab_next;
  c.slab_next += block_bytes;
  return block;
}

}  // namespace

void* ObjectPool::Allocate(size_t size) {
#ifdef FARM_POOL_STEPS_ASIDE
  return ::operator new(size);
#else
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  Pool& pool = ThePool();
  const size_t index = ClassOf(size);
  std::lock_guard lock(pool.mutex);
  SizeClass& c = pool.classes[index];
  if (FreeBlock* block = c.free) {
    c.free = block->next;
    --c.free_count;
    return block;
  }
  return Carve(c, (index + 1) * kGrain);
#endif
}

// The global operator's unsized form: clang declares the sized one only
// when sized deallocation is asked for.
void ObjectPool::Free(void* block, size_t size) noexcept {
  if (!block) return;
#ifdef FARM_POOL_STEPS_ASIDE
  ::operator delete(block);
#else
  if (size == 0) size = 1;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  SizeClass& c = pool.classes[ClassOf(size)];
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = c.free;
  c.free = freed;
  ++c.free_count;
#endif
}

bool ObjectPool::Pooling() {
#ifdef FARM_POOL_STEPS_ASIDE
  return false;
#else
  return true;
#endif
}

size_t ObjectPool::FreeBlocks(size_t size) {
#ifdef FARM_POOL_STEPS_ASIDE
  (void)size;
  return 0;
#else
  if (size == 0 || size > kLargest) return 0;
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.classes[ClassOf(size)].free_count;
#endif
}

}  // namespace platform
