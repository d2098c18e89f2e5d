#include "game/ai/ac130.h"

#include "engine/scene/register.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/player.h"

namespace velkor {
namespace {
const RegisterTypes<AC130> registered;
}  // namespace

void AC130::Describe(Fields& fields) { VELKOR_FIELDS(fields, cannon20mm, cannon40mm, cannon105mm); }

Ref<AC130> AC130::GetActivePlayerAC130() {
  const auto unit = Player::CurrentUnit();
  const Ref<VehicleSeat> seat = unit && unit->seatSystem ? unit->seatSystem->GetPlayerSeat() : nullptr;
  return seat && seat->SeatType() == InputSeatType::Gunner ? unit->GetAC130() : nullptr;
}

void AC130::TryFire(Vec3 position) const {
  if (!currentTurret) return;
  const int rounds = currentTurret->TryFire(position, /*lerp=*/false);
  // Counted as every other gun's are, so that the hit rate is of the rounds that the gunner fired.
  if (const auto unit = GetComponent<IUnit>()) unit->CountShots(rounds);
}

void AC130::ChangeWeapon() {
  if (currentTurret == cannon20mm) {
    currentTurret = cannon40mm;
  } else if (currentTurret == cannon40mm) {
    currentTurret = cannon105mm;
  } else if (currentTurret == cannon105mm) {
    currentTurret = cannon20mm;
  }
}

}  // namespace velkor
