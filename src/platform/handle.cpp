#include "platform/handle.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace cl {
namespace {

constexpr uint32_t kChunkBits = 12;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1u << 12;

struct Slot {
  Trackable* ptr = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::atomic<Slot*> chunks[kMaxChunks] = {};
  std::mutex mutex;
  std::vector<uint32_t> freeList;
  uint32_t next = 1;  // slot 0 stays unused so a zeroed Ref is null
  size_t live = 0;

  Slot& slot(uint32_t index) {
    return chunks[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunkSize - 1)];
  }

  void acquire(Trackable* t, uint32_t& index, uint32_t& generation) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!freeList.empty()) {
      index = freeList.back();
      freeList.pop_back();
    } else {
      index = next++;
      uint32_t c = index >> kChunkBits;
      if (c >= kMaxChunks) std::abort();  // 16 million live objects: far beyond any level
      if (!chunks[c].load(std::memory_order_relaxed))
        chunks[c].store(new Slot[kChunkSize], std::memory_order_release);
    }
    Slot& s = slot(index);
    s.ptr = t;
    generation = s.generation;
    ++live;
  }

  void release(uint32_t index) {
    std::lock_guard<std::mutex> lock(mutex);
    Slot& s = slot(index);
    s.ptr = nullptr;
    if (++s.generation == 0) s.generation = 1;
    freeList.push_back(index);
    --live;
  }
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: statics may outlive main
  return *r;
}

}  // namespace

Trackable::Trackable() {
  registry().acquire(this, index_, generation_);
}
Trackable::Trackable(const Trackable&) {
  registry().acquire(this, index_, generation_);
}
Trackable::~Trackable() {
  registry().release(index_);
}

namespace handles {
Trackable* resolve(uint32_t index, uint32_t generation) {
  Registry& r = registry();
  Slot* chunk = r.chunks[index >> kChunkBits].load(std::memory_order_acquire);
  if (!chunk) return nullptr;
  const Slot& s = chunk[index & (kChunkSize - 1)];
  return s.generation == generation ? s.ptr : nullptr;
}
size_t liveCount() {
  std::lock_guard<std::mutex> lock(registry().mutex);
  return registry().live;
}
}  // namespace handles

}  // namespace cl
