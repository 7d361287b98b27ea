#include "platform/handle.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace cl {
namespace {

using handles::kPlaceBits;
using handles::kPlaceMask;
using handles::kPlaces;
using handles::tableOf;
constexpr uint32_t kGenerationLimit = 1u << (32 - kPlaceBits);
constinit std::atomic<size_t> liveRegistrations{0};
// Under the mutex only.
constinit uint32_t placeGenerations[kPlaces] = {};

std::mutex& placesMutex() {
  static std::mutex* m = new std::mutex;  // never destroyed: statics may outlive main
  return *m;
}

}  // namespace

void Trackable::leaveTable() {
  // The table is alive while its scene's objects are: the scene deletes them
  // before it lets go of its table.
  if (const HandleTable* t = tableOf(scene_)) const_cast<HandleTable*>(t)->remove(*this);
}

HandleTable::HandleTable() {
  std::lock_guard<std::mutex> lock(placesMutex());
  for (uint32_t place = 0; place < kPlaces; ++place) {
    if (handles::registered[place].load(std::memory_order_relaxed)) continue;
    uint32_t generation = placeGenerations[place] + 1;
    if (generation == kGenerationLimit) generation = 1;
    placeGenerations[place] = generation;
    sceneId_ = place | (generation << kPlaceBits);
    // Published after the id is set: a reader that sees the table sees its id.
    handles::registered[place].store(this, std::memory_order_release);
    return;
  }
  std::fprintf(stderr, "commuter-line: more than %u scenes alive at once\n", kPlaces);
  std::abort();
}

HandleTable::~HandleTable() {
  liveRegistrations.fetch_sub(live_, std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(placesMutex());
  handles::registered[sceneId_ & kPlaceMask].store(nullptr, std::memory_order_release);
}

void HandleTable::add(Trackable& t) {
  if (t.scene_) return;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& s = slots_[index];
  s.ptr = &t;
  t.scene_ = sceneId_;
  t.index_ = index;
  t.generation_ = s.generation;
  ++live_;
  liveRegistrations.fetch_add(1, std::memory_order_relaxed);
}

void HandleTable::remove(Trackable& t) {
  if (t.scene_ != sceneId_ || t.index_ >= slots_.size()) return;
  Slot& s = slots_[t.index_];
  if (s.ptr != &t) return;
  s.ptr = nullptr;
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(t.index_);
  t.scene_ = 0;
  --live_;
  liveRegistrations.fetch_sub(1, std::memory_order_relaxed);
}

namespace handles {
constinit std::atomic<const HandleTable*> registered[kPlaces] = {};
size_t liveCount() {
  return liveRegistrations.load(std::memory_order_relaxed);
}
}  // namespace handles

}  // namespace cl
