// A ring of the newest entries: a fixed number of slots allocated once; when
// full, each new entry takes the oldest one's slot. Records kept for tests
// and tools (the advertising calls) use it so that they stay
// bounded however long the game runs.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace cl {

template <class T>
class Ring {
 public:
  explicit Ring(size_t capacity) : slots_(capacity) {}

  size_t capacity() const { return slots_.size(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // [0] is the oldest entry kept, [size() - 1] the newest.
  const T& operator[](size_t i) const { return slots_[(start_ + i) % slots_.size()]; }
  const T& front() const { return (*this)[0]; }
  const T& back() const { return (*this)[size_ - 1]; }

  // The slot of a new newest entry, still holding whatever it held before
  // (the dropped oldest entry when full), so that strings and the like can
  // be overwritten in place without allocating. Null with no capacity.
  T* push() {
    if (slots_.empty()) return nullptr;
    if (size_ < slots_.size()) return &slots_[(start_ + size_++) % slots_.size()];
    T* slot = &slots_[start_];
    start_ = (start_ + 1) % slots_.size();
    return slot;
  }
  void clear() {
    start_ = 0;
    size_ = 0;
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = const T&;
    const_iterator(const Ring* ring, size_t i) : ring_(ring), i_(i) {}
    reference operator*() const { return (*ring_)[i_]; }
    pointer operator->() const { return &(*ring_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++i_;
      return old;
    }
    bool operator==(const const_iterator& o) const { return i_ == o.i_ && ring_ == o.ring_; }
    bool operator!=(const const_iterator& o) const { return !(*this == o); }

   private:
    const Ring* ring_;
    size_t i_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  std::vector<T> slots_;
  size_t start_ = 0;
  size_t size_ = 0;
};

}  // namespace cl
