#pragma once

#include "engine/scene/component.h"

namespace velkor {

class SensorKel;

/// Steers a sensor by turning the pivot that carries it, and steps it through stacked bars of elevation.
class SensorMovement : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -130;

  Ref<SensorKel> sensorKel;          ///< unless set, the first on or below its object
  Ref<SceneObject> targetTransform;  ///< the pivot, whose parent is the mount; unless set, the sensor's object
  bool electronicElevationScanEnabled = false;
  bool symmetricPitchScan = false;  ///< bars lie up and down, not from level upwards
  bool scanForward = true;
  float maxScanPitch = 30;  ///< degrees
  int scanStages = 2;       ///< bars

  void Describe(Fields& fields);

  int currentStage = 0;
  float currentPitchAngle = 0;  ///< degrees; positive is down

  /// Steps to the next bar.
  void TriggerScan();

 protected:
  // A subclass that overrides these calls them.
  void Awake() override;
  void Start() override;
};

/// An antenna that goes round and round, one bar a revolution.
class RotatingSensor final : public SensorMovement {
 public:
  Ref<SceneObject> physicallyRotatingObject;  ///< unless set, only the pivot turns
  Vec3 mechanicalRotationSpeedDegPerSec;      ///< about the antenna's own axes

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;

  float _accumulatedAngle = 0;
};

}  // namespace velkor
