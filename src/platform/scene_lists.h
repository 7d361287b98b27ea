// The ordered lists a scene keeps of its components, and the view of the
// live components of one type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cl {

class Component;

namespace detail {
// Entries in increasing key order, each found by its key without a linear
// search. A removed entry turns null until the list is compacted.
template <class T>
struct KeyedList {
  std::vector<T*> items;
  std::vector<uint64_t> keys;
  void add(T* item, uint64_t key) {
    items.push_back(item);
    keys.push_back(key);
  }
  // The place of `key`, or npos.
  size_t find(uint64_t key) const;
  void clear(uint64_t key) {
    if (size_t i = find(key); i != npos) items[i] = nullptr;
  }
  void compact();
  static constexpr size_t npos = static_cast<size_t>(-1);
};
}  // namespace detail

// The live components of one exact type, in the order they were attached.
// Components attached while iterating come after the end.
template <class T>
class ComponentsOf {
 public:
  class iterator {
   public:
    iterator(const std::vector<Component*>* list, size_t at, size_t end)
        : list_(list), at_(at), end_(end) {
      skip();
    }
    T* operator*() const { return static_cast<T*>((*list_)[at_]); }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    void skip() {
      while (at_ < end_ && !(*list_)[at_]) ++at_;
    }
    const std::vector<Component*>* list_;
    size_t at_, end_;
  };
  explicit ComponentsOf(const std::vector<Component*>* list)
      : list_(list), size_(list ? list->size() : 0) {}
  iterator begin() const { return iterator(list_, 0, size_); }
  iterator end() const { return iterator(list_, size_, size_); }
  bool empty() const { return begin() == end(); }

 private:
  const std::vector<Component*>* list_;
  size_t size_;
};

}  // namespace cl
