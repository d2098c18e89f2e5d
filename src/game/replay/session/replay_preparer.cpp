#include "game/replay/session/replay_preparer.h"

#include "engine/physics/rigidbody.h"
#include "game/replay/runtime/replay_unit.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/airplane.h"
#include "game/units/ground/trailer_hitch.h"
#include "game/units/infantry/character_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/decoys/auto_flare_system.h"
#include "game/weapons/guns/explosive.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/missiles/physics_guided_missile.h"
#include "game/weapons/sensors/aircraft_sensor_controller.h"
#include "game/weapons/sensors/unit_sensor.h"

namespace velkor {
namespace {

template <class... T>
void SwitchOff(const ReplayUnit& standIn) {
  (std::ranges::for_each(standIn.All<T>(), [](auto component) { component->SetEnabled(false); }), ...);
}

// A kinematic body is not moved by forces or collisions, so physics can't pull against the
// recorded positions. An object without a body is passed over.
void Freeze(Ref<Rigidbody> body) {
  if (!body) return;
  body->SetInterpolate(false);
  body->SetKinematic(true);
}

/// It fires whenever the original did.
void Unleash(Turret& gun) {
  gun.SetEnabled(true);
  gun.preCooldown = gun.minCooldown = 0;
  gun.useGroundImpactIndicator = gun.fireDebug = false;
}

}  // namespace

void PrepareForPlayback(const ReplayUnit& standIn) {
  IUnit& unit = *standIn.unit;
  unit.notSpawnedBySpawnerAndStartWithAI = unit.autoLockOnEnabled = false;
  Freeze(unit.rigidbody);
  if (const auto soldier = standIn.unit.As<CharacterKel>()) soldier->PrepareForReplayPlayback();
  for (const auto hitch : standIn.All<TrailerHitch>()) hitch->PrepareForReplayPlayback(/*trailerRecorded=*/true);
  SwitchOff<Aircraft, Airplane, UnitSensor, AutoFlareSystem, ArgumentedWeaponSystem>(standIn);
  // Turrets are weapon systems too, so they are picked out here and enabled while the rest go off.
  for (const auto weapon : standIn.All<WeaponSystem>()) {
    const auto gun = weapon.As<Turret>();
    gun ? Unleash(*gun) : weapon->SetEnabled(false);
  }
  SwitchOff<MissileLauncher, MissileORVA, DropBomb>(standIn);
  // Comes last, so that none of the switching off above can undo it.
  for (const auto radar : standIn.All<AircraftSensorController>()) radar->SetEnabled(true);
}

void PrepareForPlayback(DropBomb& bomb) {
  Freeze(bomb.GetComponent<Rigidbody>());
  // The last two are looked up and may be missing; a null entry is skipped.
  for (const Ref<Component> part : std::initializer_list<Ref<Component>>{bomb, bomb.GetComponent<MoveForward>(),
                                                                         bomb.GetComponent<PhysicsGuidedMissile>()}) {
    if (part) part->SetEnabled(false);
  }
}

}  // namespace velkor
