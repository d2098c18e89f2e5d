#pragma once

#include <string>
#include <string_view>

#include "engine/scene/ref.h"

namespace velkor {

class CharacterKel;
class IUnit;

// The block at the left of the status strip, set for a font of one width.

struct AircraftReadings {
  float throttle = 0;
  float throttleDelta = 0;
  bool braking = false;
  float speed = 0;  ///< m/s
  float altitude = 0;
  float aoa = 0;
  float verticalSpeed = 0;
  float g = 0;
};

struct HelicopterReadings {
  float speed = 0;  ///< m/s over the ground
  float altitude = 0;
  float verticalSpeed = 0;
  float heading = 0;
  std::string_view mode;
};

/// Four characters: " BRK", " WEP" or " 85%".
void AppendThrottle(std::string& text, float throttle, float delta, bool braking);
void AppendAircraftBlock(std::string& text, const AircraftReadings& readings);
void AppendHelicopterBlock(std::string& text, const HelicopterReadings& readings);
/// The block for that kind of unit, if it has one.
void AppendStatusBlock(std::string& text, Ref<IUnit> unit);

/// What he has in his hands, and how ready it is.
void AppendSoldierWeapon(std::string& text, const CharacterKel& soldier);

}  // namespace velkor
