#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

/// Follows one of a flight scene's aircraft. The arrow keys choose which, the right mouse button swings round it, and
/// the wheel moves in and out.
class MuseumFreeCamera final : public Component {
 public:
  float followDistance = 80;  ///< m
  float followHeight = 20;    ///< m
  float smoothSpeed = 5;      ///< per second
  float sensitivity = 0.15f;  ///< degrees a pixel
  float orbitYaw = 0;         ///< degrees from the target's heading
  float orbitPitch = 10;      ///< degrees

  void Describe(Fields& fields);

  std::vector<Ref<SceneObject>> targets;
  std::vector<std::string> targetNames;
  int currentTarget = 0;

  void AddTarget(Ref<SceneObject> target, std::string name);

 private:
  void Start() override;
  void LateUpdate() override;

  void ReadMouse();
  void DrawOverlay() const;
};

}  // namespace velkor
