/*
 * Maps an engine's smoothed rpm, speed and pitch rate to the loudness and pitch of the layers by
 * fixed curves. `JetSpool` carries the state between steps: it trails the throttle and times the
 * afterburner, and its owner steps it before asking for levels. `JetLayerLevels` fills in what
 * both calculation modes share and leaves the rest to one of two curve sets. Distance, direction
 * and Doppler are separate factors for the caller to apply on top.
 */
#include "game/audio/engines/jet_sound_rules.h"

#include "engine/scene/register.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<JetSoundConfig> registered;

constexpr float AFTERBURNER_RPM = 0.95f;
constexpr float AFTERBURNER_SWELL_TIME = 3.2f;  ///< seconds
constexpr float FULL_INTAKE_SPEED = 30;         ///< m/s
constexpr float FULL_BUFFET_RATE = 40;          ///< degrees a second

// Entries stand in the order of `JetLayer::Index`, because a role is looked up by its layer's
// number.
constexpr std::array<LayerRole, JetLayer::COUNT> ROLES{{
    {"Idle", LayerGroup::Exterior},
    {"IdleFront", LayerGroup::Exterior, LayerFacing::Front},
    {"Idle2", LayerGroup::Exterior},
    {"IdleBack", LayerGroup::Exterior, LayerFacing::Back},
    {"Maximum", LayerGroup::Exterior},
    {"MaximumBack", LayerGroup::Exterior, LayerFacing::Back},
    {"MaximumFront", LayerGroup::Exterior, LayerFacing::Front},
    {"AfterburnerBack", LayerGroup::Exterior, LayerFacing::Back},
    {"Flyby", LayerGroup::Exterior},
    {"Distant", LayerGroup::Distant},
    {"DistantFront", LayerGroup::Distant, LayerFacing::Front},
    {"DistantBack", LayerGroup::Distant, LayerFacing::Back},
    {"DistantAfterburnerBack", LayerGroup::Distant, LayerFacing::Back},
    {"IdleCockpit", LayerGroup::Cockpit},
    {"MaximumCockpit", LayerGroup::Cockpit},
    {"AfterburnerCockpit", LayerGroup::Cockpit},
    {"WindCockpit", LayerGroup::Cockpit},
    {"TurbulenceCockpit", LayerGroup::Cockpit},
    {"AvionicsCockpit", LayerGroup::Cockpit},
}};

using enum JetLayer::Index;

/// Full up to half power, and gone at full.
float IdleLevel(float rpm) { return rpm > 0.5f ? 1 - Square(2 * rpm - 1) : 1; }

void SetAfterburningLevels(JetLevels& levels, const JetSpool& spool, float intake) {
  const float rpm = spool.smoothedRpm;
  const float whinePitch = 0.8f + 1.2f * rpm;
  // 0 up to an rpm of 0.95, 0.5 at 0.975 and 1 at full.
  const float burner = Max((rpm - AFTERBURNER_RPM) / (1 - AFTERBURNER_RPM), 0);
  const float lit = spool.afterbWorkingTime;
  // A single sine hump: it doubles the cockpit's burner at about 1.6 seconds and is back to 1 at
  // 3.14. The floor cuts off the sine's negative part up to 3.2, and the time limit keeps later
  // humps from following.
  const float swell = lit < AFTERBURNER_SWELL_TIME ? Max(1 + std::sin(lit), 1) : 1;
  const float rumble = 0.3f + 0.7f * rpm;
  const bool high = rpm > 0.5f;

  levels[Idle] = {high ? 0.7f - Square(1.85f * rpm - 1) : 1 - 0.6f * rpm, whinePitch};
  levels[IdleFront] = {high ? IdleLevel(rpm) : 2 * rpm, whinePitch};
  levels[Idle2] = {high ? 1.5f - Square(2.2f * rpm - 1) : 1 + rpm};
  levels[IdleBack] = {1 + 1.5f * Min(rpm, AFTERBURNER_RPM), 1 + 0.2f * (1 - std::exp(-4 * rpm))};
  levels[MaximumBack] = {Min(Square(rpm), 0.9f)};
  levels[MaximumFront] = levels[Flyby] = {intake * rpm};
  levels[AfterburnerBack] = levels[DistantAfterburnerBack] = {burner};
  levels[Distant] = levels[DistantBack] = {rumble};
  levels[DistantFront] = {intake * rumble};
  levels[IdleCockpit] = {IdleLevel(rpm), whinePitch};
  levels[MaximumCockpit] = {rpm};
  levels[AfterburnerCockpit] = {burner * swell};
}

void SetTurbofanLevels(JetLevels& levels, float rpm, float speed, float intake) {
  const float whinePitch = 1 + 2.17f * rpm;
  const float fanPitch = 0.56f + 0.44f * rpm;
  // The two curves nearly meet where they switch, at 0.399 and 0.405, and full rpm gives about 1.
  const float exhaust = rpm < 0.258f ? 6 * Square(rpm) : 0.36f + 0.0104f * rpm + 0.63f * Square(rpm);

  levels[Idle] = levels[IdleFront] = {IdleLevel(rpm), whinePitch};
  levels[IdleBack] = {Square(rpm) + 0.12f};
  levels[MaximumBack] = levels[MaximumCockpit] = {exhaust, 0.31f + 0.69f * rpm};
  levels[MaximumFront] = {intake * rpm, fanPitch};
  levels[AfterburnerBack] = {2 * Max(rpm - 0.5f, 0), fanPitch};
  levels[Flyby] = {Min(speed / 250, 1) * rpm};
  levels[Distant] = {intake * (0.3f + 0.7f * rpm)};
  levels[DistantFront] = levels[DistantBack] = {intake * Square(rpm)};
  levels[IdleCockpit] = {1 - Square(rpm), whinePitch};
  // Only the pitch is set here, since `JetLayerLevels` has already stored the wind's volume and
  // would lose it to a whole new level.
  levels[WindCockpit].pitch = 0.7f + 0.3f * speed / 200;
}

