#pragma once

#include "engine/base/curve.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "game/core/stage/weather_time_manager.h"

namespace velkor {

class Camera;
class LODGroup;

/// A slow random sway of a camera's pitch and yaw, for still shots. Its steps are per frame, not per second.
class PhotorealisticCameraMove final : public Component {
 public:
  float rotationSpeed = 0.01f;    ///< degrees, the most that each angle moves in a frame
  float maxRotationAngle = 0.5f;  ///< degrees, the widest that the target pitch and yaw stray
  Vec3 targetRotation;            ///< local Euler angles, z always 0

  void Describe(Fields& fields);

  void GenerateNewRotation();

 private:
  void Start() override { GenerateNewRotation(); }
  void Update() override;
};

/// Keeps its object pointing along an up direction, or level about it.
class AlwaysLookUp final : public Component {
 public:
  bool forwardPointsUp = true;  ///< the forward axis along the up direction; else only the roll is kept level
  bool useLateUpdate = false;
  Vec3 targetUpDirection = Vec3::UP;
  float smoothSpeed = 0;  ///< per second; 0 turns at once

  void Describe(Fields& fields);

  void ApplyLookUp();
  void ForceImmediate();
  void SetUpDirection(Vec3 newUpDirection);

 private:
  void Update() override;
  void LateUpdate() override;
};

/// A pulse of scale between two sizes of its x axis. The bounds are seen before each frame's change, so the scale
/// runs past each by up to one frame's change.
class ScaleUpAndDown final : public Component {
 public:
  float minScale = 1;
  float maxScale = 1.2f;
  float speed = 0.15f;  ///< scale a second, on each axis
  bool _isUpsizing = true;

  void Describe(Fields& fields);

 private:
  void Update() override;
};

/// Static queries of level-of-detail groups: which group and level hold an object's renderer, and which level a
/// camera sees.
struct LODGroupExt {
  static Ref<LODGroup> GetParentLODGroupComponent(const SceneObject& go);
  static Ref<SceneObject> GetParentLODGroupObject(const SceneObject& go);
  static int GetLODid(const SceneObject& go);
  static int GetVisibleLOD(const LODGroup& lodGroup, Ref<Camera> camera = {});  ///< none: the main camera
  static float GetRelativeHeight(const LODGroup& lodGroup, const Camera& camera);
  static int GetMaxLOD(const LODGroup& lodGroup);
  static float GetWorldSpaceSize(const LODGroup& lodGroup);
  static float GetWorldSpaceScale(const SceneObject& t);
  static float DistanceToRelativeHeight(const Camera& camera, float distance, float size);
};

/// A colour ramp kept for the look of an effect; made and read by tools, not by the running game.
class RampAsset final : public Asset {
 public:
  Gradient gradient;
  int size = 16;
  bool up = false;
  bool overwriteExisting = true;

  void Describe(Fields& fields);
};

/// One sky and weather choice, kept in a scene for whoever lays out that scene's light.
class SkyWeatherSelector final : public Component {
 public:
  SkyWeather skyWeather;

  void Describe(Fields& fields);
};

/// Marks an object that a recording scene should take into its replay; it does nothing itself.
class AddReplayObjectToRecordScenes final : public Component {};

namespace zendro {

/// A camera mount: puts a camera at an offset from its object after every physics step, at once or smoothed.
class CameraMove final : public Component {
 public:
  Ref<SceneObject> cameraGO;  ///< the main camera's object unless set
  bool translate = true;
  bool rotate = true;
  Vec3 positionOffSet;  ///< in the object's own axes: right, up, forward
  Vec3 rotationOffSet;  ///< Euler angles, degrees, after the object's rotation
  bool smooth = false;
  float translateTime = 0.05f;  ///< smoothing time of the position, in physics steps
  float rotateTime = 0.1f;      ///< the turn rate is 100 / this, degrees a second
  Vec3 translateVel;

  void Describe(Fields& fields);

  /// One step of the follow routine.
  void Follow();

 private:
  void OnEnable() override;
  Task<> FollowEveryStep();
};

}  // namespace zendro
}  // namespace velkor
