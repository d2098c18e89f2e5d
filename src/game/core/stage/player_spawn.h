#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "game/core/game_types.h"

namespace velkor {

class IUnit;

struct SpawnedPlayer {
  Ref<IUnit> unit;
  std::string lineupVehicleId;  ///< empty when the unit did not come from the lineup
};

/// Makes the unit that a mode is played in, puts it at its start and seats the player. Throws when there is no such
/// unit.
SpawnedPlayer SpawnPlayer(GamePlayMode mode, UnitType unitType);

/// Arms the player's unit for the enemies on the field, unless the script has armed it.
void ApplyAutoLoadoutRole(Ref<IUnit> lineupUnit, std::string_view lineupVehicleId);

}  // namespace velkor
