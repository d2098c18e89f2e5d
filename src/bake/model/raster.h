#pragma once

#include <span>
#include <vector>

#include "bake/model/blueprint.h"

namespace velkor::bake {

/// Calls `visit(x, y, weights)` for each pixel whose centre lies in the triangle or within `margin` pixels of it.
/// The weights are those of the three corners.
template <class Visit>
void Rasterize(Vec2 a, Vec2 b, Vec2 c, int width, int height, float margin, Visit visit) {
  const float area = Cross(b - a, c - a);
  if (std::abs(area) < 1e-9f) return;
  const Vec3 slack = Vec3{Distance(b, c), Distance(c, a), Distance(a, b)} * (-margin / std::abs(area));
  const Vec2 low = Min(a, Min(b, c)), high = Max(a, Max(b, c));
  const int left = std::max(0, CeilToInt(low.x - margin - 0.5f));
  const int right = std::min(width - 1, FloorToInt(high.x + margin - 0.5f));
  const int bottom = std::min(height - 1, FloorToInt(high.y + margin - 0.5f));
  for (int y = std::max(0, CeilToInt(low.y - margin - 0.5f)); y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const Vec2 p{x + 0.5f, y + 0.5f};
      const Vec3 weights = Vec3{Cross(b - p, c - p), Cross(c - p, a - p), Cross(a - p, b - p)} * (1 / area);
      if (weights.x >= slack.x && weights.y >= slack.y && weights.z >= slack.z) visit(x, y, weights);
    }
  }
}

/// What a face's corners hold, blended.
Corner Interpolate(const Face& face, Vec3 weights);

/// Tells which points of a model a far light reaches.
class ShadowMap {
 public:
  ShadowMap(const Blueprint& blueprint, Vec3 towardLight, int resolution);

  Vec3 TowardLight() const { return _towardLight; }
  bool Reaches(Vec3 position, Vec3 normal) const;

 private:
  Vec3 Project(Vec3 position) const;

  Vec3 _towardLight, _right, _up, _center;
  int _resolution;
  float _pixelSize;
  std::vector<float> _heights;
};

/// Tells how much of the light from all round reaches a point of a model.
class Occlusion {
 public:
  explicit Occlusion(const Blueprint& blueprint);

  /// 1 in the open, 0 when shut in.
  float Openness(Vec3 position, Vec3 normal) const;

 private:
  std::vector<ShadowMap> _lights;
};

}  // namespace velkor::bake
