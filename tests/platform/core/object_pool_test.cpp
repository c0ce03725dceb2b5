// The pool that scene objects and components live in: blocks that do not
// overlap, aligned for any member, reused once freed, and the objects of an
// unloaded scene back on its free lists for the next one.

#include "platform/core/object_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using platform::ObjectPool;

// Checks the pool from two sides: directly, with raw blocks allocated and freed, and through the
// engine, whose scene objects must come from the same free lists. The pool is reached through
// static calls and keeps its blocks between tests, so the reuse tests compare FreeBlocks before
// and after a step instead of expecting a fixed number. A block goes back with the size it was
// asked for. Tests that rely on reuse skip when Pooling() is false.
TEST(ObjectPool, BlocksOfEachSizeAreAlignedApartAndReusedOnceFreed) {
  if (!ObjectPool::Pooling()) GTEST_SKIP() << "the pool steps aside under the address sanitizer";
  for (size_t size : {size_t{1}, size_t{16}, size_t{17}, size_t{200}, ObjectPool::kLargest}) {
    SCOPED_TRACE(size);
    constexpr int kBlocks = 600;  // more than one slab holds of the biggest
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      auto* block = static_cast<char*>(ObjectPool::Allocate(size));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
      // The whole block is filled with the low byte of its index, so an overlap would spoil a
      // neighbour's last byte, which is read once all blocks are written.
      std::memset(block, i & 0xff, size);
      blocks.push_back(block);
    }
    std::vector<char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    // In address order, comparing neighbours is enough to show that no two blocks overlap.
    for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(static_cast<size_t>(sorted[i] - sorted[i - 1]), size);
    for (int i = 0; i < kBlocks; ++i) EXPECT_EQ(blocks[static_cast<size_t>(i)][size - 1], static_cast<char>(i & 0xff));

    // Taken after the 600 allocations, so that the frees must raise it by exactly 600, however
    // many blocks the lists held at the start.
    const size_t free_before = ObjectPool::FreeBlocks(size);
    for (char* block : blocks) ObjectPool::Free(block, size);
    EXPECT_EQ(ObjectPool::FreeBlocks(size), free_before + kBlocks);
    void* again = ObjectPool::Allocate(size);
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), again), blocks.end()) << "a freed block is taken first";
    ObjectPool::Free(again, size);
  }
}

TEST(ObjectPool, BigBlocksGoToTheGlobalAllocator) {
  void* big = ObjectPool::Allocate(ObjectPool::kLargest + 1);
  ASSERT_NE(big, nullptr);
  ObjectPool::Free(big, ObjectPool::kLargest + 1);
  // Sizes above kLargest have no free list, so the count stays 0 after the block is freed.
  EXPECT_EQ(ObjectPool::FreeBlocks(ObjectPool::kLargest + 1), 0u);
}

TEST(ObjectPool, ThreadsShareItSafely) {
  auto churn = [] {
    std::vector<void*> held;
    for (int round = 0; round < 2000; ++round) {
      held.push_back(ObjectPool::Allocate(48));
      // Each thread keeps its 16 newest blocks and frees the oldest, so both allocate and free the
      // same size at once. A fault would show as a crash or a sanitizer report, not as a failed
      // expectation.
      if (held.size() > 16) {
        ObjectPool::Free(held.front(), 48);
        held.erase(held.begin());
      }
    }
    for (void* block : held) ObjectPool::Free(block, 48);
  };
  std::thread a(churn), b(churn);
  a.join();
  b.join();
  SUCCEED();
}

class ObjectPoolScenes : public farmtest::EngineFixture {};

TEST_F(ObjectPoolScenes, AnUnloadedScenesObjectsAreReadyForTheNext) {
  if (!ObjectPool::Pooling()) GTEST_SKIP() << "the pool steps aside under the address sanitizer";
  engine.SetSceneBuilder([](platform::Engine& e, const std::string&) {
    for (int i = 0; i < 100; ++i) e.CreateObject("Piece_" + std::to_string(i));
  });
  engine.LoadSceneNow("Field");
  const size_t free_before = ObjectPool::FreeBlocks(sizeof(platform::SceneObject));
  engine.LoadSceneNow("Field");  // the first hundred freed, the next hundred made from them
  EXPECT_EQ(ObjectPool::FreeBlocks(sizeof(platform::SceneObject)), free_before);
  engine.SetSceneBuilder([](platform::Engine&, const std::string&) {});
  engine.LoadSceneNow("Empty");
  // Nothing is built this time, so the hundred freed objects stay on the list.
  EXPECT_EQ(ObjectPool::FreeBlocks(sizeof(platform::SceneObject)), free_before + 100);
}

}  // namespace
