/*
 * Holds small scene behaviours and helpers for levels of detail. The components adjust their own
 * node, or in CameraMove's case a camera, a little on each frame or physics step: a random camera
 * sway, an upright hold, a pulsing scale and a smooth follow. LODGroupExt keeps no state and
 * answers questions about a renderer's level or the level that a camera sees. RampAsset and
 * SkyWeatherSelector only describe their fields here.
 */
#include "game/devtools/tools/scene_behaviours.h"

#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/lod_group.h"
#include "engine/render/renderer.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<PhotorealisticCameraMove, AlwaysLookUp, ScaleUpAndDown, RampAsset, SkyWeatherSelector,
                    AddReplayObjectToRecordScenes, zendro::CameraMove>
    registered;

constexpr float ARRIVED = 0.01f;        // degrees, at which a sway segment ends
constexpr float FLAT_FORWARD = 0.001f;  // length of a levelled forward axis below which there is no heading

// Snaps to the target once less than a step remains, so it cannot swing past. From 10 towards 2
// with a step of 3 it gives 7, 4 and then 2.
float StepAngleTowards(float present, float target, float step) {
  const float difference = DeltaAngle(present, target);
  if (std::abs(difference) < step) return target;
  return present + (difference > 0 ? step : -step);
}

bool ListsRenderer(const LODGroup& group, const Renderer& renderer) {
  for (const auto& level : group.levels) {
    for (const auto listed : level.renderers) {
      if (listed && &*listed == &renderer) return true;
    }
  }
  return false;
}

}  // namespace

void PhotorealisticCameraMove::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rotationSpeed, maxRotationAngle, targetRotation);
}

// The roll stays 0 because Update compares against a vector whose z is 0.
void PhotorealisticCameraMove::GenerateNewRotation() {
  targetRotation = {Random().Range(-maxRotationAngle, maxRotationAngle),
                    Random().Range(-maxRotationAngle, maxRotationAngle), 0};
}

// Turns pitch and yaw separately by up to rotationSpeed degrees per frame and leaves the roll
// alone. A snapped angle equals the target exactly, so arrival is noticed even if the angles read
// back use another range, such as 355 for -5.
void PhotorealisticCameraMove::Update() {
  const Vec3 present = Node().LocalRotation().EulerAngles();
  const Vec3 next{StepAngleTowards(present.x, targetRotation.x, rotationSpeed),
                  StepAngleTowards(present.y, targetRotation.y, rotationSpeed), present.z};
  Node().SetLocalRotation(Quat::Euler(next));
  if (Distance(Vec3{next.x, next.y, 0}, targetRotation) < ARRIVED) GenerateNewRotation();
}

void AlwaysLookUp::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, forwardPointsUp, useLateUpdate, targetUpDirection, smoothSpeed);
}

// Exactly one of Update and LateUpdate applies the rotation, depending on useLateUpdate, so
// smoothing is not applied twice in a frame.
void AlwaysLookUp::Update() {
  if (!useLateUpdate) ApplyLookUp();
}

void AlwaysLookUp::LateUpdate() {
  if (useLateUpdate) ApplyLookUp();
}

void AlwaysLookUp::ApplyLookUp() {
  Quat goal;
  if (forwardPointsUp) {
    goal = Quat::LookRotation(targetUpDirection, Vec3::BACK);
  } else {
    Vec3 forward = Forward();
    forward.y = 0;
    // A node looking almost straight up or down has no heading to keep, so its rotation is left as
    // it is instead of being built from a near-zero vector.
    if (forward.Length() <= FLAT_FORWARD) return;
    goal = Quat::LookRotation(forward.Normalized(), targetUpDirection);
  }
  // The blend is a share of the remaining turn: a smoothSpeed of 5 at 0.02 s per frame covers a
  // tenth of it. Zero or less jumps to the goal.
  Node().SetRotation(smoothSpeed > 0 ? Slerp(Rotation(), goal, smoothSpeed * Time::Delta()) : goal);
}

// Leaves smoothSpeed at 0, so later updates also turn at once until it is set again.
void AlwaysLookUp::ForceImmediate() {
  smoothSpeed = 0;
  ApplyLookUp();
}

void AlwaysLookUp::SetUpDirection(Vec3 newUpDirection) {
  targetUpDirection = newUpDirection.Length() > 0 ? newUpDirection.Normalized() : Vec3{};
  ApplyLookUp();
}

void ScaleUpAndDown::Describe(Fields& fields) { VELKOR_FIELDS(fields, minScale, maxScale, speed, _isUpsizing); }

// The limits are tested on x as it was before this frame's change, so the scale runs slightly past
// them. With a maximum of 1.2 and a change of 0.02, 1.19 grows to 1.21 and then 1.23 before it
// turns.
void ScaleUpAndDown::Update() {
  const Vec3 scale = Node().LocalScale();
  const float change = speed * Time::Delta();
  if (_isUpsizing) {
    Node().SetLocalScale(scale + Vec3{change, change, change});
    if (scale.x >= maxScale) _isUpsizing = false;
  } else {
    Node().SetLocalScale(scale - Vec3{change, change, change});
    if (scale.x <= minScale) _isUpsizing = true;
  }
}

