#include "platform/pool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define CL_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CL_POOL_POISONS 1
#endif
#endif
#ifdef CL_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace cl {
namespace {

// What AddressSanitizer reports on a touch of a free block.
void poison(const void* p, size_t bytes) {
#ifdef CL_POOL_POISONS
  ASAN_POISON_MEMORY_REGION(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

void unpoison(const void* p, size_t bytes) {
#ifdef CL_POOL_POISONS
  ASAN_UNPOISON_MEMORY_REGION(p, bytes);
#else
  (void)p, (void)bytes;
#endif
}

constexpr std::align_val_t kSlabAlign{SlabPool::kSlabBytes};
constexpr std::align_val_t kGrainAlign{SlabPool::kGrain};

}  // namespace

// A slab starts with a header that holds one bit per block, set while the
// block is free. The blocks start a whole number of cache lines past the
// header, one more line in each new slab of a size as far as the slab's
// room left over allows: blocks at the same place in every slab would
// otherwise all share a few of the caches' sets.
struct SlabPool::Slab {
  static constexpr size_t kWords = (kSlabBytes / kGrain + 63) / 64;
  static constexpr size_t kHeader = 576;
  static constexpr size_t kLine = 64;

  SlabPool* pool;
  size_t blockBytes;
  uint32_t freeCount;
  uint32_t place;  // in its size's list
  uint32_t hint;   // no free block in the words before this one
  uint32_t first;  // the first block's place past the slab's start
  uint64_t freeBits[kWords];

  char* block(size_t i) { return reinterpret_cast<char*>(this) + first + i * blockBytes; }
  void* take(size_t size) {
    uint32_t w = hint;
    while (freeBits[w] == 0) ++w;  // a free block is known to be there
    hint = w;
    const int bit = __builtin_ctzll(freeBits[w]);
    freeBits[w] &= freeBits[w] - 1;
    --freeCount;
    char* p = block(w * 64 + static_cast<size_t>(bit));
    unpoison(p, size);
    return p;
  }
  void give(void* p) {
    poison(p, blockBytes);
    const size_t i = static_cast<size_t>(static_cast<const char*>(p) - block(0)) / blockBytes;
    const auto w = static_cast<uint32_t>(i / 64);
    freeBits[w] |= uint64_t{1} << (i % 64);
    ++freeCount;
    if (w < hint) hint = w;
  }
};

SlabPool::Slab* SlabPool::slabOf(const void* p) noexcept {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kSlabBytes - 1});
}

SlabPool::~SlabPool() {
  for (char* run : runs_) {
    unpoison(run, kSlabsARun * kSlabBytes);
    ::operator delete(run, kSlabAlign);
  }
}

SlabPool* SlabPool::ownerOf(const void* p) noexcept {
  return slabOf(p)->pool;
}

SlabPool::Slab* SlabPool::addSlab(SizeClass& k, size_t blockBytes) {
  static_assert(sizeof(Slab) <= Slab::kHeader && Slab::kHeader % kGrain == 0);
  // Runs rather than single slabs: the system's allocator keeps its own
  // bookkeeping and the rest of an aligned request once a run, not once a
  // slab.
  if (cutFromRun_ == kSlabsARun) {
    runs_.reserve(runs_.size() + 1);
    runs_.push_back(static_cast<char*>(::operator new(kSlabsARun* kSlabBytes, kSlabAlign)));
    cutFromRun_ = 0;
  }
  auto* s = reinterpret_cast<Slab*>(runs_.back() + cutFromRun_++ * kSlabBytes);
  const size_t room = kSlabBytes - Slab::kHeader;
  const auto blocks = static_cast<uint32_t>(room / blockBytes);
  const size_t colours = (room - blocks * blockBytes) / Slab::kLine + 1;
  s->pool = this;
  s->blockBytes = blockBytes;
  s->freeCount = blocks;
  s->hint = 0;
  s->first = static_cast<uint32_t>(Slab::kHeader + k.slabs.size() % colours * Slab::kLine);
  std::fill(std::begin(s->freeBits), std::end(s->freeBits), 0);
  for (uint32_t i = 0; i < blocks; ++i) s->freeBits[i / 64] |= uint64_t{1} << (i % 64);
  poison(reinterpret_cast<char*>(s) + Slab::kHeader, room);
  // Every slab of this size is full: the new one is the lowest with room.
  const auto at = std::lower_bound(k.slabs.begin(), k.slabs.end(), s, std::less<Slab*>());
  const size_t place = static_cast<size_t>(at - k.slabs.begin());
  k.slabs.insert(at, s);
  for (size_t i = place; i < k.slabs.size(); ++i) k.slabs[i]->place = static_cast<uint32_t>(i);
  k.lowestFree = place;
  return s;
}

