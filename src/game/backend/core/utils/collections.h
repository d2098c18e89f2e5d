#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "engine/scene/ref.h"

namespace velkor {
class SceneObject;
}  // namespace velkor

namespace velkor::backend {

namespace ArrayUtils {

template <class T>
void Swap(std::vector<T>& list, std::size_t a, std::size_t b) {
  if (a < list.size() && b < list.size()) std::swap(list[a], list[b]);
}

/// Every order equally likely, drawn from `random`.
template <class T>
void Shuffle(std::vector<T>& list, RandomStream& random) {
  for (std::size_t k = list.size(); k > 1; --k) {
    Swap(list, k - 1, static_cast<std::size_t>(random.RangeInt(0, static_cast<int>(k))));
  }
}

/// As above, from a stream seeded by the clock.
template <class T>
void Shuffle(std::vector<T>& list) {
  RandomStream random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  Shuffle(list, random);
}

}  // namespace ArrayUtils

namespace TransformUtils {

/// Destroys every child of `node`, the last first, and gives `node` back.
Ref<SceneObject> Clear(Ref<SceneObject> node);

}  // namespace TransformUtils

namespace UIUtils {

/// The menu entry that lists every category.
inline constexpr std::string_view ALL_MENU_TITLE = "All";

}  // namespace UIUtils
}  // namespace velkor::backend
