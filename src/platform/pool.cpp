#include "platform/pool.h"

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CL_POOL_FORWARDS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CL_POOL_FORWARDS 1
#endif
#endif

namespace cl {

SlabPool::~SlabPool() {
  while (slabs_) {
    void* before = *static_cast<void**>(slabs_);
    std::free(slabs_);
    slabs_ = before;
  }
}

void* SlabPool::allocate(size_t size) {
  if (size > kLargest) {
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
  }
  const size_t c = classOf(size);
  const size_t bytes = c * kGrain;
  std::lock_guard<std::mutex> hold(lock_);
  SizeClass& k = classes_[c];
  if (FreeBlock* b = k.free) {
    k.free = b->next;
    return b;
  }
  if (static_cast<size_t>(k.end - k.next) < bytes) {
    // malloc aligns to 16 at least, the grain.
    char* slab = static_cast<char*>(std::malloc(kSlabBytes));
    if (!slab) throw std::bad_alloc();
    *reinterpret_cast<void**>(slab) = slabs_;
    slabs_ = slab;
    ++slabCount_;
    k.next = slab + kGrain;
    k.end = slab + kSlabBytes;
  }
  void* p = k.next;
  k.next += bytes;
  return p;
}

void SlabPool::release(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    std::free(p);
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  SizeClass& k = classes_[classOf(size)];
  auto* b = static_cast<FreeBlock*>(p);
  b->next = k.free;
  k.free = b;
}

size_t SlabPool::slabCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return slabCount_;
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
  ::operator delete(p, size);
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
