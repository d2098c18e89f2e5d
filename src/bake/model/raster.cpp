/*
 * Renders triangles into depth maps seen from far lights and answers how open a point lies to
 * them. A ShadowMap keeps, for each pixel, the height of the surface nearest its light, and
 * Reaches compares a point with that height. Occlusion builds 48 such maps once, in its
 * constructor, so that Openness only has to look them up.
 */
#include "bake/model/raster.h"

namespace velkor::bake {

Corner Interpolate(const Face& face, Vec3 weights) {
  const auto blend = [&](auto member) {
    return face.corners[0].*member * weights.x + face.corners[1].*member * weights.y +
           face.corners[2].*member * weights.z;
  };
  const auto& [a, b, c] = face.corners;
  // Equals the plain weighted sum while the weights add up to 1: weights 0.2, 0.3 and 0.5 first
  // blend b into a by 0.6, then c by half.
  const Color color = Lerp(Lerp(a.color, b.color, weights.y / Max(weights.x + weights.y, 1e-6f)), c.color, weights.z);
  return {blend(&Corner::position), blend(&Corner::normal).Normalized(), blend(&Corner::panel), blend(&Corner::uv),
          color};
}

ShadowMap::ShadowMap(const Blueprint& blueprint, Vec3 towardLight, int resolution)
    : _towardLight(towardLight), _resolution(resolution), _heights(resolution * resolution, -INF) {
  const Bounds bounds = blueprint.Extent();
  _center = bounds.Center();
  _pixelSize = bounds.Size().Length() / resolution;
  // Dividing by the pixel size makes Project give x and y in pixels, while z keeps the model's
  // unit.
  _right = Perpendicular(towardLight) / _pixelSize;
  _up = Cross(towardLight, _right);
  for (const Solid& solid : blueprint.solids) {
    if (solid.finish == Finish::Glass) continue;
    for (const Face& face : solid.surface) {
      if (Dot(face.AreaVector(), towardLight) <= 0) continue;
      const Vec3 a = Project(face.corners[0].position), b = Project(face.corners[1].position),
                 c = Project(face.corners[2].position);
      Rasterize(a.XY(), b.XY(), c.XY(), resolution, resolution, 0, [&](int x, int y, Vec3 weights) {
        float& height = _heights[y * resolution + x];
        height = Max(height, Dot(weights, {a.z, b.z, c.z}));
      });
    }
  }
}

Vec3 ShadowMap::Project(Vec3 position) const {
  const Vec3 offset = position - _center;
  return {Dot(offset, _right) + _resolution / 2, Dot(offset, _up) + _resolution / 2, Dot(offset, _towardLight)};
}

bool ShadowMap::Reaches(Vec3 position, Vec3 normal) const {
  // One pixel along the normal and one of height keep a surface from shadowing itself.
  const Vec3 at = Project(position + normal * _pixelSize);
  const int x = std::clamp(static_cast<int>(at.x), 0, _resolution - 1);
  const int y = std::clamp(static_cast<int>(at.y), 0, _resolution - 1);
  return _heights[y * _resolution + x] <= at.z + _pixelSize;
}

Occlusion::Occlusion(const Blueprint& blueprint) {
  constexpr int LIGHTS = 48, RESOLUTION = 400;
  constexpr float GOLDEN_ANGLE = 137.50776f;
  for (int i = 0; i < LIGHTS; ++i) {
    // Even steps in height give each light an equal share of the sphere.
    const float y = 1 - (2 * i + 1.0f) / LIGHTS, radius = std::sqrt(1 - y * y);
    _lights.emplace_back(blueprint, Vec3{radius * CosDeg(GOLDEN_ANGLE * i), y, radius * SinDeg(GOLDEN_ANGLE * i)},
                         RESOLUTION);
  }
}

float Occlusion::Openness(Vec3 position, Vec3 normal) const {
  float reached = 0, total = 0;
  for (const ShadowMap& light : _lights) {
    const float weight = Dot(normal, light.TowardLight());
    if (weight <= 0) continue;
    total += weight;
    if (light.Reaches(position, normal)) reached += weight;
  }
  return total > 0 ? reached / total : 1;
}

}  // namespace velkor::bake
