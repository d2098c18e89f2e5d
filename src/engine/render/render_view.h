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
  float shadowFrom = 0;  ///< nothing nearer is shadowed
  Vec3 toSun;
  bool thermal;
  Vec2 landSeen{INF, 0};  ///< the nearest and the farthest land in a zoomed view, m from the eye, as the land said

  /// How many pixels high something a metre tall is at that place.
  float PixelsPerMeter(Vec3 position) const;

  /// How many times larger than a normal view a narrower one shows things: what picks detail by distance divides the
  /// distance by it, so that a zoomed sight sees what a nearer eye would. 1 for a normal view, a wider or a flat one.
  float DetailZoom() const;

  /// The land in a zoomed view tells it where it lies, so that its shadows can be fitted to it.
  void SeeLand(const Bounds& box);

  /// Once all is gathered, with `shadowDistance` as far as a nearer eye's shadows would reach (the unzoomed distance
  /// times `DetailZoom`): a zoomed view's shadows keep to the land it shows, or are those of an unzoomed view if it
  /// shows none, so that a sight's few metres of ground far off are shadowed as finely as those round a normal eye.
  /// They reach from and to fixed steps round the land, so that they keep their size as the eye moves a little.
  void FitShadowsToLand(float unzoomed);

  /// Whether the shadows end where the land seen does, so that they need not thin out toward their end.
  bool ShadowsOutreachLand() const;

  /// Whether the box may throw a shadow on something in view.
  bool MayShadow(const Bounds& box) const;
};

/// `RenderView::DetailZoom` of a perspective view with this vertical field of view, in degrees.
float DetailZoomOf(float fieldOfView);

}  // namespace velkor
