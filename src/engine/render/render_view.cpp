#include "engine/render/render_view.h"

#include "engine/render/camera.h"

namespace velkor {
namespace {

constexpr float NORMAL_FIELD_OF_VIEW = 50;  ///< degrees, vertical
/// A zoomed view's shadows reach from and to whole powers of 2^(1/4) metres. The land seen moves with every step of the
/// eye and every patch that comes into view; cascades fitted to it exactly would change their size, and their texels,
/// from frame to frame, and the shadows' edges would crawl.
constexpr float SHADOW_STEPS_PER_DOUBLING = 4;

float ShadowRangeBelow(float metres) {
  if (metres <= 0) return 0;
  return std::exp2(std::floor(std::log2(metres) * SHADOW_STEPS_PER_DOUBLING) / SHADOW_STEPS_PER_DOUBLING);
}

float ShadowRangeAbove(float metres) {
  return std::exp2(std::ceil(std::log2(metres) * SHADOW_STEPS_PER_DOUBLING) / SHADOW_STEPS_PER_DOUBLING);
}

}  // namespace

float RenderView::PixelsPerMeter(Vec3 position) const {
  if (camera.orthographic) return pixels.y / (2 * camera.orthographicSize);
  return pixels.y / (2 * TanDeg(camera.fieldOfView / 2) * Max(Distance(position, eye.position), camera.nearClip));
}

float RenderView::DetailZoom() const { return camera.orthographic ? 1 : DetailZoomOf(camera.fieldOfView); }

float DetailZoomOf(float fieldOfView) {
  if (fieldOfView >= NORMAL_FIELD_OF_VIEW) return 1;
  return TanDeg(NORMAL_FIELD_OF_VIEW / 2) / TanDeg(Max(fieldOfView, 0.01f) / 2);
}

void RenderView::SeeLand(const Bounds& box) {
  Vec3 farthest;
  for (int axis = 0; axis < 3; ++axis) {
    const float toMin = eye.position[axis] - box.min[axis], toMax = box.max[axis] - eye.position[axis];
    farthest[axis] = toMin > toMax ? box.min[axis] : box.max[axis];
  }
  landSeen = {Min(landSeen.x, Distance(box.ClosestPoint(eye.position), eye.position)),
              Max(landSeen.y, Distance(farthest, eye.position))};
}

void RenderView::FitShadowsToLand(float unzoomed) {
  if (shadowDistance <= 0 || DetailZoom() <= 1) return;
  if (landSeen.x > landSeen.y || landSeen.x >= shadowDistance) {
    shadowDistance = Min(unzoomed, shadowDistance);
    return;
  }
  shadowFrom = ShadowRangeBelow(landSeen.x);
  shadowDistance = Min(ShadowRangeAbove(landSeen.y), shadowDistance);
}

bool RenderView::ShadowsOutreachLand() const {
  return shadowDistance > 0 && landSeen.x <= landSeen.y && landSeen.y <= shadowDistance;
}

bool RenderView::MayShadow(const Bounds& box) const {
  if (shadowDistance <= 0) return false;
  const Vec3 center = box.Center();
  const float radius = box.Extents().Length();
  const Vec3 shadowEnd = center - toSun * (2 * shadowDistance);
  const float along = Clamp(Dot(center - eye.position, toSun), 0, 2 * shadowDistance);
  if (Distance(center - toSun * along, eye.position) > shadowDistance + radius) return false;
  return std::none_of(frustum.planes.begin(), frustum.planes.end(), [&](const Plane& plane) {
    return plane.DistanceTo(center) < -radius && plane.DistanceTo(shadowEnd) < -radius;
  });
}

}  // namespace velkor
