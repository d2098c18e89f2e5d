#pragma once

#include <string_view>

#include "game/damage/tank_damage_model.h"
#include "tests/game/weapons/missile_range.h"

namespace velkor {

/// A range with the player's M1 well off to one side, and tanks parked in a row to be shot at.
class ArmorRange : public MissileRange {
 protected:
  ArmorRange() { shooter = game.SpawnUnit("m1-abrams", {-300, 0, -300}, Team::Blue, SeatUser::Player); }

  /// Each stands well away from the last.
  Ref<TankDamageModel> Park(std::string_view id = "t-72") {
    const auto unit = game.SpawnUnit(id, {_nextX += 30, 0, 0});
    game.Run(1);
    return unit->GetComponent<TankDamageModel>();
  }

  Ref<IUnit> shooter;

 private:
  float _nextX = 0;
};

}  // namespace velkor
