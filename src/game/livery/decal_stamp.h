#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/base/quat.h"
#include "engine/base/vector.h"

namespace velkor {

class Json;

/// One decal that the player has put on a vehicle: a flag or a shape of the decal catalogue, where it sits in the
/// vehicle's own axes, how large it is and which way it turns. Kept in the vehicle's axes, so that one livery bakes
/// onto any copy of the vehicle in any pose.
struct DecalStamp {
  std::string flag;           ///< key of a flag sprite; used when `shape` is empty
  std::string shape;          ///< key of a decal catalogue entry
  std::string color;          ///< tint of a shape as "RRGGBB", without "#"
  Vec3 localPos;              ///< centre, in the vehicle's axes
  Quat localRot{0, 0, 0, 0};  ///< of the projector: forward into the surface, up along the vehicle's up
  float radius = 0;           ///< metres
  float angle = 0;            ///< degrees about the projection axis
  float stretch = 1;          ///< width over height of the image
  bool mirror = false;        ///< a second copy, reflected across the vehicle's plane x = 0
  bool flip = false;          ///< the reflected copy's image is turned left to right
  std::string extra;          ///< the fields of a bundle line that this version does not know, joined by tabs

  bool IsShape() const { return !shape.empty(); }

  /// Opaque white for a flag and for a shape without colour; flags are never tinted.
  Color Tint() const;

  float Width() const;
  float Height() const;
  /// Keeps `Width` and `Height` as given.
  void SetSize(float width, float height);

  /// Whether radius and stretch are finite and above zero: a stamp of any other size cannot be drawn.
  bool HasDrawableSize() const;

  DecalStamp Clone() const { return *this; }

  Json ToJson() const;
  /// Throws `JsonError` for a value of the wrong kind.
  static DecalStamp FromJson(const Json& json);
};

}  // namespace velkor