// A group further up counts only if one of its levels lists this object's renderer; otherwise the
// result is null.
Ref<LODGroup> LODGroupExt::GetParentLODGroupComponent(const SceneObject& go) {
  const auto group = go.GetComponentInParent<LODGroup>();
  const auto renderer = go.GetComponent<Renderer>();
  return group && renderer && ListsRenderer(*group, *renderer) ? group : nullptr;
}

Ref<SceneObject> LODGroupExt::GetParentLODGroupObject(const SceneObject& go) {
  const auto group = GetParentLODGroupComponent(go);
  return group ? &group->Node() : nullptr;
}

// Gives the first level that lists the renderer, or -1 if there is no group, no renderer or no
// such entry.
int LODGroupExt::GetLODid(const SceneObject& go) {
  const auto group = go.GetComponentInParent<LODGroup>();
  const auto renderer = go.GetComponent<Renderer>();
  if (!group || !renderer) return -1;
  for (int i = 0; i < static_cast<int>(group->levels.size()); ++i) {
    for (const auto listed : group->levels[i].renderers) {
      if (listed && &*listed == &*renderer) return i;
    }
  }
  return -1;
}

// Falls back to the main camera, and without one to the last level, which is -1 for a group
// without levels.
int LODGroupExt::GetVisibleLOD(const LODGroup& lodGroup, Ref<Camera> camera) {
  if (!camera) camera = Camera::Main();
  if (!camera) return GetMaxLOD(lodGroup);
  return lodGroup.LevelFor(GetRelativeHeight(lodGroup, *camera));
}

float LODGroupExt::GetRelativeHeight(const LODGroup& lodGroup, const Camera& camera) {
  return lodGroup.RelativeHeight(camera);
}

int LODGroupExt::GetMaxLOD(const LODGroup& lodGroup) { return static_cast<int>(lodGroup.levels.size()) - 1; }

float LODGroupExt::GetWorldSpaceSize(const LODGroup& lodGroup) { return lodGroup.WorldSpaceSize(); }

float LODGroupExt::GetWorldSpaceScale(const SceneObject& t) { return LODGroup::LargestScale(t); }

float LODGroupExt::DistanceToRelativeHeight(const Camera& camera, float distance, float size) {
  return LODGroup::DistanceToRelativeHeight(camera, distance, size);
}

void RampAsset::Describe(Fields& fields) { VELKOR_FIELDS(fields, gradient, size, up, overwriteExisting); }

void SkyWeatherSelector::Describe(Fields& fields) { VELKOR_FIELDS(fields, skyWeather); }

namespace zendro {

void CameraMove::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, cameraGO, translate, rotate, positionOffSet, rotationOffSet, smooth, translateTime, rotateTime,
                translateVel);
}

void CameraMove::OnEnable() {
  if (!cameraGO) {
    if (const auto camera = Camera::Main()) cameraGO = &camera->Node();
  }
  translateVel = {};
  // Earlier tasks are stopped first, or enabling the component again could leave two loops moving
  // the camera.
  StopTasks();
  StartTask(FollowEveryStep());
}

Task<> CameraMove::FollowEveryStep() {
  for (;;) {
    co_await PhysicsStep();
    Follow();
  }
}

void CameraMove::Follow() {
  if (!cameraGO) return;
  SceneObject& camera = *cameraGO;
  // The offset runs along this node's own axes: (0, 2, -5) is two units above and five behind,
  // whichever way it faces.
  const Vec3 goal = Position() + Right() * positionOffSet.x + Up() * positionOffSet.y + Forward() * positionOffSet.z;
  const Quat goalRotation = Rotation() * Quat::Euler(rotationOffSet);
  if (translate) {
    if (smooth && translateTime != 0) {
      // translateTime counts physics steps: 10 at a step of 0.02 s smooths over 0.2 s.
      // translateVel carries the speed from one step to the next.
      camera.SetPosition(
          SmoothDamp(camera.Position(), goal, translateVel, translateTime * Time::FIXED_DELTA, Time::FIXED_DELTA));
    } else {
      camera.SetPosition(goal);
    }
  }
  if (rotate) {
    if (smooth && rotateTime != 0) {
      // A larger rotateTime turns more slowly: 5 with a step of 0.02 s allows 0.4 per step. The
      // test for zero above keeps this division valid.
      camera.SetRotation(RotateTowards(camera.Rotation(), goalRotation, 100 / rotateTime * Time::FIXED_DELTA));
    } else {
      camera.SetRotation(goalRotation);
    }
  }
}

}  // namespace zendro
}  // namespace velkor