// Neighbouring pieces share their end values, so the gain has no jumps: 5 at an aspect of 0.4, a
// peak of 6.5 at 0.5, then down to 2.3 at 0.9 and 0.1 at 1. The tests must run from the highest
// aspect down.
float CloseFlybyGain(float aspect) {
  if (aspect > 0.9f) return Lerp(2.3f, 0.1f, InverseLerp(0.9f, 1, aspect));
  if (aspect > 0.7f) return Lerp(3.5f, 2.3f, InverseLerp(0.7f, 0.9f, aspect));
  if (aspect > 0.6f) return Lerp(4.5f, 3.5f, InverseLerp(0.6f, 0.7f, aspect));
  if (aspect > 0.5f) return Lerp(6.5f, 4.5f, InverseLerp(0.5f, 0.6f, aspect));
  return Lerp(5, 6.5f, InverseLerp(0.4f, 0.5f, aspect));
}

float FarFlybyGain(float aspect) {
  return aspect > 0.15f ? ((-2.375f * aspect + 6.159f) * aspect - 5.415f) * aspect + 1.682f : 1;
}

}  // namespace

JetSoundConfig::JetSoundConfig() {
  volExtNorm = 0.5f;
  volCptNorm = 0.3f;
}

void JetSoundConfig::Describe(Fields& fields) {
  EngineSoundConfig::Describe(fields);
  VELKOR_FIELDS(fields, calculationMode, rpmLerpSpeed);
}

std::span<const LayerRole> JetSoundConfig::Roles() const { return ROLES; }

// Pitch rate is the part of the rotation about the aircraft's right axis, in degrees to suit
// `FULL_BUFFET_RATE`. `fullWindSpeed` keeps its default.
JetFlight JetFlight::Of(const AircraftKel& aircraft) {
  return {.throttle = aircraft.Throttle(),
          .speed = aircraft.Velocity().Length(),
          .pitchRate = Dot(aircraft.AngularVelocity(), aircraft.Right()) * RAD_TO_DEG};
}

void JetFlight::Describe(Fields& fields) { VELKOR_FIELDS(fields, throttle, speed, pitchRate, fullWindSpeed); }

void JetSpool::Step(float throttle, float rate, float dt) {
  // This tests the rpm from before the update below, so counting begins one step after 0.95 is
  // passed. Falling back to 0.95 or less clears the count, and the next lighting swells afresh.
  afterbWorkingTime = smoothedRpm > AFTERBURNER_RPM ? afterbWorkingTime + dt : 0;
  // At a rate of 0.8 and steps of 0.02 seconds, 1.6% of the gap closes each time: from rest to
  // full throttle, 0.95 is passed after about 3.7 seconds.
  smoothedRpm = Lerp(smoothedRpm, throttle, rate * dt);
}

// The burner time starts at the end of the swell, so an afterburner that is already lit when first
// heard does not swell as if just lit.
void JetSpool::Settle(float throttle) {
  smoothedRpm = throttle;
  afterbWorkingTime = AFTERBURNER_SWELL_TIME;
}

JetLevels JetLayerLevels(JetCalculationMode mode, const JetSpool& spool, const JetFlight& flight) {
  const float intake = Min(flight.speed / FULL_INTAKE_SPEED, 1);
  const float buffet = Min(std::abs(flight.pitchRate) / FULL_BUFFET_RATE, 1);
  JetLevels levels;
  levels[Maximum] = {spool.smoothedRpm};
  levels[WindCockpit] = {InverseLerp(0, flight.fullWindSpeed, flight.speed)};
  levels[TurbulenceCockpit] = {buffet, 0.9f + 0.25f * buffet};
  if (mode == JetCalculationMode::A10) {
    SetTurbofanLevels(levels, spool.smoothedRpm, flight.speed, intake);
  } else {
    SetAfterburningLevels(levels, spool, intake);
  }
  return levels;
}

// At 500 m the gain is 0.7 from any aspect; nearer, the close curve takes over, and farther out
// the far one. At 250 m and an aspect of 0.5 it is 0.7 * Lerp(6.5, 1, 0.5), about 2.6.
float JetFlybyGain(float distance, float aspect) {
  constexpr float NEUTRAL_DISTANCE = 500;
  constexpr float FAR_DISTANCE = 2000;
  return 0.7f * (distance < NEUTRAL_DISTANCE
                     ? Lerp(CloseFlybyGain(aspect), 1, Max(distance, 1) / NEUTRAL_DISTANCE)
                     : Lerp(1, FarFlybyGain(aspect), InverseLerp(NEUTRAL_DISTANCE, FAR_DISTANCE, distance)));
}

// At an aspect of 0.5 a back layer keeps 0.25 and a front layer 0.59; a layer with neither facing
// is not changed.
float JetDirectionGain(LayerFacing facing, float aspect) {
  return facing == LayerFacing::Back ? Square(1 - aspect) : facing == LayerFacing::Front ? Lerp(0.18f, 1, aspect) : 1;
}

float JetDopplerLevel(int layer, bool isFollowed) { return isFollowed || layer == MaximumFront ? 0 : 0.5f; }

}  // namespace velkor
