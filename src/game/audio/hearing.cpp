#include "game/audio/hearing.h"

#include "engine/render/camera.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {
WorldLocal<RandomStream> soundRandom;
}  // namespace

RandomStream& SoundRandom() { return *soundRandom; }

Viewpoint Viewpoint::Current() {
  const auto cameras = CameraManager::Instance;
  Viewpoint view;
  if (const auto camera = cameras && cameras->mainCamera ? cameras->mainCamera : Camera::Main()) {
    view.position = camera->Position();
  }
  if (cameras) {
    view.type = cameras->currentGameCameraType;
    view.selectedUnit = cameras->selectedUnit;
    view.isInterior = cameras->IsInteriorCamera();
  }
  return view;
}

Ref<IUnit> Viewpoint::FollowedUnit() const { return type == GameCameraType::FLY_MAN ? Ref<IUnit>() : selectedUnit; }

bool Viewpoint::Follows(Ref<IUnit> unit) const { return unit && unit == FollowedUnit(); }

float Viewpoint::AspectOf(const SceneObject& object) const {
  return std::abs(Dot(object.Forward(), (object.Position() - position).Normalized()) - 1) / 2;
}

float Viewpoint::DelayFrom(Vec3 source, float instantRange, float soundSpeed) const {
  const float distance = Distance(position, source);
  return distance <= instantRange ? 0 : distance / soundSpeed;
}

}  // namespace velkor
