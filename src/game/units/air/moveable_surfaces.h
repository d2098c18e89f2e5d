#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class FlightScript;
class Spinning;

/// Turns an object about up to three of its own axes in proportion to a value.
class RotateTransform final : public Component {
 public:
  /// In degrees. The span of values covers the span from `min` to `max`, times `factor`.
  struct Swing {
    bool rotate = false;
    float factor = 1;
    float offSet = 0;
    bool clamp = true;
    float min = -45;
    float max = 45;

    void Describe(Fields& fields);
  };

  bool isActive = true;
  Ref<SceneObject> transf;  ///< its own object unless set
  float value = 0;          ///< as last given
  float valueFactor = 1;
  float valueOffSet = 0;
  float minValue = -1;
  float maxValue = 1;
  Swing x{.rotate = true};
  Swing y;
  Swing z;

  void Describe(Fields& fields);

  void SetValue(float newValue);

 private:
  void OnEnable() override;

  Vec3 _angles;
};

/// Moves flaps, brakes, tyres, propellers and control surfaces after the state of a flight model. Each speed is the
/// share of the gap that is closed in a frame.
class MoveableSurfaces final : public Component {
 public:
  using Surfaces = std::vector<Ref<RotateTransform>>;

  bool isActive = true;
  Ref<FlightScript> flightScript;
  Vec3 torqueSpeed{0.1f, 0.1f, 0.1f};
  Surfaces rotateXTorque, rotateYTorque, rotateZTorque;
  Vec3 forceSpeed{0.1f, 0.1f, 0.1f};
  Surfaces rotateXForce, rotateYForce, rotateZForce;
  float flapSpeed = 0.05f;
  Surfaces flaps;
  float brakeSpeed = 0.05f;
  Surfaces brakes;

  float propellersSpeed = 1;  ///< their spin factor at full throttle
  float idleProp = 0.1f;      ///< the share of it at idle
  std::vector<Ref<Spinning>> propellers;
  std::vector<Ref<SceneObject>> engines;  ///< active while the engine runs
  float tireSpeed = 1;                    ///< their spin factor for each m/s
  float tireSlowingSpeed = 0.01f;
  std::vector<Ref<Spinning>> tires;

  void Describe(Fields& fields);

 private:
  void Update() override;

  Vec3 _currentInputTorque;
  Vec3 _currentInputForce;
  float _currentFlap = 0;
  float _currentBrake = 0;
  float _currentTire = 0;
};

}  // namespace velkor
