#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/core/game_types.h"

namespace velkor {

/// What the stage asks of the mission script that it plays: its map, where the player starts and in what, and then
/// its units. The mission module's `TessarelJSConverter` is the one; without it `Instance` is empty.
class MissionScript : public Component {
 public:
  static inline Ref<MissionScript> Instance;

  /// Reads the script afresh. Empty when it names no map, or cannot be run.
  virtual std::string ParseMapName(std::string_view script) = 0;

  // What the script that was read last declares.
  virtual PlayerUnitType GetParsedPlayerType() const = 0;
  virtual std::optional<Team> ScriptedPlayerTeam() const = 0;
  virtual bool HasExplicitPlayerStart(PlayerUnitType type) const = 0;
  virtual bool HasExplicitPlayerLoadout() const = 0;

  virtual void ApplyPlayerStartPositions() const = 0;
  virtual void ApplyTimeAndWeather() const = 0;

  /// Plays the script that was read last.
  virtual void ExecuteSpawnUnitsGameplay() = 0;
};

}  // namespace velkor
