/*
 * Swaps stored zoom states when the current view changes.
 */
#include "game/hud/camera/zoom_memory.h"

#include <utility>

namespace velkor {

std::optional<ZoomMemory::State> ZoomMemory::Switch(const Key& key, State leaving, State fresh) {
  if (key == _current) return {};
  // The exchange returns the old key, so `leaving` is filed under the view being left.
  _kept[std::exchange(_current, key)] = leaving;
  // An entry that already exists wins over `fresh`.
  return _kept.try_emplace(key, fresh).first->second;
}

}  // namespace velkor
