#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class IUnit;
class Rigidbody;

/// A piece of the cockpit that can leave the aircraft as a body of its own, and that a replay can put back. A collider
/// on its object is enabled only while it is out.
class Ejectable : public Component {
 public:
  float mass = 1;              ///< kg
  float linearDamping = 0.1f;  ///< per second

  void Describe(Fields& fields);

  bool IsEjected() const { return _ejected; }
  Ref<IUnit> GetOriginalParentUnit() const { return _originalParentUnit; }

  /// Nothing happens when it is out already.
  void Eject(Ref<IUnit> unit);
  void ResetForReplay();

 protected:
  void Awake() override;

  Ref<Rigidbody> _body;
  float _elapsedTime = 0;  ///< since it left

 private:
  virtual void Launch(Ref<IUnit> unit) = 0;
  virtual void Quench() = 0;  ///< switches its effects off

  bool _ejected = false;
  Ref<SceneObject> _originalParent;
  Pose _originalLocalPose;
  Ref<IUnit> _originalParentUnit;
};

/// Is blown up and back with a flash, and tumbles away.
class EjectableCanopy final : public Ejectable {
 public:
  float initialPushForce = 8;                   ///< N s
  float upwardAngleForce = 5;                   ///< N s, ahead of its centre
  float torqueForce = 1;                        ///< N m s
  std::vector<Ref<SceneObject>> effectObjects;  ///< their lights flash

  void Describe(Fields& fields);

 private:
  void Start() override;
  void Update() override;
  void Launch(Ref<IUnit> unit) override;
  void Quench() override { SetEffectActive(false); }
  void SetEffectActive(bool active);

  bool _effectActive = false;
};

/// Is shot clear of the aircraft, and then climbs on a rocket that steers it upright.
class EjectionSeat final : public Ejectable {
 public:
  float initialPushForce = 10;  ///< N s
  float rocketThrust = 20;      ///< N
  float rocketDuration = 2;     ///< seconds
  float rocketDelay = 0.2f;     ///< seconds
  float pidP = 5;
  float pidI = 0;
  float pidD = 0.5f;
  std::vector<Ref<SceneObject>> initialEffects;  ///< active from the release until the rocket is spent
  std::vector<Ref<SceneObject>> rocketEffects;
  Ref<SceneObject> seatDirection;  ///< the first push is along its y; the seat's own unless set

  void Describe(Fields& fields);

 private:
  enum class Rocket { Waiting, Burning, Spent };

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void Launch(Ref<IUnit> unit) override;
  void Quench() override;

  Rocket _rocket = Rocket::Waiting;
  Vec3 _integral;
  Vec3 _lastError;
};

/// The pilot of a dead aircraft hesitates for a moment, blows the canopy and follows it out.
class EjectionAddon final : public Component {
 public:
  Ref<IUnit> unit;
  Ref<EjectableCanopy> ejectableCanopy;
  Ref<EjectionSeat> ejectionSeat;
  Ref<SceneObject> seatModel;  ///< shown when the canopy goes

  void Describe(Fields& fields);

  void EjectWholeSequence();

 private:
  void Start() override;
  void Update() override;

  float _ejectionDecisionTime = 0;
  std::optional<float> _elapsedTime;  ///< while the sequence runs
};

}  // namespace velkor
