// Checked handles to scene objects and components.
//
// Every scene owns a handle table. An object takes a slot in its scene's
// table when it is made, a component when it is attached to an object; both
// leave it when deleted, and the slot's generation grows on every release.
// A `Ref<T>` stores (scene id, slot, generation) and resolves to the live
// pointer or to null, so a reference to something destroyed, or to anything
// of a scene that has gone, can never be dereferenced.
//
// The scene id names a place in a fixed registry of atomic table pointers
// together with that place's generation, so an id outlives its scene safely:
// once the scene is gone the id resolves to null, also after the place is
// reused. A scene built on a loader thread fills its own table while the
// main thread resolves handles of the running scene; the two never share a
// slot. A table is written and read by the thread that owns its scene: the
// loader while it builds the scene, the main thread once it is switched in.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cl {

class HandleTable;

class Trackable {
 public:
  Trackable() = default;
  // A copy has no handle of its own until it joins a scene.
  Trackable(const Trackable&) {}
  Trackable& operator=(const Trackable&) { return *this; }
  ~Trackable() {
    if (scene_) leaveTable();
  }

  // Zero until the object or component has joined a scene.
  uint32_t handleScene() const { return scene_; }
  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  friend class HandleTable;
  void leaveTable();

  uint32_t scene_ = 0;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// One scene's slots. Constructing it registers a new scene id; destroying it
// releases the id, and every handle of the table resolves to null after.
class HandleTable {
 public:
  HandleTable();
  ~HandleTable();
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;

  uint32_t sceneId() const { return sceneId_; }
  // Gives `t` a slot of this table (once; a second call does nothing).
  void add(Trackable& t);
  void remove(Trackable& t);
  Trackable* resolve(uint32_t index, uint32_t generation) const {
    return index < slots_.size() && slots_[index].generation == generation ? slots_[index].ptr
                                                                           : nullptr;
  }
  size_t liveCount() const { return live_; }

 private:
  struct Slot {
    Trackable* ptr = nullptr;
    uint32_t generation = 1;
  };
  uint32_t sceneId_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

namespace handles {
// A scene id is a registry place (low bits) and that place's generation
// (high bits, never zero), so no id is zero.
constexpr uint32_t kPlaceBits = 10;
constexpr uint32_t kPlaces = 1u << kPlaceBits;
constexpr uint32_t kPlaceMask = kPlaces - 1;
// The table registered at each place; read without a lock from any thread,
// written by the tables themselves (handle.cpp).
extern std::atomic<const HandleTable*> registered[kPlaces];
inline const HandleTable* tableOf(uint32_t scene) {
  const HandleTable* t = registered[scene & kPlaceMask].load(std::memory_order_acquire);
  return t && t->sceneId() == scene ? t : nullptr;
}
// The live object of scene `scene` at (index, generation), or null. Inline:
// every handle a frame follows comes through here.
inline Trackable* resolve(uint32_t scene, uint32_t index, uint32_t generation) {
  const HandleTable* t = tableOf(scene);
  return t ? t->resolve(index, generation) : nullptr;
}
// Number of live registrations in all scenes (for leak checks in tests).
size_t liveCount();
}  // namespace handles

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {
    if (p) {
      const Trackable* t = p;
      scene_ = t->handleScene();
      index_ = t->handleIndex();
      generation_ = t->handleGeneration();
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    return scene_ ? static_cast<T*>(handles::resolve(scene_, index_, generation_)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const {
    return scene_ == o.scene_ && index_ == o.index_ && generation_ == o.generation_;
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  uint32_t scene_ = 0;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace cl
