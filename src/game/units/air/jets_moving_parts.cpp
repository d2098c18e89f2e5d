/*
 * Turns an aircraft's controls into rotations of its surfaces and propellers. Start stores the
 * rest rotation of each hinged part; then, frame by frame, ReadControls brings the stick of either
 * flight model to one order and scale, and Deflect eases each group toward its angle from rest. An
 * aircraft out of sight is skipped altogether, and a dead one's propellers stop while its surfaces
 * still follow.
 */
#include "game/units/air/jets_moving_parts.h"

#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/match_events.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"

namespace velkor {
namespace {

const RegisterTypes<JetsMovingParts> registered;

// Per second.
constexpr float SURFACE_RATE = 5;
constexpr float SWEEP_RATE = 0.5f;

void Deflect(const JetsMovingParts::Parts& parts, float input, float rate = SURFACE_RATE) {
  for (const auto& [part, axis, rest] : parts) {
    if (!part) continue;
    // An axis of length 20 at input -0.5 gives -10 degrees. Measuring from rest, not from the
    // current rotation, keeps the turns from adding up over the frames.
    const Quat target = rest * Quat::AngleAxis(axis.Length() * input, axis.Normalized());
    part->SetLocalRotation(Lerp(part->LocalRotation(), target, rate * Time::Delta()));
  }
}

}  // namespace

void RotatingPart::Describe(Fields& fields) { VELKOR_FIELDS(fields, partTransform, rotationAxis); }

void JetsMovingParts::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, aircraftKel, elevators, rudders, ailerons, vTailLeft, vTailRight, elevonsLeft, elevonsRight,
                variableSweepWings, propellers, propellerSpeed, propellerMinSpeed);
}

void JetsMovingParts::Start() {
  if (!aircraftKel) aircraftKel = Node().GetComponentInParent<AircraftKel>();
  for (Parts* parts :
       {&elevators, &rudders, &ailerons, &vTailLeft, &vTailRight, &elevonsLeft, &elevonsRight, &variableSweepWings}) {
    for (RotatingPart& part : *parts) {
      if (part.partTransform) part.restRotation = part.partTransform->LocalRotation();
    }
  }
}

void JetsMovingParts::Update() {
  if (aircraftKel && !aircraftKel->IsVisible()) return;
  if (aircraftKel) ReadControls();
  const auto [elevator, rudder, aileron] = _input;
  Deflect(elevators, elevator);
  Deflect(rudders, rudder);
  Deflect(ailerons, aileron);
  // Each panel serves two controls and takes half of each: full elevator alone gives 0.5 left and
  // -0.5 right, full rudder alone -0.5 on both.
  Deflect(vTailLeft, (elevator - rudder) / 2);
  Deflect(vTailRight, (-rudder - elevator) / 2);
  Deflect(elevonsLeft, (elevator + aileron) / 2);
  Deflect(elevonsRight, (elevator - aileron) / 2);
  Deflect(variableSweepWings, _throttleInput, SWEEP_RATE);
  if (!aircraftKel || aircraftKel->IsAlive()) SpinPropellers();
}

void JetsMovingParts::ReadControls() {
  const AircraftKel& unit = *aircraftKel;
  const bool playedBack = ghostAircraft->Contains(Ref(unit.Node())) || IsReplaying();
  // A jet carries both models; a played-back stick says which scale it is on.
  const bool realistic =
      playedBack ? unit.aircraft && !(unit.airplane && unit.replayData.arcade) : unit.FliesRealistic();
  const bool arcade = playedBack ? static_cast<bool>(unit.airplane) : unit.FliesArcade();
  // With neither model flying, the last input stays and the surfaces hold it.
  if (!realistic && !arcade) return;

  const Vec2 stick = unit.PitchRoll();
  const float arcadeScale = 1 / Airplane::MAX_CURSOR_RANGE;
  // The two models keep pitch and roll in opposite components of the stick. Arcade pitch and
  // rudder are scaled up, so 0.015 becomes 0.5; its roll is taken as it is.
  _input = realistic ? Vec3{stick.y, unit.Rudder(), stick.x}
                     : Vec3{stick.x * arcadeScale, unit.Rudder() * arcadeScale, stick.y};
  _throttleInput = unit.Throttle();
}

void JetsMovingParts::SpinPropellers() const {
  const float spin = Max(propellerMinSpeed, propellerSpeed * _throttleInput);
  // At 60 frames a second, 4000 degrees per second would be 67 a frame and is cut to 30, while
  // 1000, about 17, passes.
  const float turn = Min(spin * Time::Delta(), MAX_PROPELLER_STEP);
  for (const RotatingPart& propeller : propellers) {
    if (propeller.partTransform)
      propeller.partTransform->RotateLocal(Quat::AngleAxis(turn, propeller.rotationAxis.Normalized()));
  }
}

}  // namespace velkor
