#include "engine/camera/camera_brain.h"
#include "engine/physics/physics.h"
#include "engine/scene/register.h"
#include "game/core/game_types.h"

namespace velkor {

/// Keeps the picture from being taken under the ground or the sea.
class CameraGroundClamp final : public Component {
 private:
  // Metres.
  static constexpr float MIN_CLEARANCE = 0.6f;
  static constexpr float PROBE_ABOVE = 400;
  static constexpr float PROBE_LENGTH = 600;
  static constexpr QueryFilter SURFACE{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER, WATER_LAYER), Triggers::Ignore};

  // Not in `Awake`: it must come after the shake.
  void Start() override { Listen(CameraBrain::Updated(), Lift); }

  static void Lift(CameraBrain& brain) {
    const Vec3 eye = brain.Position();
    const auto hit = Physics::Raycast({eye + Vec3::UP * PROBE_ABOVE, Vec3::DOWN}, PROBE_LENGTH, SURFACE);
    if (hit && eye.y < hit->point.y + MIN_CLEARANCE) brain.Node().SetPosition(eye.WithY(hit->point.y + MIN_CLEARANCE));
  }
};

namespace {
const RegisterTypes<CameraGroundClamp> registered;
}  // namespace

}  // namespace velkor
