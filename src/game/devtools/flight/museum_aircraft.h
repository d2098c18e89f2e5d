#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/scene/component.h"

namespace velkor {

class Aircraft;
class AircraftKel;
class FlightAIController;
class PIDConfigurationAsset;
class Rigidbody;
class TrailRenderer;

struct TrailLook {
  Color color{1, 1, 0, 0.8f};
  float seconds = 15;  ///< 0: no trail
  float startWidth = 3;
  float endWidth = 0.5f;
};

/// How a flight scene wants an aircraft.
struct AircraftSetup {
  std::string label;
  Pose pose;
  float speed = -1;  ///< m/s, if above 0
  TrailLook trail;
  bool fighting = false;             ///< it keeps its tactics, sensors and weapons
  Ref<PIDConfigurationAsset> gains;  ///< in place of the autopilot's own
};

/// An aeroplane or a helicopter on show: no player can steer it. It flies on the realistic
/// model in still air, with its autopilot off. What its template lacks is missing here too.
struct MuseumAircraft {
  Ref<SceneObject> go;
  Ref<Rigidbody> rb;
  Ref<AircraftKel> kel;
  Ref<Aircraft> aircraft;
  Ref<FlightAIController> controller;
  Ref<TrailRenderer> trail;
  AircraftSetup setup;

  static MuseumAircraft Spawn(Ref<SceneObject> prefab, SceneObject& parent, const AircraftSetup& setup);

  bool IsAeroplane() const { return rb && kel && aircraft; }
  float Speed() const;

  /// Switches the autopilot on, and keeps it to wings-level steering.
  void HoldStable() const;

  /// Puts it there, flying straight ahead, with no trail behind it.
  void Reset(const Pose& pose, float speed) const;
  void Reset() const { Reset(setup.pose, setup.speed); }
};

/// At `from`, upright, and facing toward `to`.
Pose Facing(Vec3 from, Vec3 to);

inline float HorizontalDistance(Vec3 a, Vec3 b) { return Distance(a.XZ(), b.XZ()); }

}  // namespace velkor
