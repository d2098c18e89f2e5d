#pragma once

#include "engine/scene/component.h"

// Parts of a model that turn by themselves.

namespace velkor {

class IUnit;

/// Spins its object about its own axes.
class Spinning : public Component {
 public:
  bool isActive = true;
  float factor = 1;
  Vec3 angularSpeed;  ///< degrees a second

  void Describe(Fields& fields);

 private:
  void Update() override;
};

using SpinTransform = Spinning;

/// Carries its object round a point, about the axis `angularSpeed`.
class SpinningAround final : public Spinning {
 public:
  Vec3 worldPos;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
};

/// Spins an airscrew about its z. On a collider's object it also marks a rotor, which must never touch the ground.
class Propeller final : public Component {
 public:
  float speed = 1;  ///< degrees a second
  Ref<SceneObject> target;

  void Describe(Fields& fields);

 private:
  void Update() override;
};

/// Sweeps its object to one side and the other about y, and rests in the middle, while its unit is in view.
class OscillatingRotator final : public Component {
 public:
  Ref<IUnit> unit;             ///< the nearest on or above its object unless set
  float angle = 45;            ///< degrees to each side
  float speed = 3;             ///< radians of phase a second
  float pauseDuration = 0.2f;  ///< seconds
  float smoothSpeed = 10;      ///< a second

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void Update() override;
  float NextSwing();

  float _phase = PI;
  float _prevSinValue = 0;
  float _pauseTimer = 0;
  int _crossCount = 0;
  float _currentRotation = 0;
};

}  // namespace velkor
