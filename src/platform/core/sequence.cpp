#include "platform/core/sequence.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

namespace {

// Blocks in size classes of 16 bytes up to 1 KiB (a frame of a few waits is
// 64 to 200 bytes); bigger frames go to the heap as they are. Freed blocks
// are kept for the next sequence of their class, so the pool grows to the
// most sequences alive at once and stays.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kClasses = 64;
  static constexpr std::size_t kChunkBytes = 16384;

  static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

  void* Take(std::size_t size) {
    const std::size_t c = ClassOf(size);
    std::lock_guard lock(mutex_);
    FreeBlock*& head = free_[c];
    if (!head) Refill(c);
    FreeBlock* block = head;
    head = block->next;
    return block;
  }

  void Give(void* frame, std::size_t size) {
    const std::size_t c = ClassOf(size);
    std::lock_guard lock(mutex_);
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = free_[c];
    free_[c] = block;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  // New blocks are handed out lowest address first.
  void Refill(std::size_t c) {
    const std::size_t block_size = (c + 1) * kGranule;
    const std::size_t blocks = kChunkBytes / block_size;
    // Line-aligned, so a 64-byte frame takes exactly one cache line.
    auto* base = static_cast<std::byte*>(::operator new(block_size * blocks, std::align_val_t{64}));
    chunks_.push_back(base);
    for (std::size_t i = blocks; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(base + i * block_size);
      block->next = free_[c];
      free_[c] = block;
    }
  }

  std::mutex mutex_;
  std::array<FreeBlock*, kClasses> free_{};
  std::vector<std::byte*> chunks_;  // kept for the life of the process
};

// Never destroyed: a sequence may be freed during static destruction.
FramePool& Pool() {
  static FramePool* pool = new FramePool();
  return *pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  if (FramePool::ClassOf(size) >= FramePool::kClasses) return ::operator new(size);
  return Pool().Take(size);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  if (FramePool::ClassOf(size) >= FramePool::kClasses) {
    ::operator delete(frame);
    return;
  }
  Pool().Give(frame, size);
}

}  // namespace platform
