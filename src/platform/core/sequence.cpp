#include "platform/core/sequence.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

namespace {

// Blocks in size classes of 16 bytes up to 1 KiB (a frame of a few waits is
// 80 to 200 bytes); bigger frames go to the heap as they are. Freed blocks are kept for the next sequence of their
// class, so the pool grows to the most sequences alive at once and stays.
class FramePool {
 public:
  static constexpr std::size_t kGranule = 16;
  static constexpr std::size_t kClasses = 64;
  static constexpr std::size_t kBlocksPerChunk = 64;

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
    chunks_.emplace_back(new std::byte[block_size * kBlocksPerChunk]);
    std::byte* base = chunks_.back().get();
    for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
      auto* block = reinterpret_cast<FreeBlock*>(base + i * block_size);
      block->next = free_[c];
      free_[c] = block;
    }
  }

  std::mutex mutex_;
  std::array<FreeBlock*, kClasses> free_{};
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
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
