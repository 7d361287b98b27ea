// Counts heap allocations, to show what running frames allocates. Include in
// exactly one file of a benchmark program: it replaces the global allocation
// functions. The replacements pair malloc with free, which the compiler
// cannot see once it inlines them into the library's new/delete pairs.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/pool.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace cl::bench {
inline std::atomic<long> allocations{0};
// Allocations so far, the blocks of the program's pool among them.
inline long allocationCount() {
  return allocations.load(std::memory_order_relaxed) + pool::allocationCount();
}
}  // namespace cl::bench

void* operator new(std::size_t size) {
  cl::bench::allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
