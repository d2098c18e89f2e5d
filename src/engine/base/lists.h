#pragma once

#include <algorithm>
#include <iterator>

// Short lists that are used as sets and keep their order.

namespace velkor {

template <class List>
bool Holds(const List& list, const std::ranges::range_value_t<List>& item) {
  return std::ranges::find(list, item) != std::ranges::end(list);
}

/// False if it was there already.
template <class List>
bool AddOnce(List& list, const std::ranges::range_value_t<List>& item) {
  if (Holds(list, item)) return false;
  list.push_back(item);
  return true;
}

}  // namespace velkor
