#include "engine/base/scalar.h"
#include "engine/camera/pov_aim.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/render/environment/sky.h"
#include "engine/render/light.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/core/stage/spawn_manager.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {

Ref<IUnit> ShownVehicle() { return SpawnManager::Instance ? SpawnManager::Instance->PreviewUnit() : Ref<IUnit>(); }

}  // namespace

/// Lights the vehicle behind the menus from above the viewer's shoulder: a little by day, and fully once the sun is
/// down.
class Floodlight final : public Component {
 public:
  float dayIntensity = 0.6f;
  float nightIntensity = 1.7f;
  Vec2 sunAltitudes{4, -4};            ///< degrees between which it comes on
  Vec3 offset{-0.45f, 0.55f, -0.55f};  ///< from the vehicle as the viewer sees it, in viewing distances
  float reach = 3;                     ///< viewing distances

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, dayIntensity, nightIntensity, sunAltitudes, offset, reach); }

 private:
  void LateUpdate() override {
    const auto light = GetComponent<Light>();
    const auto vehicle = ShownVehicle();
    const float darkness =
        Sky::Instance ? InverseLerp(sunAltitudes.x, sunAltitudes.y, Sky::Instance->SunAltitude()) : 0;
    light->SetEnabled(vehicle && Camera::Main());
    if (!light->IsEnabled()) return;

    const Vec3 view = vehicle->Position() - Camera::Main()->Position();
    Node().SetPosition(vehicle->Position() + Quat::LookRotation(view.Horizontal()) * offset * view.Length());
    light->range = reach * view.Length();
    light->intensity = Lerp(dayIntensity, nightIntensity, darkness);
  }
};

/// Brings the view of each vehicle that is put behind the menus down to eye level, with the land and the sky beyond it.
class ShowroomView final : public Component {
 public:
  // Degrees downward.
  float surfacePitch = 6;
  float aircraftPitch = 14;

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, surfacePitch, aircraftPitch); }

 private:
  void LateUpdate() override {
    const auto vehicle = ShownVehicle();
    if (!vehicle || !CameraManager::Instance || std::exchange(_framed, vehicle) == vehicle) return;
    CameraManager::Instance->shopCamera->GetComponent<PovAim>()->vertical.value =
        IsAircraft(vehicle->GetUnitType()) ? aircraftPitch : surfacePitch;
  }

  Ref<IUnit> _framed;
};

namespace {
const RegisterTypes<Floodlight, ShowroomView> registered;
}  // namespace

}  // namespace velkor
