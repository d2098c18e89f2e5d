#pragma once

#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

// TODO(mission): this is only what a stage asks of its script. There is no instance yet.
class TessarelJSConverter final : public Component {
 public:
  static inline Ref<TessarelJSConverter> Instance;

  std::string ParseMapName(std::string_view) { return {}; }
  PlayerUnitType GetParsedPlayerType() const { return {}; }
  std::optional<Team> ScriptedPlayerTeam() const { return {}; }
  bool HasExplicitPlayerStart(PlayerUnitType) const { return false; }
  bool HasExplicitPlayerLoadout() const { return false; }
  void ApplyPlayerStartPositions() {}
  void ApplyTimeAndWeather() {}
  void ExecuteSpawnUnitsGameplay() {}
};

}  // namespace velkor
