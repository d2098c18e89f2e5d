#pragma once

#include "engine/scene/asset.h"
#include "engine/scene/fields.h"
#include "game/core/game_types.h"
#include "game/hud/common/hud_colors.h"

namespace velkor {

class Painter;

/// The look of a marker: a regular polygon, and what is written beside it.
class MarkerStyle final : public Asset {
 public:
  Ref<ColorSO> color;
  int sides = 4;
  float angle = 45;   ///< of the first corner
  float radius = 24;  ///< units
  float thickness = 3;
  bool dashed = false;
  bool dot = false;
  bool showsLockKind = false;  ///< a solid diamond for a radar lock, otherwise a dashed square
  bool showsName = false;
  bool showsDistance = false;
  bool showsSpeed = false;
  float minScale = 0.6f;  ///< at `maxDistance`
  float maxScale = 1;
  float minDistance = 300;  ///< metres
  float maxDistance = 3000;

  void Describe(Fields& fields);

  Color GetColor() const { return color ? color->value : Color::WHITE; }
  float ScaleAt(float distance) const {
    return Lerp(maxScale, minScale, InverseLerp(minDistance, maxDistance, distance));
  }
  void PaintFrame(Painter& painter, Vec2 at, float scale, bool radarLock = false) const;
};

/// A style for each class of thing. One that is missing gives no marker.
struct MarkerSet {
  Ref<MarkerStyle> air, ground, bomb, misc, missile;

  void Describe(Fields& fields);

  Ref<MarkerStyle> For(UnitType type) const;
};

}  // namespace velkor
