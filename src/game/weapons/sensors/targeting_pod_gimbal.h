#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Turns the visible head of a targeting pod to look where its sensor does. The ball pitches in a section that either
/// yaws or rolls.
class TargetingPodGimbal final : public Component {
 public:
  Ref<SceneObject> sensorAim;
  Ref<SceneObject> rollSection;
  Ref<SceneObject> yawSection;  ///< none for a rolling head; it may be the ball itself
  Ref<SceneObject> ball;

  void Describe(Fields& fields);

  void CaptureRest();

 private:
  void Start() override { CaptureRest(); }
  void Update() override;
  void YawAndPitch(Vec3 look) const;
  void RollAndPitch(Vec3 look) const;

  Quat _yawRest;
  Quat _ballRest;
};

}  // namespace velkor
