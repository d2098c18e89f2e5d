#pragma once

#include "engine/render/draw_list.h"

namespace velkor {

class Camera;

/// One camera's picture while it is being put together: where it looks, and the draws gathered for it so far.
struct RenderView {
  const Camera& camera;
  DrawList& draws;
  Pose eye;
  Frustum frustum;
  Vec2 pixels;           ///< the size at which it is drawn
  float shadowDistance;  ///< 0 without shadows
  Vec3 toSun;
  bool thermal;

  /// How many pixels high something a metre tall is at that place.
  float PixelsPerMeter(Vec3 position) const;

  /// How many times larger than a normal view a narrower one shows things: what picks detail by distance divides the
  /// distance by it, so that a zoomed sight sees what a nearer eye would. 1 for a normal view, a wider or a flat one.
  float DetailZoom() const;

  /// Whether the box may throw a shadow on something in view.
  bool MayShadow(const Bounds& box) const;
};

/// `RenderView::DetailZoom` of a perspective view with this vertical field of view, in degrees.
float DetailZoomOf(float fieldOfView);

}  // namespace velkor
