#pragma once

namespace velkor {

/// What an AI pilot is about, in an aeroplane or a helicopter.
enum class FighterState {
  None,
  Waypoint,
  Attatk,  ///< a gun pass
  Reposition,
  ShootingRocket,
  Bombing,
  Searching,
  Approach,
  Formation,
  OrbitEngage,
  Kamikaze,
  DogfightEngage,
  DogfightDefensive,
  DogfightExtend,
  ShootingMissile,
};

}  // namespace velkor