void* SlabPool::allocate(size_t size) {
  if (size > kLargest) return ::operator new(size, kGrainAlign);
  if (handed_.load(std::memory_order_relaxed)) takeHandedBack();
  const size_t c = classOf(size);
  SizeClass& k = classes_[c];
  while (k.lowestFree < k.slabs.size() && k.slabs[k.lowestFree]->freeCount == 0) ++k.lowestFree;
  Slab* s = k.lowestFree < k.slabs.size() ? k.slabs[k.lowestFree] : addSlab(k, c * kGrain);
  return s->take(size);
}

void SlabPool::release(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p, kGrainAlign);
    return;
  }
  Slab* s = slabOf(p);
  s->give(p);
  SizeClass& k = classes_[s->blockBytes / kGrain];
  if (s->place < k.lowestFree) k.lowestFree = s->place;
}

void SlabPool::releaseFromAnotherThread(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p, kGrainAlign);
    return;
  }
  // The block's first bytes hold the list's link until the pool takes it.
  auto* h = static_cast<Handed*>(p);
  poison(h + 1, slabOf(p)->blockBytes - sizeof(Handed));
  h->next = handed_.load(std::memory_order_relaxed);
  while (!handed_.compare_exchange_weak(h->next, h, std::memory_order_release,
                                        std::memory_order_relaxed)) {
  }
}

void SlabPool::takeHandedBack() noexcept {
  Handed* h = handed_.exchange(nullptr, std::memory_order_acquire);
  while (h) {
    Handed* next = h->next;
    release(h, sizeof(Handed));
    h = next;
  }
}

size_t SlabPool::slabCount() const {
  size_t n = 0;
  for (const SizeClass& k : classes_) n += k.slabs.size();
  return n;
}

namespace pool {
namespace {

std::atomic<long> handedOut{0};
thread_local SlabPool* mine = nullptr;
thread_local bool threadEnded = false;

// The pools of threads that ended. Never destroyed, like the pools: threads
// may end while the program exits.
std::mutex& orphansLock() {
  static auto* m = new std::mutex;
  return *m;
}
std::vector<SlabPool*>& orphans() {
  static auto* v = new std::vector<SlabPool*>;
  return *v;
}

struct HandBack {
  ~HandBack() {
    threadEnded = true;
    std::lock_guard<std::mutex> hold(orphansLock());
    orphans().push_back(mine);
    mine = nullptr;
  }
};

// Taken once a thread, at its first request.
SlabPool& adopt() {
  {
    std::lock_guard<std::mutex> hold(orphansLock());
    if (!orphans().empty()) {
      mine = orphans().back();
      orphans().pop_back();
    }
  }
  if (!mine) mine = new SlabPool;
  // A thread that asks again after its end keeps its pool.
  if (!threadEnded) {
    static thread_local HandBack handBack;
    (void)handBack;
  }
  return *mine;
}

}  // namespace

void* allocate(size_t size) {
  handedOut.fetch_add(1, std::memory_order_relaxed);
  return (mine ? *mine : adopt()).allocate(size);
}

void release(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > SlabPool::kLargest) {
    ::operator delete(p, kGrainAlign);
    return;
  }
  SlabPool* owner = SlabPool::ownerOf(p);
  if (owner == mine)
    owner->release(p, size);
  else
    owner->releaseFromAnotherThread(p, size);
}

long allocationCount() {
  return handedOut.load(std::memory_order_relaxed);
}

}  // namespace pool
}  // namespace cl
