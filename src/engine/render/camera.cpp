/*
 * Derives matrices, the frustum and the conversions between world, viewport and screen from a
 * camera's pose and lens, and keeps the list of enabled cameras. Most of it rests on HalfExtentAt,
 * half the size of the view at a given depth: constant for an orthographic camera, proportional to
 * depth for a perspective one. Code that takes its value at 0 and its growth per unit thus serves
 * both kinds without a branch. Viewport coordinates run from 0 to 1 across the view, screen
 * coordinates are those times PixelSize, and z is the depth in front of the camera.
 */
#include "engine/render/camera.h"

#include <cstring>

#include "engine/platform/screen.h"
#include "engine/render/pipeline/pipeline.h"
#include "engine/render/projection.h"
#include "engine/render/render_texture.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"

namespace velkor {
namespace {

const RegisterTypes<Camera> registered;
WorldLocal<std::vector<Ref<Camera>>> enabled;

/// Keeps a point that lies in the camera's own plane finite on the screen.
constexpr float MIN_DEPTH = 1e-6f;

}  // namespace

void Camera::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, fieldOfView, nearClip, farClip, orthographic, orthographicSize, cullingMask, clear, background);
  VELKOR_FIELDS(fields, depth, targetTexture, postEffects, renderShadows);
}

void Camera::Validate() const {
  if (fieldOfView <= 0 || fieldOfView >= 180) throw FieldError("fieldOfView", "must lie between 0 and 180");
  // A perspective view has no size at depth 0, while an orthographic one may begin at the camera
  // or behind it.
  if (nearClip <= 0 && !orthographic) throw FieldError("nearClip", "must be positive");
  if (farClip <= nearClip) throw FieldError("farClip", "must lie beyond nearClip");
}

void Camera::OnEnable() { enabled->push_back(this); }
void Camera::OnDisable() { std::erase(*enabled, Ref(this)); }
const std::vector<Ref<Camera>>& Camera::All() { return *enabled; }

// The first enabled camera with the tag wins, even if it draws to a texture. Failing that, it is
// the first that does not; if there is none, the result is empty.
Ref<Camera> Camera::Main() {
  Ref<Camera> fallback;
  for (const auto camera : All()) {
    if (camera->Node().HasTag("MainCamera")) return camera;
    if (!fallback && !camera->targetTexture) fallback = camera;
  }
  return fallback;
}

Vec2 Camera::PixelSize() const { return targetTexture ? targetTexture->Size() : Screen::Size(); }
float Camera::Aspect() const { return PixelSize().x / PixelSize().y; }
Mat4 Camera::ViewMatrix() const { return Projection::View(Node().GetPose()); }

Mat4 Camera::ProjectionMatrix() const {
  if (orthographic) return Projection::Orthographic(-HalfExtentAt(0), HalfExtentAt(0), nearClip, farClip);
  return Projection::Perspective(fieldOfView, Aspect(), nearClip, farClip);
}

Vec2 Camera::HalfExtentAt(float distance) const {
  return Vec2{Aspect(), 1} * (orthographic ? orthographicSize : TanDeg(fieldOfView / 2) * distance);
}

// Everything that GetFrustum depends on has to be in this key, or a change of it would leave the
// old frustum in use. The last entry also tells the two kinds apart, as no finite size equals
// -INF.
Camera::FrustumKey Camera::KeyOfFrustum(const Pose& pose) const {
  const Vec2 pixels = PixelSize();
  return {pose.position.x,
          pose.position.y,
          pose.position.z,
          pose.rotation.x,
          pose.rotation.y,
          pose.rotation.z,
          pose.rotation.w,
          pixels.x,
          pixels.y,
          fieldOfView,
          nearClip,
          farClip,
          orthographic ? orthographicSize : -INF};
}

Frustum Camera::GetFrustum() const {
  const Pose pose = Node().GetPose();
  const FrustumKey key = KeyOfFrustum(pose);
  // Comparing bytes treats 0 and -0 as different, which costs no more than computing the frustum
  // again.
  if (_lastFrustum && std::memcmp(key.data(), _lastFrustum->first.data(), sizeof(FrustumKey)) == 0)
    return _lastFrustum->second;
  // For a perspective camera atEye is 0 and slope is not; for an orthographic one it is the other
  // way round.
  const Vec2 atEye = HalfExtentAt(0);
  const Vec2 slope = HalfExtentAt(1) - atEye;
  const auto plane = [&](Vec3 point, Vec3 normal) {
    return Plane::Through(pose * point, pose.rotation * normal.Normalized());
  };
  // The normals point inwards. With a slope of 1 the left edge runs along (-1, 0, 1), and (1, 0,
  // 1) is perpendicular to it.
  const Frustum frustum{{plane({-atEye.x, 0, 0}, {1, 0, slope.x}), plane({atEye.x, 0, 0}, {-1, 0, slope.x}),
                         plane({0, -atEye.y, 0}, {0, 1, slope.y}), plane({0, atEye.y, 0}, {0, -1, slope.y}),
                         plane({0, 0, nearClip}, Vec3::FORWARD), plane({0, 0, farClip}, Vec3::BACK)}};
  _lastFrustum.emplace(key, frustum);
  return frustum;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec3 local = Rotation().Inverse() * (world - Position());
  // Behind a perspective camera the extent is negative and the point comes out mirrored, so
  // callers must look at the sign of z before they use x and y.
  const Vec2 half = HalfExtentAt(std::abs(local.z) < MIN_DEPTH ? MIN_DEPTH : local.z);
  return {0.5f + local.x / half.x / 2, 0.5f + local.y / half.y / 2, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return Scale(WorldToViewportPoint(world), {PixelSize().x, PixelSize().y, 1});
}

// The z is depth along the view direction, not distance from the camera. For a perspective camera
// a z of 0 gives its own position, whatever x and y are.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  const Vec2 half = HalfExtentAt(viewport.z);
  return Node().GetPose() * Vec3{(2 * viewport.x - 1) * half.x, (2 * viewport.y - 1) * half.y, viewport.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  return ViewportToWorldPoint({screen.x / PixelSize().x, screen.y / PixelSize().y, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  // How far the ray moves sideways per unit of depth: 0 in the middle of the view, and everywhere
  // for an orthographic camera, whose rays are parallel.
  const Vec2 slope = Scale(viewport * 2 - Vec2{1, 1}, HalfExtentAt(1) - HalfExtentAt(0));
  return {ViewportToWorldPoint({viewport.x, viewport.y, nearClip}),
          Rotation() * Vec3{slope.x, slope.y, 1}.Normalized()};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  return ViewportPointToRay({screen.x / PixelSize().x, screen.y / PixelSize().y});
}

void Camera::Render() {
  // Without a target texture this call draws nothing.
  if (targetTexture) Pipeline::Current().DrawToTexture(*this);
}

}  // namespace velkor
