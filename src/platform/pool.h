// Blocks by size for what scenes are made of. Objects, components, the
// physics layer's records and Bullet's own allocations come from slabs that
// each hold blocks of one size, handed out in the order they are asked for.
// So the parts of one kind that a frame's passes walk lie side by side
// (every car's wheel colliders, every rigid body), not scattered between
// strings, vectors and parts of other kinds: a pass reads memory in order,
// which the processor fetches ahead, and touches fewer lines and pages.
//
// A request takes the free block of its size with the lowest address, so
// that what a scene builds after another has gone still lies side by side
// and in order. Slabs are kept until the pool goes.
//
// Every thread takes its blocks from a pool of its own, so that a frame
// waits on no lock while a loader thread builds the next scene. A block
// released on another thread than its pool's (a scene built on a loader
// thread ends on the main one) is handed back to its pool through a list
// without a lock, and the pool takes it again at its next request. The pool
// of a thread that ends is taken over by the next thread that starts.
//
// Under AddressSanitizer a free block is poisoned, so that a use of a pooled
// object after its release, or past the size asked for, is still caught.
#pragma once

#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

namespace cl {

class SlabPool {
 public:
  // Sizes are rounded up to the grain, and every block is aligned to it,
  // whatever the system's allocator aligns to.
  static constexpr size_t kGrain = 16;
  // Larger blocks come from the global allocator, aligned to the grain.
  static constexpr size_t kLargest = 2048;
  // Slabs are aligned to their size: a block finds its slab by its address.
  static constexpr size_t kSlabBytes = 64 * 1024;
  // Slabs are cut from runs of this many, taken from the system at once.
  static constexpr size_t kSlabsARun = 4;

  SlabPool() = default;
  ~SlabPool();
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // On the pool's own thread only. Throws std::bad_alloc when memory runs
  // out.
  void* allocate(size_t size);
  // `size` as given to allocate. On the pool's own thread only.
  void release(void* p, size_t size) noexcept;
  // From any thread; the block is taken again at one of the pool's next
  // requests.
  void releaseFromAnotherThread(void* p, size_t size) noexcept;
  // The pool a block of at most kLargest bytes came from.
  static SlabPool* ownerOf(const void* p) noexcept;
  // Slabs taken so far.
  size_t slabCount() const;

 private:
  struct Slab;  // a slab's header: its pool, its blocks' size, which are free
  struct Handed {
    Handed* next;  // in the first bytes of a block released on another thread
  };
  struct SizeClass {
    std::vector<Slab*> slabs;  // by address
    size_t lowestFree = 0;     // no slab before this one has a free block
  };
  static size_t classOf(size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }
  static Slab* slabOf(const void* p) noexcept;
  Slab* addSlab(SizeClass& k, size_t blockBytes);
  void takeHandedBack() noexcept;

  std::atomic<Handed*> handed_{nullptr};
  std::vector<char*> runs_;
  size_t cutFromRun_ = kSlabsARun;  // slabs cut from the last run
  SizeClass classes_[kLargest / kGrain + 1];
};

namespace pool {

// From the calling thread's pool. Pools are never destroyed: blocks may
// still be released while the program exits.
void* allocate(size_t size);
// To the block's own pool, from any thread.
void release(void* p, size_t size) noexcept;
// Blocks handed out by the program's pools so far (the benchmarks count them
// with the other allocations).
long allocationCount();

// A base that gives a class, and every class derived from it, its blocks
// from the program's pools. Deleting through a base takes a virtual
// destructor, as always: the size released is then the object's own.
struct Pooled {
  static void* operator new(size_t size) { return allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { release(p, size); }
};

// For containers whose storage a frame's passes walk.
template <class T>
struct Allocator {
  static_assert(alignof(T) <= SlabPool::kGrain, "blocks are aligned to the grain only");
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(pool::allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { release(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};
template <class T>
using Vector = std::vector<T, Allocator<T>>;

}  // namespace pool
}  // namespace cl
