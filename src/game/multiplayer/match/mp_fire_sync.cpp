/*
 * Reads what a unit's turrets and flight controls do on the peer that runs it, and plays the same
 * on a ghost elsewhere. ReadFireState and NotifyTurretFired turn aims absolute, DriveGhost and
 * FireGhostTurret turn them back into scene points, and a zero aim passes through both unchanged.
 * Default turrets travel as a firing flag with an aim, other turrets as single numbered shots.
 * That number comes from one shared walk over the seats and their weapon lists, so both peers must
 * hold them in the same order.
 */
#include "game/multiplayer/match/mp_fire_sync.h"

#include <fmt/format.h>

#include "engine/scene/scene_object.h"
#include "game/core/match_events.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/runtime/unit.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/multiplayer/match/mp_state_codec.h"
#include "game/multiplayer/match/mp_unit_mirror.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr float NO_AIM_SQUARED = 1e-10f;
constexpr int MAX_TURRETS = 1024;  ///< a shot of a turret numbered past this is no vehicle's

Ref<SeatSystem> SeatsOf(const SceneObject& ghost) {
  const auto unit = ghost.GetComponent<IUnit>();
  return unit ? unit->seatSystem : nullptr;
}

/// Calls `visit(turret, number)` for each numbered turret until it answers true.
template <class Visit>
void ForEachNonDefaultTurret(const SeatSystem& seats, Visit visit) {
  // Only non-default turrets use up a number. With a default turret and two others in the first
  // seat and one other in the second, the numbers are 0 and 1, then 2.
  int number = 0;
  for (const auto seat : seats.vehicleSeats) {
    if (!seat || !seat->argumentedWeaponSystem) continue;
    for (const auto system : seat->argumentedWeaponSystem->weaponSystems) {
      const auto turret = system.As<Turret>();
      if (!turret || turret->isDefaultTurret) continue;
      if (visit(*turret, number++)) return;
    }
  }
}

}  // namespace

