#pragma once

#include "game/hud/tactical/tactical_display.h"

namespace velkor {

/// A round map of the ground about the unit, turned so that the camera looks up: allies, spotted enemies and the point
/// that is fought over.
class TankMap_UI final : public TacticalUIInterfaceInterface {
 public:
  static constexpr float RANGE = 1000;        ///< metres to the edge
  static constexpr float POINT_EDGE = 0.93f;  ///< share of the radius at which a far capture point is pinned

  bool DualSlot() const override { return false; }
  bool ShownByDefault() const override;

  /// Of an offset from the unit, with the edge at 1. `up` is a level unit vector.
  static Vec2 MapPosition(Vec3 offset, Vec3 up);

  /// Whether the map of `own` has an icon for `unit`, among its allies or its enemies.
  static bool ShowsIcon(const IUnit& own, const IUnit& unit, bool allies);

  /// What the map shows now.
  struct Contents {
    bool point = false;
    Vec2 pointAt;  ///< from the middle, with the edge at 1
    int allies = 0;
    int enemies = 0;
  };
  Contents Shown() const;

  void Paint(Painter& painter) override;
};

}  // namespace velkor
