#include "platform/pool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CL_POOL_FORWARDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CL_POOL_FORWARDS 1
#endif
#endif

namespace cl {

// A slab starts with a header that holds one bit per block, set while the
// block is free. Slabs are not aligned to their size: blocks at the same
// place in slabs so aligned would all share a few of the caches' sets.
struct SlabPool::Slab {
  static constexpr size_t kWords = (kSlabBytes / kGrain + 63) / 64;
  static constexpr size_t kFirstBlock = 576;  // past this header

  size_t blockBytes;
  uint32_t freeCount;
  uint32_t place;  // in its size's list
  uint32_t hint;   // no free block in the words before this one
  uint64_t freeBits[kWords];

  char* block(size_t i) { return reinterpret_cast<char*>(this) + kFirstBlock + i * blockBytes; }
  void* take() {
    uint32_t w = hint;
    while (freeBits[w] == 0) ++w;  // a free block is known to be there
    hint = w;
    const int bit = __builtin_ctzll(freeBits[w]);
    freeBits[w] &= freeBits[w] - 1;
    --freeCount;
    return block(w * 64 + static_cast<size_t>(bit));
  }
  void give(const void* p) {
    const size_t i = static_cast<size_t>(static_cast<const char*>(p) - block(0)) / blockBytes;
    const auto w = static_cast<uint32_t>(i / 64);
    freeBits[w] |= uint64_t{1} << (i % 64);
    ++freeCount;
    if (w < hint) hint = w;
  }
};

SlabPool::~SlabPool() {
  for (SizeClass& k : classes_)
    for (Slab* s : k.slabs) std::free(s);
}

SlabPool::Slab* SlabPool::addSlab(SizeClass& k, size_t blockBytes) {
  static_assert(sizeof(Slab) <= Slab::kFirstBlock);
  void* memory = std::malloc(kSlabBytes);  // aligned to 16, the grain
  if (!memory) throw std::bad_alloc();
  auto* s = static_cast<Slab*>(memory);
  s->blockBytes = blockBytes;
  const auto blocks = static_cast<uint32_t>((kSlabBytes - Slab::kFirstBlock) / blockBytes);
  s->freeCount = blocks;
  s->hint = 0;
  std::fill(std::begin(s->freeBits), std::end(s->freeBits), 0);
  for (uint32_t i = 0; i < blocks; ++i) s->freeBits[i / 64] |= uint64_t{1} << (i % 64);
  // Every slab of this size is full: the new one is the lowest with room.
  const auto at = std::lower_bound(k.slabs.begin(), k.slabs.end(), s, std::less<Slab*>());
  const size_t place = static_cast<size_t>(at - k.slabs.begin());
  k.slabs.insert(at, s);
  for (size_t i = place; i < k.slabs.size(); ++i) k.slabs[i]->place = static_cast<uint32_t>(i);
  k.lowestFree = place;
  return s;
}

void* SlabPool::allocate(size_t size) {
  if (size > kLargest) {
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
  }
  const size_t c = classOf(size);
  std::lock_guard<std::mutex> hold(lock_);
  SizeClass& k = classes_[c];
  while (k.lowestFree < k.slabs.size() && k.slabs[k.lowestFree]->freeCount == 0) ++k.lowestFree;
  Slab* s = k.lowestFree < k.slabs.size() ? k.slabs[k.lowestFree] : addSlab(k, c * kGrain);
  return s->take();
}

void SlabPool::release(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    std::free(p);
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  SizeClass& k = classes_[classOf(size)];
  // The last slab that starts at or before the block.
  const auto after =
      std::upper_bound(k.slabs.begin(), k.slabs.end(), static_cast<Slab*>(p), std::less<Slab*>());
  Slab* s = *(after - 1);
  s->give(p);
  if (s->place < k.lowestFree) k.lowestFree = s->place;
}

size_t SlabPool::slabCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  size_t n = 0;
  for (const SizeClass& k : classes_) n += k.slabs.size();
  return n;
}

namespace pool {
namespace {
#ifndef CL_POOL_FORWARDS
SlabPool& program() {
  static SlabPool* p = new SlabPool;
  return *p;
}
std::atomic<long> handedOut{0};
#endif
}  // namespace

void* allocate(size_t size) {
#ifdef CL_POOL_FORWARDS
  return ::operator new(size);
#else
  handedOut.fetch_add(1, std::memory_order_relaxed);
  return program().allocate(size);
#endif
}

void release(void* p, size_t size) noexcept {
#ifdef CL_POOL_FORWARDS
#ifdef __cpp_sized_deallocation
  ::operator delete(p, size);
#else
  (void)size;
  ::operator delete(p);
#endif
#else
  program().release(p, size);
#endif
}

long allocationCount() {
#ifdef CL_POOL_FORWARDS
  return 0;  // the global allocator's own count has them
#else
  return handedOut.load(std::memory_order_relaxed);
#endif
}

}  // namespace pool
}  // namespace cl
