#pragma once

#include "engine/ui/graphic.h"

namespace velkor {

class VehicleSeat;

/// For a seat with an optical sight: its reticle while the camera looks through it, and a small mark of its aim while
/// the player sits there with another view.
class ScopeReticleOverlay final : public Graphic {
 public:
  /// A reticle is up, in place of the crosshair and the laser spot.
  static bool AnyVisible();
  static bool PlayerInScopeSeat();

  void Paint(Painter& painter) override;
};

/// A black cross in a tank's gun sight, with a tick below the centre for each kilometre of range.
class TankSightReticle final : public Graphic {
 public:
  static bool IsVisible();

  /// Units by which a round has dropped at that range.
  static float TickOffset(float range, float muzzleSpeed, float fieldOfView, float canvasHeight);

  void Paint(Painter& painter) override;
};

}  // namespace velkor
