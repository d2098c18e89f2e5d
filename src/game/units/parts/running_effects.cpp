/*
 * Switches a vehicle's exhausts, trails and radars by whether its unit lives, and thickens the
 * exhaust with the throttle. `Awake` finds the unit and wheels, either of which may be absent, and
 * `Update` applies their state each frame.
 */
#include "game/units/parts/running_effects.h"

#include "engine/render/effects/particle_system.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/parts/spinning.h"

namespace velkor {
namespace {

const RegisterTypes<RunningEffects> registered;

void SetEmitting(const std::vector<Ref<ParticleSystem>>& effects, bool on) {
  for (const auto effect : effects) {
    // Acts only on a change, since this runs every frame.
    if (effect && effect->IsEmitting() != on) on ? effect->Play() : effect->Stop();
  }
}

}  // namespace

void RunningEffects::Describe(Fields& fields) { VELKOR_FIELDS(fields, exhausts, trails, radars, loadedExhaust); }

void RunningEffects::Awake() {
  _unit = GetComponent<IUnit>();
  _wheels = GetComponent<GearedVehiclePhysics>();
  // Read once, before `Update` overwrites it; the first exhaust sets the base for all.
  if (!exhausts.empty() && exhausts.front()) _idleRate = exhausts.front()->rateOverTime;
}

void RunningEffects::Update() {
  const bool running = !_unit || _unit->IsAlive();
  SetEmitting(exhausts, running);
  // Without wheels, trails run for as long as the unit lives.
  SetEmitting(trails, running && (!_wheels || _wheels->IsGrounded()));
  for (const auto exhaust : exhausts) {
    // An idle rate of 20 at half throttle gives 20 * 2.5 = 50 with the default load factor.
    if (exhaust && _wheels) exhaust->rateOverTime = _idleRate * Lerp(1, loadedExhaust, _wheels->DriveThrottle());
  }
  for (const auto radar : radars) {
    if (radar) radar->isActive = running;
  }
}

}  // namespace velkor
