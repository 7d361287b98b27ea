// Checked handles to scene objects and components.
//
// Every object and component registers in one process-wide slot table when it
// is constructed and leaves it when it is deleted; the slot's generation grows
// on every release. A `Ref<T>` stores (slot, generation) and resolves to the
// live pointer or to null, so a reference to something destroyed can never be
// dereferenced. Slots live in fixed chunks that never move, so resolving needs
// no lock even while a background scene load registers new objects.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cl {

class Trackable {
 public:
  Trackable();
  Trackable(const Trackable&);
  Trackable& operator=(const Trackable&) { return *this; }
  ~Trackable();

  uint32_t handleIndex() const { return index_; }
  uint32_t handleGeneration() const { return generation_; }

 private:
  uint32_t index_;
  uint32_t generation_;
};

namespace handles {
// The live object at (index, generation), or null.
Trackable* resolve(uint32_t index, uint32_t generation);
// Number of live registrations (for leak checks in tests).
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
      index_ = t->handleIndex();
      generation_ = t->handleGeneration();
    }
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    return generation_ ? static_cast<T*>(handles::resolve(index_, generation_)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace cl
