#pragma once

#include "engine/scene/component.h"

namespace velkor {

class GearedVehiclePhysics;
class Rigidbody;

/// On a truck: it lets the trailer roll as a body of its own, passes the pedals on to it, and puts it back at its
/// socket whenever the two have come apart. The trailer comes and goes with the truck.
class TrailerHitch final : public Component {
 public:
  Ref<SceneObject> trailerPivot;  ///< the trailer's root, built at its socket on the truck
  Vec3 truckCenterOfMass{0, 0.7f, 3.6f};
  Vec3 trailerCenterOfMass{0, 0.2f, -4.3f};

  void Describe(Fields& fields);

  void SnapToTruck();

  /// A trailer that was recorded is moved by the replay; one that was not rides rigidly behind the truck.
  void PrepareForReplayPlayback(bool trailerRecorded);

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override { SnapToSocket(); }
  void LateUpdate() override { SnapToSocket(); }
  void OnDisable() override;
  void OnDestroy() override;
  void SnapToSocket();
  bool IsCoupled() const { return _socketParent && _truckBody && _trailerBody; }

  Ref<GearedVehiclePhysics> _truckPhysics;
  Ref<GearedVehiclePhysics> _trailerPhysics;
  Ref<Rigidbody> _truckBody;
  Ref<Rigidbody> _trailerBody;
  Ref<SceneObject> _socketParent;
  Pose _socket;
  bool _replayDriven = false;
};

}  // namespace velkor
