#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class AircraftKel;
class Light;
class Renderer;

/// The flame of one nozzle, along its object's -z. Its meshes' shader shapes it by the property "_Thrust".
class JetFlame final : public Component {
 public:
  float thrust = 0;    ///< 0..1
  float response = 7;  ///< per second at which it follows `thrust`
  Ref<Light> light;
  float lightIntensity = 1;  ///< at full thrust

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
  void LateUpdate() override;

  std::vector<Ref<Renderer>> _renderers;
  float _shownThrust = 0;
};

/// Lights an aircraft's flames at the top of the throttle's range, and lets them die down when it is pulled back.
class Afterburner final : public Component {
 public:
  static constexpr float ACTIVATE_THROTTLE = 0.95f;

  Ref<AircraftKel> parent;
  std::vector<Ref<JetFlame>> flames;

  void Describe(Fields& fields);

  bool FlamesActive() const { return _flamesActive; }

 private:
  void Start() override;
  void Update() override;
  void SetFlamesActive(bool active);

  bool _flamesActive = false;
  float _belowThresholdTimer = 0;
};

}  // namespace velkor
