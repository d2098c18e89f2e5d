#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "game/core/runtime/game_camera_type.h"

namespace velkor {

/// The zoom that each view of each seat was left at, so that coming back to a view finds it as it was.
class ZoomMemory {
 public:
  using Key = std::tuple<std::string, int, GameCameraType>;  ///< unit name, seat index

  struct State {
    float targetZoomLevel;
    bool isZoomOn;
  };

  /// Keeps `leaving` for the view that was current and makes `key` current. What was kept for it, or `fresh` when it
  /// was never left; nothing when `key` is already current.
  std::optional<State> Switch(const Key& key, State leaving, State fresh);

 private:
  std::map<Key, State> _kept;
  Key _current;
};

}  // namespace velkor
