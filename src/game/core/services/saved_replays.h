#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/core/services/service.h"

namespace velkor {

/// The saved replays, as the game's flow opens one: it loads the stage that the replay was recorded on, then plays it.
/// There are none until the replay module is provided.
class SavedReplays : public Service<SavedReplays> {
 public:
  /// Where a replay was recorded.
  struct Stage {
    std::string mapSceneName;
    std::string stagePrefabName;
  };

  /// Reads a replay and holds it for `Play`; none when it is missing or damaged, or cannot be played.
  virtual std::optional<Stage> Open(std::string_view /*name*/) { return std::nullopt; }

  /// Plays the replay opened last on the stage that has been loaded for it. False when it cannot.
  virtual bool Play() { return false; }
};

}  // namespace velkor
