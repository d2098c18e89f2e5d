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
  static constexpr QueryFilter LAND{LayerMask::Of(GROUND_LAYER, FAR_TERRAIN_LAYER), Triggers::Ignore};
  // The sea is a trigger volume: a query that passes over triggers sees through it to the bed.
  static constexpr QueryFilter SEA{LayerMask::Of(WATER_LAYER), Triggers::Hit};

  // Not in `Awake`: it must come after the shake.
  void Start() override { Listen(CameraBrain::Updated(), Lift); }

  static void Lift(CameraBrain& brain) {
    const Vec3 eye = brain.Position();
    const Ray probe{eye + Vec3::UP * PROBE_ABOVE, Vec3::DOWN};
    float floor = -INF;
    for (const QueryFilter& surface : {LAND, SEA}) {
      if (const auto hit = Physics::Raycast(probe, PROBE_LENGTH, surface)) floor = Max(floor, hit->point.y);
    }
    if (eye.y < floor + MIN_CLEARANCE) brain.Node().SetPosition(eye.WithY(floor + MIN_CLEARANCE));
  }
};

namespace {
const RegisterTypes<CameraGroundClamp> registered;
}  // namespace

}  // namespace velkor
