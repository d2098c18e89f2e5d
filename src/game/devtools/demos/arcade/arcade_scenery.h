#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "game/devtools/demos/arcade/arcade_weapons.h"

namespace velkor {

class AudioSource;
class Camera;
class Text;

namespace Arcade {

/// A balloon on a string that pops when something flies into it or a bullet strikes it. Its string then falls.
class TargetBalloon final : public Component, public Damageable {
 public:
  static constexpr float STRING_FALL_SPEED = 9.81f;  ///< m/s

  Ref<SceneObject> balloon, balloonString;
  Ref<SceneObject> explosion;
  bool exploded = false;

  void Describe(Fields& fields);

  /// Pops it, whatever the amount.
  void Damage(float amount) override;

 private:
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  void Pop();
};

/// Counts the balloons popped, and shows `win` once they all are.
class BalloonMinigame final : public Component {
 public:
  std::vector<Ref<SceneObject>> balloons;
  Ref<SceneObject> win;
  Ref<Text> txt;

  void Describe(Fields& fields);

  int Popped() const;

 private:
  void Update() override;
};

/// Follows the jet's chase point, or with C its cockpit; it keeps the rotation that its parent gives it.
class JetCamera final : public Component {
 public:
  Ref<SceneObject> target, head;
  bool isHeadPosition = false;

  void Describe(Fields& fields);

 private:
  void LateUpdate() override;
};

/// Orbits the helicopter by mouse and wheel, or with C sits at its head. Until the mouse first moves, and again after
/// 3000 s without it, "Horizontal" turns it too.
class OrbitCamera final : public Component {
 public:
  static constexpr float MOUSE_HOLD_SECONDS = 3000;
  static constexpr float MIN_ELEVATION = -50, MAX_ELEVATION = 88;  ///< degrees
  static constexpr float CAST_RADIUS = 0.3f;                       ///< metres

  Ref<SceneObject> target, headTarget;
  float rotateSpeed = 180;  ///< degrees a second for each unit of the mouse axes
  float minZoomDistance = 5, maxZoomDistance = 20;
  float zoomSpeed = 20;     ///< metres a second for each unit of the wheel
  float distanceAbove = 0;  ///< metres
  Ref<Camera> thisCam;      ///< the one on its object unless set
  float timeOut = 0;
  float xRot = 0, yRot = 0;  ///< degrees: elevation and heading
  float distance = 5;
  bool isHeadTarget = false;

  void Describe(Fields& fields);

 private:
  void Awake() override;
  void LateUpdate() override;

  void TranslateCamera(float radius, Vec3 offset);
};

/// Fades from the low ambience to the high one as the main camera climbs to `altitude`.
class IslandAudio final : public Component {
 public:
  float altitude = 100;  ///< metres
  Ref<AudioSource> lowAltitude, highAltitude;

  void Describe(Fields& fields);

 private:
  void Update() override;
};

}  // namespace Arcade
}  // namespace velkor
