#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// A sprung and damped leg, on the point where its tyre touches level ground when it carries nothing. It holds the
/// aircraft up, and its tyre does not slide sideways: the flight model does the rolling and steering. A landing too
/// hard for it puts the belly on the ground.
class GearLeg final : public Component {
 public:
  float stiffness = 40;  ///< m/s² of the whole aircraft for each metre that it is pressed in
  float damping = 5;     ///< per second
  float grip = 0;  ///< m/s² of the whole aircraft for each m/s that the tyre slides sideways, under all the weight
  Ref<SceneObject> strut;  ///< the leg that is seen, which gives way with it

  void Describe(Fields& fields);

  /// One physics step. True when the tyre is on the ground, or just skimming it.
  bool Bear(Rigidbody& body);

  /// In the aircraft's space.
  Vec3 ContactPoint(const SceneObject& aircraft) const { return aircraft.InverseTransformPoint(Position()); }

 private:
  void Awake() override;

  Vec3 _strutRest;
};

/// Swings the legs of the landing gear up and down, and hides them once they are stowed.
class GearAnimator final : public Component {
 public:
  std::vector<Ref<SceneObject>> legs;
  float stowAngle = 90;   ///< degrees about each leg's x
  float duration = 2.5f;  ///< seconds

  void Describe(Fields& fields);

  void MoveTo(bool down);
  void JumpTo(bool down);
  bool IsMoving() const { return _extension != _target; }

  Signal<> arrived;

 private:
  void Update() override;
  void Show();

  float _extension = 1;  ///< 0 stowed, 1 down
  float _target = 1;
};

}  // namespace velkor