namespace MpFireSync {

bool IsNoAim(Vec3 aim) { return aim.LengthSquared() < NO_AIM_SQUARED; }

// Zero is tested before converting: shifted by the origin's offset it would arrive as an ordinary
// point, and ghosts would aim there.
Vec3 AimToNetwork(Vec3 scenePoint) { return IsNoAim(scenePoint) ? Vec3{} : FloatingOrigin::ToAbsolute(scenePoint); }

Vec3 AimFromNetwork(Vec3 absolutePoint) {
  return IsNoAim(absolutePoint) ? Vec3{} : FloatingOrigin::ToScene(absolutePoint);
}

FireState ReadFireState(const IUnit& unit) {
  FireState state;
  if (!unit.seatSystem) return state;
  Vec3 aim;
  for (const auto seat : unit.seatSystem->vehicleSeats) {
    const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
    if (!weapons || weapons->alwaysReadyTurrets.empty() || !weapons->alwaysReadyTurrets.front()) continue;
    const bool firing = weapons->IsDefaultTurretFiring();
    // An idle seat gives its aim only while none is known yet; a firing seat overrides it. The
    // loop works on scene points, and the one aim that is left is converted after it.
    if (IsNoAim(aim) || firing) aim = weapons->alwaysReadyTurrets.front()->CurrentLookAtPosition();
    state.firing |= firing;
  }
  state.aim = AimToNetwork(aim);
  return state;
}

void DriveGhost(const SceneObject& ghost, bool firing, Vec3 aim) {
  const auto seats = SeatsOf(ghost);
  if (!seats) return;
  const Vec3 point = AimFromNetwork(aim);
  for (const auto seat : seats->vehicleSeats) {
    const auto weapons = seat ? seat->argumentedWeaponSystem : nullptr;
    if (!weapons || weapons->alwaysReadyTurrets.empty()) continue;
    // Without an aim the turrets are not turned, yet they are still told to fire while the owner's
    // do.
    if (!IsNoAim(point)) weapons->AllDefaultTurretLookAt(point, true);
    if (firing) weapons->TryDefaultTurretsFire(point, true);
  }
}

int NonDefaultTurretIndex(const IUnit& unit, const Turret& turret) {
  if (!unit.seatSystem) return -1;
  int found = -1;
  ForEachNonDefaultTurret(*unit.seatSystem, [&](const Turret& candidate, int number) {
    if (&candidate != &turret) return false;
    found = number;
    return true;
  });
  return found;
}

void FireGhostTurret(const SceneObject& ghost, int index, Vec3 aim) {
  const auto seats = SeatsOf(ghost);
  if (!seats || index < 0) return;
  const Vec3 point = AimFromNetwork(aim);
  ForEachNonDefaultTurret(*seats, [&](Turret& turret, int number) {
    if (number != index) return false;
    if (!IsNoAim(point)) turret.TurretLookAt(point, false, true);
    turret.TryFire(point, false);
    return true;
  });
}

bool ReadFlightState(const IUnit& unit, FlightState& state) {
  state = {};
  const auto* jet = dynamic_cast<const AircraftKel*>(&unit);
  if (!jet) return false;
  const Vec2 stick = jet->PitchRoll();
  state.throttle = jet->Throttle();
  state.input = {stick.x, stick.y, jet->Rudder()};
  state.gearDown = jet->aircraft && jet->aircraft->isGearDown;
  return true;
}

void DriveGhostFlight(const SceneObject& ghost, const FlightState& state) {
  const auto jet = ghost.GetComponent<AircraftKel>();
  if (!jet) return;
  jet->replayData.pitchRoll = {state.input.x, state.input.y};
  jet->replayData.throttle = state.throttle;
  jet->replayData.rudder = state.input.z;
  if (jet->aircraft && jet->aircraft->isGearDown != state.gearDown) jet->aircraft->SetGearForReplay(state.gearDown);
}

std::string EncodeShot(int turret, Vec3 aim) {
  ByteWriter out;
  out.SignedVarint(turret);
  mp_codec::Vector(out, aim);
  // A member of a local object is not moved by a plain return, so the move is spelled out to spare
  // a copy.
  return std::move(out.bytes);
}

// Short input ends in ByteError, surplus bytes in the Left() test. The range is checked before the
// cast to int: 1024 still passes, 1025 and -1 do not.
std::optional<Shot> DecodeShot(std::string_view payload) {
  try {
    ByteReader in(payload);
    const auto turret = in.SignedVarint();
    const Vec3 aim = mp_codec::Vector(in);
    if (in.Left() != 0 || turret < 0 || turret > MAX_TURRETS) return std::nullopt;
    return Shot{static_cast<int>(turret), aim};
  } catch (const ByteError&) {
    return std::nullopt;
  }
}

void NotifyTurretFired(Turret& turret) {
  // Default turrets are left out here because ReadFireState already carries their fire.
  if (turret.isDefaultTurret || IsReplaying()) return;
  const auto unit = turret.Unit();
  // A ghost's unit is switched off, so the shots it plays are never sent back.
  if (!unit || !unit->IsEnabled()) return;
  const int index = NonDefaultTurretIndex(*unit, turret);
  if (index < 0) return;
  const Vec3 aim = AimToNetwork(turret.CurrentLookAtPosition());
  MpAvatar::NotifyLocalTurretFired(*unit, index, aim);
  MpUnitMirror::NotifyHostTurretFired(*unit, index, aim);
}

}  // namespace MpFireSync

namespace MpNetworkFrame {

Ref<SceneObject> Attach(SceneObject& networked) {
  const auto frame = SceneObject::Create(fmt::format("{} Frame", networked.Name()));
  frame->KeepAcrossScenes();
  // The frame stands where absolute zero lies in the scene. If that is (-2000, 0, 0), a child with
  // the local position (2100, 0, 0) appears at scene x = 100.
  frame->SetPosition(FloatingOrigin::ToScene(Vec3{}));
  networked.SetParent(frame, Keep::LocalPose);
  return frame;
}

}  // namespace MpNetworkFrame
}  // namespace velkor
