#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

enum class TrafficWheelPosition { Front, Back, Other };

/// One wheel as a traffic car's template lists it.
struct TrafficWheel {
  Ref<SceneObject> wheel;
  TrafficWheelPosition position = TrafficWheelPosition::Other;  ///< front wheels steer, back ones are driven
  float radius = 0.35f;                                         ///< m
  float maxSuspension = 0.2f;                                   ///< m of spring travel

  void Describe(Fields& fields);
};

/// How a traffic car's template describes the car: its wheels and the feel of its springs and steering. The stress
/// runner reads it to make a fleet car of the template, and takes it off.
class TrafficVehicle final : public Component {
 public:
  std::vector<TrafficWheel> wheels;
  float springStiffness = 5;  ///< factor of the bump spring above 60 % compression
  float maxSteer = 30;        ///< degrees

  void Describe(Fields& fields);
};

/// The lamps named by a traffic car's template. A fleet car made of the template has no use for them.
class TrafficVehicleLights final : public Component {
 public:
  std::vector<Ref<SceneObject>> lamps;

  void Describe(Fields& fields);
};

/// How far from the camera a traffic car's template may be hidden. A fleet car stays in view, to be measured.
class TrafficVehicleVisibility final : public Component {
 public:
  float hideDistance = 300;  ///< m

  void Describe(Fields& fields);
};

}  // namespace velkor
