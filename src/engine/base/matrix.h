#pragma once

#include "engine/base/quat.h"

namespace velkor {

/// A 4x4 matrix that multiplies column vectors, stored column after column.
struct Mat4 {
  Vec4 columns[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  /// Scales, then rotates, then moves.
  static Mat4 Compose(Vec3 position, Quat rotation = {}, Vec3 scale = Vec3::ONE);

  Mat4 operator*(const Mat4& other) const;
  /// `*this * Compose(position, rotation, scale)` to the bit, without the composed matrix in between.
  Mat4 TimesComposed(Vec3 position, Quat rotation, Vec3 scale) const;
  Vec4 operator*(Vec4 v) const;
  bool operator==(const Mat4&) const = default;

  /// For matrices without perspective.
  constexpr Vec3 TransformVector(Vec3 v) const {
    return columns[0].XYZ() * v.x + columns[1].XYZ() * v.y + columns[2].XYZ() * v.z;
  }
  constexpr Vec3 TransformPoint(Vec3 point) const { return TransformVector(point) + Translation(); }
  constexpr Vec3 Translation() const { return columns[3].XYZ(); }

  Mat4 Inverse() const;
  Mat4 Transposed() const;
  const float* Data() const { return &columns[0].x; }
};

}  // namespace velkor
