// The slab pool: blocks by size, side by side in the order asked for,
// reused by size, and safe from two threads at once (run under
// ThreadSanitizer by ./test).
#include "platform/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace cl {
namespace {

bool aligned(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % SlabPool::kGrain == 0;
}

TEST(SlabPool, BlocksOfEverySizeAreAlignedAndKeepWhatIsWritten) {
  SlabPool pool;
  // Sizes sit on both sides of 16 and of 2048, with an empty block and a very large one at the
  // ends.
  const size_t sizes[] = {0, 1, 15, 16, 17, 100, 112, 767, 2047, 2048, 2049, 100000};
  std::vector<unsigned char*> blocks;
  for (int round = 0; round < 3; ++round)
    for (size_t i = 0; i < std::size(sizes); ++i) {
      auto* p = static_cast<unsigned char*>(pool.allocate(sizes[i]));
      ASSERT_TRUE(aligned(p)) << "size " << sizes[i];
      // Filled with the block's own index: 12 sizes in 3 rounds make 36 blocks, so no two share a
      // mark.
      std::memset(p, static_cast<int>(blocks.size() & 0xff), sizes[i]);
      blocks.push_back(p);
    }
  // Read back once all blocks are handed out, so that an overlap with a later block shows as a
  // foreign mark.
  for (size_t b = 0; b < blocks.size(); ++b) {
    const size_t size = sizes[b % std::size(sizes)];
    for (size_t k = 0; k < size; ++k)
      ASSERT_EQ(blocks[b][k], b & 0xff) << "block " << b << " of size " << size << ", byte " << k;
  }
  // The pool is told the size again on release; it must be the one the block was asked with.
  for (size_t b = 0; b < blocks.size(); ++b) pool.release(blocks[b], sizes[b % std::size(sizes)]);
}

TEST(SlabPool, BlocksOfOneSizeLieSideBySideInTheOrderAskedFor) {
  SlabPool pool;
  char* first = static_cast<char*>(pool.allocate(112));
  pool.allocate(40);  // another size takes its own slab
  for (int i = 1; i < 100; ++i) EXPECT_EQ(static_cast<char*>(pool.allocate(112)), first + 112 * i);
  // Sizes within one grain share their blocks.
  char* a = static_cast<char*>(pool.allocate(97));
  // 97 rounds up to 112, so this is block 100 of the same row, right after blocks 0 to 99.
  EXPECT_EQ(a, first + 112 * 100);
}

TEST(SlabPool, AReleasedBlockServesTheNextRequestOfItsSizeOnly) {
  SlabPool pool;
  void* a = pool.allocate(24);
  void* b = pool.allocate(24);
  pool.release(a, 24);
  // 48 needs more grains than 24, so the freed block must not serve it and stays free for the
  // request of 30.
  void* other = pool.allocate(48);
  EXPECT_GT(b, a);
  EXPECT_NE(other, a);
  EXPECT_EQ(pool.allocate(30), a);  // the same grain as 24
  EXPECT_NE(pool.allocate(24), b);
}

TEST(SlabPool, TakesAnotherSlabWhenOneIsFull) {
  SlabPool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(pool.allocate(2048));
  // 200 blocks of 2048 bytes are 409600 bytes; the whole slabs these fill, rounded down, must be
  // exceeded.
  EXPECT_GT(pool.slabCount(), 200 * 2048 / SlabPool::kSlabBytes);
  // Sorting brings equal addresses together, so one pass finds a block handed out twice.
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
}

TEST(SlabPool, WhatIsBuiltAfterAWholeSceneHasGoneLiesInOrderAgain) {
  SlabPool pool;
  std::vector<uintptr_t> first;
  for (int i = 0; i < 3000; ++i) first.push_back(reinterpret_cast<uintptr_t>(pool.allocate(112)));
  // Released in a scrambled order, as a scene's parts go.
  std::vector<uintptr_t> gone = first;
  // A fixed stride instead of a random generator keeps the scrambled order the same on each run.
  for (size_t i = 0; i < gone.size(); ++i) std::swap(gone[i], gone[(i * 7919) % gone.size()]);
  for (uintptr_t p : gone) pool.release(reinterpret_cast<void*>(p), 112);
  // Counted after the release, so the check at the end shows that the second build added no slab.
  const size_t slabs = pool.slabCount();
  std::vector<uintptr_t> second;
  for (int i = 0; i < 3000; ++i) second.push_back(reinterpret_cast<uintptr_t>(pool.allocate(112)));
  // The lowest blocks first, in order, in the slabs already there.
  EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
  EXPECT_EQ(pool.slabCount(), slabs);
}

TEST(SlabPool, TwoThreadsNeverShareABlock) {
  SlabPool pool;
  auto work = [&pool](unsigned char mark, bool& ok) {
    std::vector<unsigned char*> mine;
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 500; ++i) {
        auto* p = static_cast<unsigned char*>(pool.allocate(64 + (i % 4) * 16));
        // Sizes cycle through 64, 80, 96 and 112; marking 64 bytes stays inside the smallest.
        std::memset(p, mark, 64);
        mine.push_back(p);
      }
      for (unsigned char* p : mine)
        for (int k = 0; k < 64; ++k) ok = ok && p[k] == mark;
      // `mine` is emptied each round, so index i gives back the very size that block was asked
      // with.
      for (size_t i = 0; i < mine.size(); ++i) pool.release(mine[i], 64 + (i % 4) * 16);
      mine.clear();
    }
  };
  // Each thread writes its own flag, and both are read after the joins, so the test adds no race.
  // The marks 0xA5 and 0x5A differ in every bit.
  bool okA = true, okB = true;
  std::thread a(work, static_cast<unsigned char>(0xA5), std::ref(okA));
  std::thread b(work, static_cast<unsigned char>(0x5A), std::ref(okB));
  a.join();
  b.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

}  // namespace
}  // namespace cl
