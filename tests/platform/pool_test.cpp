// The slab pool: blocks by size, aligned, side by side in the order asked
// for, reused by size; a pool for each thread, blocks handed back across
// threads (run under ThreadSanitizer by ./test); free blocks poisoned under
// AddressSanitizer.
#include "platform/pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// The test for __has_feature and its use stand in separate #if lines, because a compiler without
// it could not parse the call even behind a defined().
#define CL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CL_TEST_ASAN 1
#endif
#endif

namespace cl {
namespace {

bool aligned(const void* p) {
  return reinterpret_cast<uintptr_t>(p) % SlabPool::kGrain == 0;
}

TEST(SlabPool, BlocksOfEverySizeInEverySlabAreAlignedAndKeepWhatIsWritten) {
  SlabPool pool;
  // Neighbours such as 15, 16, 17 and 2047, 2048, 2049 catch rounding mistakes, and even a request
  // for 0 bytes has to give a block that the pool owns.
  const size_t sizes[] = {0, 1, 8, 15, 16, 17, 100, 112, 767, 2047, 2048, 2049, 100000};
  struct Block {
    unsigned char* p;
    size_t size;
  };
  std::vector<Block> blocks;
  // Enough of each size for several slabs, each with its blocks placed anew.
  for (int round = 0; round < 300; ++round)
    for (size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(pool.allocate(size));
      ASSERT_TRUE(aligned(p)) << "size " << size << ", round " << round;
      if (size <= SlabPool::kLargest) {
        ASSERT_EQ(SlabPool::ownerOf(p), &pool);
      }
      // Each block is filled with the low byte of its index, so block 300 holds 44. The check
      // waits until all blocks are out, so that a later block overlapping an earlier one shows.
      std::memset(p, static_cast<int>(blocks.size() & 0xff), size);
      blocks.push_back({p, size});
    }
  EXPECT_GE(pool.slabCount(), 20u);
  for (size_t b = 0; b < blocks.size(); ++b)
    for (size_t k = 0; k < blocks[b].size; ++k)
      ASSERT_EQ(blocks[b].p[k], b & 0xff) << "block " << b << " of size " << blocks[b].size;
  for (const Block& b : blocks) pool.release(b.p, b.size);
}

TEST(SlabPool, BlocksOfOneSizeLieSideBySideInTheOrderAskedFor) {
  SlabPool pool;
  char* first = static_cast<char*>(pool.allocate(112));
  // Between two requests for 112, this one must not leave a gap in their row.
  pool.allocate(40);  // another size takes its own slab
  for (int i = 1; i < 100; ++i) EXPECT_EQ(static_cast<char*>(pool.allocate(112)), first + 112 * i);
  // Sizes within one grain share their blocks.
  char* a = static_cast<char*>(pool.allocate(97));
  // The loop ended at 112 * 99, so a request for 97 takes the next place in the same row.
  EXPECT_EQ(a, first + 112 * 100);
}

TEST(SlabPool, AReleasedBlockServesTheNextRequestOfItsSizeOnly) {
  SlabPool pool;
  void* a = pool.allocate(24);
  void* b = pool.allocate(24);
  pool.release(a, 24);
  void* other = pool.allocate(48);
  EXPECT_GT(b, a);
  EXPECT_NE(other, a);
  EXPECT_EQ(pool.allocate(30), a);  // the same grain as 24
  // The line above took `a` back and `b` was never released, so neither is free here.
  EXPECT_NE(pool.allocate(24), b);
}

TEST(SlabPool, TakesAnotherSlabWhenOneIsFull) {
  SlabPool pool;
  std::vector<void*> blocks;
  for (int i = 0; i < 200; ++i) blocks.push_back(pool.allocate(2048));
  // The blocks alone come to 409600 bytes; the division rounds down, so the pool must have more
  // slabs than those bytes would fill completely.
  EXPECT_GT(pool.slabCount(), 200 * 2048 / SlabPool::kSlabBytes);
  std::sort(blocks.begin(), blocks.end());
  // Once sorted, a block handed out twice would lie next to itself.
  EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
}

TEST(SlabPool, WhatIsBuiltAfterAWholeSceneHasGoneLiesInOrderAgain) {
  SlabPool pool;
  std::vector<uintptr_t> first;
  for (int i = 0; i < 3000; ++i) first.push_back(reinterpret_cast<uintptr_t>(pool.allocate(112)));
  // Released in a scrambled order, as a scene's parts go.
  std::vector<uintptr_t> gone = first;
  // Swaps only reorder the list, so each block is still released exactly once, and the fixed step
  // gives the same scramble in every run.
  for (size_t i = 0; i < gone.size(); ++i) std::swap(gone[i], gone[(i * 7919) % gone.size()]);
  for (uintptr_t p : gone) pool.release(reinterpret_cast<void*>(p), 112);
  const size_t slabs = pool.slabCount();
  std::vector<uintptr_t> second;
  for (int i = 0; i < 3000; ++i) second.push_back(reinterpret_cast<uintptr_t>(pool.allocate(112)));
  // The lowest blocks first, in order, in the slabs already there.
  EXPECT_TRUE(std::is_sorted(second.begin(), second.end()));
  EXPECT_EQ(pool.slabCount(), slabs);
}

TEST(SlabPool, BlocksReleasedOnAnotherThreadAreTakenAgainByTheirPool) {
  SlabPool pool;
  std::vector<void*> first;
  // Odd places hold 64 bytes and even ones 3000; the release below must pass the same size again.
  for (int i = 0; i < 1000; ++i) first.push_back(pool.allocate(i % 2 ? 64 : 3000));
  std::thread other([&] {
    for (size_t i = 0; i < first.size(); ++i)
      pool.releaseFromAnotherThread(first[i], i % 2 ? 64 : 3000);
  });
  // All the blocks must be back before the owner allocates, or the slab count and the order below
  // would depend on timing.
  other.join();
  const size_t slabs = pool.slabCount();
  std::vector<void*> second;
  for (int i = 0; i < 500; ++i) second.push_back(pool.allocate(64));
  EXPECT_EQ(pool.slabCount(), slabs);
  std::vector<void*> small;
  // The 500 odd places are all the 64-byte blocks there were, and they must come back in the order
  // first handed out.
  for (size_t i = 1; i < first.size(); i += 2) small.push_back(first[i]);
  EXPECT_EQ(second, small);
}

// The program's pools, as scenes use them: built on one thread, ended on
// another while the first goes on.
TEST(ProgramPool, BlocksHandedToAnotherThreadAreNeverHandedOutTwice) {
  struct Made {
    unsigned char* p;
    unsigned char mark;
  };
  // Guards both `queue` and `done`.
  std::mutex lock;
  std::vector<Made> queue;
  bool done = false;
  std::thread maker([&] {
    for (int i = 0; i < 20000; ++i) {
      const auto mark = static_cast<unsigned char>(i);
      auto* p = static_cast<unsigned char*>(pool::allocate(96));
      std::memset(p, mark, 96);
      if (i % 3 == 0) {
        // Wiped before release: if this block were also waiting in the queue, its reader would
        // find zeros in place of the mark.
        std::memset(p, 0, 96);
        pool::release(p, 96);  // one of its own, on its own thread
        continue;
      }
      std::lock_guard<std::mutex> hold(lock);
      queue.push_back({p, mark});
    }
    std::lock_guard<std::mutex> hold(lock);
    done = true;
  });
  bool ok = true;
  for (bool last = false; !last;) {
    std::vector<Made> taken;
    {
      std::lock_guard<std::mutex> hold(lock);
      taken.swap(queue);
      // Read under the same lock as the swap. The maker sets `done` after its last push, so a
      // round that sees it has also taken the last blocks.
      last = done;
    }
    // Checked and released outside the lock, so the maker goes on allocating from the pool that
    // these blocks return to.
    for (const Made& m : taken) {
      ok = ok && std::count(m.p, m.p + 96, m.mark) == 96;
      pool::release(m.p, 96);
    }
  }
  maker.join();
  EXPECT_TRUE(ok);
}

TEST(ProgramPool, APoolOfAThreadThatEndedIsTakenOverByTheNext) {
  void* made = nullptr;
  SlabPool* owner = nullptr;
  std::thread([&] {
    made = pool::allocate(1808);
    owner = SlabPool::ownerOf(made);
  }).join();
  // The thread that made the block has ended, so this release reaches a pool that no running
  // thread is using.
  pool::release(made, 1808);
  void* again = nullptr;
  std::thread([&] {
    again = pool::allocate(1808);
    EXPECT_EQ(SlabPool::ownerOf(again), owner);
  }).join();
  // The new thread gets the block as well as the pool, so what was released in between is not
  // lost.
  EXPECT_EQ(again, made);
  pool::release(again, 1808);
}

#ifdef CL_TEST_ASAN
struct Pooled : pool::Pooled {
  int values[6] = {};
};

TEST(SlabPoolDeathTest, AddressSanitizerCatchesTouchesOfWhatIsNotHandedOut) {
  struct Case {
    const char* name;
    void (*touch)();
  };
  // Each touch goes through a volatile pointer, so the compiler cannot drop a write whose result
  // is unused.
  const Case cases[] = {
      {"pooled object after delete",
       [] {
         auto* p = new Pooled;
         delete p;
         static_cast<volatile int*>(p->values)[2] = 1;
       }},
      {"past the size asked for", [] { static_cast<volatile char*>(pool::allocate(20))[20] = 1; }},
      {"released on another thread",
       [] {
         void* p = pool::allocate(64);
         std::thread([p] { pool::release(p, 64); }).join();
         static_cast<volatile char*>(p)[40] = 1;
       }},
      {"own pool's block after release",
       [] {
         SlabPool pool;
         auto* p = static_cast<volatile char*>(pool.allocate(48));
         pool.release(const_cast<char*>(p), 48);
         p[0] = 1;
       }},
  };
  // Each touch runs in a child process that has to die. The report must speak of poison, not of
  // freed heap memory, because the pool still holds these bytes.
  for (const Case& c : cases) EXPECT_DEATH(c.touch(), "use-after-poison") << c.name;
}
#endif

}  // namespace
}  // namespace cl
