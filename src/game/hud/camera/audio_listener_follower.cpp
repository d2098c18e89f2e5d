#include "engine/render/camera.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/velkor.h"
#include "game/hud/camera/camera_manager.h"
#include "game/units/ground/ground_unit.h"
#include "game/weapons/player.h"

namespace velkor {

/// Keeps the player's ears, and the player's object, at the unit that is shown, however far behind it the camera is.
/// The ears turn with the camera. Neither is parented to the unit, which may be destroyed or pooled at any time.
class AudioListenerFollower final : public Component {
 public:
  float rotationSmoothing = 12;  ///< per second

  void Describe(Fields& fields) { VELKOR_FIELDS(fields, rotationSmoothing); }

 private:
  void LateUpdate() override {
    const auto cameras = CameraManager::Instance;
    const auto camera = cameras && cameras->mainCamera ? cameras->mainCamera : Camera::Main();
    if (!camera) return;

    const GameState state = Velkor::CurrentState();
    const bool inMatch = state == GameState::Stage || state == GameState::Pause || state == GameState::Replay;
    const auto unit = inMatch && cameras ? HeardFrom(*cameras) : nullptr;
    const Pose anchor = unit ? unit->GetPose() : camera->Node().GetPose();
    const float share = 1 - std::exp(-rotationSmoothing * Time::UnscaledDelta());
    Node().SetPose(anchor.position, Slerp(Rotation(), camera->Rotation(), share));
    if (inMatch && Player::Instance) Player::Instance->Node().SetPose(anchor);
  }

  /// None for the camera itself.
  static Ref<SceneObject> HeardFrom(const CameraManager& cameras) {
    using enum GameCameraType;
    const GameCameraType type = cameras.currentGameCameraType;
    if (type == FLY_MAN || type == FREE_TOUCH || type == FLYBY_CAM) return {};
    const auto unit = type == BOMB_CAM ? cameras.lastPlayerLaunchedBomb : cameras.selectedUnit;
    if (!unit || !unit->Node().IsActive()) return {};
    const auto vehicle = unit.As<GroundUnit>();
    return vehicle && vehicle->ciwsPosition ? vehicle->ciwsPosition : Ref(unit->Node());
  }
};

namespace {
const RegisterTypes<AudioListenerFollower> registered;
}  // namespace

}  // namespace velkor
