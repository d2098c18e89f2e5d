/*
 * Maps a helicopter's flight state to a volume and pitch for each layer, and its passing by to a
 * gain and a Doppler pitch. The functions keep no state, so the same input gives the same sound;
 * easing over time is left to the provider, which uses Inertia for that.
 */
#include "game/audio/engines/heli_sound_rules.h"

#include "engine/base/scalar.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<HeliSoundConfig> registered;

constexpr float FLYBY_RANGE = 500;  ///< metres
constexpr float SHAKING_LEVEL = 0.2f;

// The order has to match HeliLayer, whose indices pick both the levels and the roles. The names
// are the keys of a config's layers, so a renamed role makes configs that use the old name fail
// validation.
constexpr std::array<LayerRole, HeliLayer::COUNT> ROLES{{
    {"Engine", LayerGroup::Exterior},           {"Rotor", LayerGroup::Exterior},
    {"Rotor2", LayerGroup::Exterior},           {"RotorPlus", LayerGroup::Exterior},
    {"RotorTail", LayerGroup::Exterior},        {"RotorTailPlus", LayerGroup::Exterior},
    {"AirFlow", LayerGroup::Exterior},          {"Wind", LayerGroup::Exterior},
    {"EngineDist", LayerGroup::Distant},        {"RotorTailDist", LayerGroup::Distant},
    {"RotorTailPlusDist", LayerGroup::Distant}, {"RotorPlusDist", LayerGroup::Distant},
    {"WindDist", LayerGroup::Distant},          {"EngineCpt", LayerGroup::Cockpit},
    {"Engine2Cpt", LayerGroup::Cockpit},        {"RotorPlusCpt", LayerGroup::Cockpit},
    {"RotorTailCpt", LayerGroup::Cockpit},      {"RotorTailPlusCpt", LayerGroup::Cockpit},
    {"WindCpt", LayerGroup::Cockpit},           {"ShakingCpt", LayerGroup::Cockpit},
}};

// Runs from 0 at 0 through about 0.47 at 0.5 to almost exactly 1 at 1.
float SCurve(float x) { return 1.09f * x / (x + std::exp(1.6f - 4 * x)); }

float SafePitch(float pitch) { return Clamp(pitch, 0.01f, 5); }

// The cubic gives about 0.1 at 0.25, where it meets the constant, and 1 at full revolutions.
float RotorPitch(float rpm) { return rpm > 0.25f ? ((-4.341f * rpm + 7.915f) * rpm - 2.996f) * rpm + 0.422f : 0.1f; }

// The test keeps zero out of the division. Half speed gives 1.3 * exp(-0.44), about 0.84, and full
// speed is capped at 1.
float WindVolume(float speed) { return speed > 0 ? Min(1.3f * std::exp(-0.22f / speed), 1) : 0; }

/// The rotor's smooth layers lose up to half their level at full collective, either way.
float LiftDamping(float lift) { return 1 - 0.5f * Clamp01(lift < 0 ? -lift : 2 * lift - 1); }

// Loudest at an aspect of 0.4, with a gain of 6; it falls to 2.7 at 0 and to 1 at 1.
float CloseFlybyGain(float aspect) {
  if (aspect > 0.9f) return Lerp(3, 1, InverseLerp(0.85f, 1, aspect));
  if (aspect > 0.6f) return Lerp(4.5f, 3, InverseLerp(0.6f, 0.85f, aspect));
  if (aspect > 0.4f) return Lerp(6, 4.5f, InverseLerp(0.4f, 0.6f, aspect));
  if (aspect > 0.1f) return Lerp(4.6f, 6, InverseLerp(0.1f, 0.4f, aspect));
  return Lerp(2.7f, 4.6f, InverseLerp(0, 0.1f, aspect));
}

}  // namespace

float Inertia::Follow(float value, float target, float dt) const {
  // Closes a share of the gap: at a rate of 2 and a step of 0.02 s, 4 percent of it.
  return Lerp(value, target, dt * (value < target ? up : down));
}

void Inertia::Describe(Fields& fields) { VELKOR_FIELDS(fields, up, down); }

