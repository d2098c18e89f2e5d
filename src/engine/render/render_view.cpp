#include "engine/render/render_view.h"

#include "engine/render/camera.h"

namespace velkor {

float RenderView::PixelsPerMeter(Vec3 position) const {
  if (camera.orthographic) return pixels.y / (2 * camera.orthographicSize);
  return pixels.y / (2 * TanDeg(camera.fieldOfView / 2) * Max(Distance(position, eye.position), camera.nearClip));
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
