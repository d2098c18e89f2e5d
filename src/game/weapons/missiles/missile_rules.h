#pragma once

#include "engine/base/vector.h"

// The kinds of guidance, and the arithmetic of a missile's flight and of what fools its seeker.

namespace velkor {

enum class MissileMode {
  Unguided,
  Laser,   ///< rides the line of its launcher's sight
  Homing,  ///< leads a target that its seeker holds
  Manual,  ///< the player steers it
};

enum class MissileTargetClass { Any, AirOnly, SurfaceOnly };

/// The speed in m/s that a missile is held to. Just after ignition it may outrun a fast carrier. 0 is no limit.
float MissileSpeedCap(float maxSpeed, float ignitionSpeed, float flightTime);

/// How far ahead of a moving target to steer, for a missile that is `distance` from it.
Vec3 LeadOffset(Vec3 targetVelocity, Vec3 targetAcceleration, float distance, float speed, float maxSpeed);

/// The share of its scatter that a missile keeps at that distance from a drone, which it would otherwise never hit.
float DroneScatterShare(float distance);

/// Whether a Doppler seeker that looks along the unit vector `toTarget` takes the target for the ground behind it.
bool InSeekerNotch(Vec3 toTarget, Vec3 targetVelocity, Vec3 missileVelocity, float notchRadialSpeed);

/// The chance that one cloud of chaff draws a radar seeker: three times as great against a crossing target.
float ChaffSeduceChance(float notchRadialSpeed, Vec3 toTarget, Vec3 targetVelocity);

/// Seconds for which chaff or a false target holds a radar seeker.
float DrfmRejectSeconds(float notchRadialSpeed);

/// The factor on the pitch of a motor that recedes from the listener at that speed.
float MotorDopplerFactor(float recedingSpeed);

}  // namespace velkor
