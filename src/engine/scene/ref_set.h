#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"

namespace velkor {

/// References, each at most once, in the order in which they were added. Beside that order it keeps their ids sorted,
/// so that asking whether one is there, adding one and dropping one that is not there cost a binary search however
/// long the list grows. Walking it goes in the order of adding, as a plain list used as a set would.
template <class T>
class RefSet {
 public:
  using value_type = Ref<T>;
  using const_iterator = typename std::vector<Ref<T>>::const_iterator;

  bool Contains(Ref<T> item) const { return std::ranges::binary_search(_keys, KeyOf(item)); }

  /// False if it was there already.
  bool Add(Ref<T> item) {
    const std::uint64_t key = KeyOf(item);
    const auto at = std::ranges::lower_bound(_keys, key);
    if (at != _keys.end() && *at == key) return false;
    _keys.insert(at, key);
    _items.push_back(item);
    return true;
  }

  /// False if it was not there.
  bool Remove(Ref<T> item) {
    const std::uint64_t key = KeyOf(item);
    const auto at = std::ranges::lower_bound(_keys, key);
    if (at == _keys.end() || *at != key) return false;
    _keys.erase(at);
    _items.erase(std::ranges::find(_items, item));
    return true;
  }

  void Clear() {
    _keys.clear();
    _items.clear();
  }

  const std::vector<Ref<T>>& Items() const { return _items; }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }
  auto rbegin() const { return _items.rbegin(); }
  auto rend() const { return _items.rend(); }
  std::size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }
  Ref<T> front() const { return _items.front(); }
  Ref<T> back() const { return _items.back(); }
  Ref<T> operator[](std::size_t i) const { return _items[i]; }

 private:
  /// The id in one word, which one comparison orders.
  static std::uint64_t KeyOf(Ref<T> item) { return std::uint64_t{item.Id().index} << 32 | item.Id().generation; }

  std::vector<Ref<T>> _items;
  std::vector<std::uint64_t> _keys;
};

}  // namespace velkor