void HeliSoundConfig::Describe(Fields& fields) {
  EngineSoundConfig::Describe(fields);
  VELKOR_FIELDS(fields, volFlybyNorm, rpmIdle, maxSpeed, randomRpmInterval, randomRpmFrequency, rpmRatio, rotorRatio,
                liftRatio, thrustRatio, yawRatio);
}

std::span<const LayerRole> HeliSoundConfig::Roles() const { return ROLES; }

HeliLevels HeliLayerLevels(const HeliFlight& flight, float dopplerPitch) {
  // The names bind by position, so they must keep the order in which HeliFlight declares its
  // fields.
  const auto [rpm, rpmR, lift, yaw, thrust, speed] = flight;
  const float engine = SCurve(rpm);
  // The rotor is silent up to 0.3 of its revolutions, and the tail up to 0.5.
  const float rotor = rpmR > 0.3f ? rpmR : 0;
  const float tail = rpmR > 0.5f ? Square(SCurve(rpmR)) : 0;
  // At full revolutions the tail sounds at about 0.25 with the pedals centred and near 1 at full
  // yaw either way.
  const float tailLoad = 0.25f * SCurve(rpmR) + 0.75f * std::abs(yaw);
  const float droop = 0.08f * thrust;
  // Load pulls the pitch down: rpm 0.81, lift 0.5 and thrust 1 give 0.9 + 0.03 - 0.08 = 0.85
  // before Doppler.
  const float enginePitch = SafePitch(dopplerPitch * (std::sqrt(rpm) + 0.06f * lift - droop));
  const float rotorPitch = SafePitch(dopplerPitch * (RotorPitch(rpmR) - droop));
  const float tailPitch = std::sqrt(rpmR) + 0.08f * yaw;

  using enum HeliLayer::Index;
  HeliLevels levels;
  levels[Engine] = levels[EngineDist] = {engine, enginePitch};
  levels[Rotor] = levels[Rotor2] = {rotor * LiftDamping(lift), rotorPitch};
  levels[RotorPlus] = {rotor * thrust, rotorPitch};
  levels[RotorTail] = levels[RotorTailDist] = {tail, SafePitch(dopplerPitch * tailPitch)};
  levels[RotorTailPlus] = levels[RotorTailPlusDist] = {tailLoad, SafePitch(dopplerPitch * tailPitch)};
  levels[AirFlow] = {engine * LiftDamping(lift)};
  levels[Wind] = levels[WindDist] = levels[WindCpt] = {WindVolume(speed)};
  // The floor keeps the distant blades audible without thrust, where RotorPlus falls silent.
  levels[RotorPlusDist] = {SCurve(rpmR) * Max(thrust, 0.3f), rotorPitch};
  // The cockpit layers leave out the Doppler pitch, as the listener moves with them.
  levels[EngineCpt] = {engine, std::sqrt(rpm)};
  // The two lines meet near a pitch of 1 at 0.91; above that it climbs faster, to 1.25 at 1.
  levels[Engine2Cpt] = {engine, rpm < 0.91f ? 0.77f * rpm + 0.3f : 2.78f * rpm - 1.53f};
  levels[RotorPlusCpt] = {rotor * Max(thrust, 0.3f), SafePitch(RotorPitch(rpmR))};
  levels[RotorTailCpt] = {tail, SafePitch(tailPitch)};
  levels[RotorTailPlusCpt] = {tailLoad, SafePitch(tailPitch)};
  levels[ShakingCpt] = {(rpm < 0.5f ? 1.57f * Square(rpm) : 1) * SHAKING_LEVEL};
  return levels;
}

float HeliFlybyGain(float distance, float aspect, float speed, float norm) {
  if (distance >= FLYBY_RANGE) return 1;
  // At 250 m, aspect 0.4, half speed and a norm of 1, the close gain of 6 drops to 3.5, and 0.65
  // of the way there from 1 is 2.625. A hovering helicopter stays at 1.
  return Lerp(1, norm * Lerp(CloseFlybyGain(aspect), 1, distance / FLYBY_RANGE), 1.3f * speed);
}

// At full speed the pitch runs from 0.75 at aspect 0 to 1.25 at aspect 1; at half speed the shift
// is half as large.
float HeliDopplerPitch(float aspect, float speed) { return Lerp(1, Lerp(0.75f, 1.25f, aspect), speed); }

}  // namespace velkor
