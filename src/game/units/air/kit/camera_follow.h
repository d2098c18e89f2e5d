#pragma once

#include "engine/scene/component.h"

namespace velkor {

/// Drags a camera along behind its own object, after every physics step.
class CameraFollow final : public Component {
 public:
  Ref<SceneObject> cameraGO;  ///< the main camera's unless set
  bool translate = true;
  bool rotate = true;
  Vec3 positionOffSet;  ///< in this object's axes
  Vec3 rotationOffSet;  ///< degrees
  bool smooth = false;
  float translateTime = 0.05f;  ///< physics steps
  float rotateTime = 0.1f;      ///< seconds for 100 degrees

  void Describe(Fields& fields);

 private:
  void OnEnable() override;
  void OnDisable() override { StopTasks(); }
  Task<> UpdateCam();
  void Follow();

  Vec3 _translateVel;
};

}  // namespace velkor
