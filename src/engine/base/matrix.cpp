#include "engine/base/matrix.h"

#include <bit>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace velkor {
namespace {

glm::mat4 ToGlm(const Mat4& m) { return std::bit_cast<glm::mat4>(m); }
Mat4 FromGlm(const glm::mat4& m) { return std::bit_cast<Mat4>(m); }
Vec4 Column(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }

/// A column's four numbers side by side, so that each step of a product works on all four at once.
using Lanes = float __attribute__((vector_size(16)));
Lanes ToLanes(Vec4 v) { return std::bit_cast<Lanes>(v); }
Lanes ToLanes(Vec3 v) { return Lanes{v.x, v.y, v.z, 0}; }
Lanes YZX(Lanes v) { return __builtin_shufflevector(v, v, 1, 2, 0, 3); }
Lanes ZXY(Lanes v) { return __builtin_shufflevector(v, v, 2, 0, 1, 3); }
Lanes Cross(Lanes a, Lanes b) { return YZX(a) * ZXY(b) - ZXY(a) * YZX(b); }

/// `rotation * v`, each part worked out in its own lane as `Quat::operator*` works it out, and scaled: a column of a
/// matrix that does not move.
Vec4 TurnedColumn(Lanes axis, float w, Lanes v, float scale) {
  const Lanes t = 2.0f * Cross(axis, v);
  Lanes column = (v + w * t + Cross(axis, t)) * scale;
  column[3] = 0;
  return std::bit_cast<Vec4>(column);
}

/// `m` times the column `b`: the columns of `m` weighed by b's parts and summed from the first to the last.
Vec4 TimesColumn(const Mat4& m, Vec4 b) {
  return std::bit_cast<Vec4>(ToLanes(m.columns[0]) * b.x + ToLanes(m.columns[1]) * b.y + ToLanes(m.columns[2]) * b.z +
                             ToLanes(m.columns[3]) * b.w);
}

}  // namespace

// The axes are `rotation.Right() * scale.x` and the others, the same to the bit.
Mat4 Mat4::Compose(Vec3 position, Quat rotation, Vec3 scale) {
  const Lanes axis = ToLanes(Vec3{rotation.x, rotation.y, rotation.z});
  return {{TurnedColumn(axis, rotation.w, ToLanes(Vec3::RIGHT), scale.x),
           TurnedColumn(axis, rotation.w, ToLanes(Vec3::UP), scale.y),
           TurnedColumn(axis, rotation.w, ToLanes(Vec3::FORWARD), scale.z), Column(position, 1)}};
}

// Each entry is summed over the columns from the first to the last, as one at a time would sum it: the same to the bit.
Mat4 Mat4::operator*(const Mat4& other) const {
  Mat4 product;
  for (int j = 0; j < 4; ++j) product.columns[j] = TimesColumn(*this, other.columns[j]);
  return product;
}

Mat4 Mat4::TimesComposed(Vec3 position, Quat rotation, Vec3 scale) const {
  const Mat4 local = Compose(position, rotation, scale);
  Mat4 product;
  for (int j = 0; j < 4; ++j) product.columns[j] = TimesColumn(*this, local.columns[j]);
  return product;
}
Vec4 Mat4::operator*(Vec4 v) const { return std::bit_cast<Vec4>(ToGlm(*this) * std::bit_cast<glm::vec4>(v)); }
Mat4 Mat4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }
Mat4 Mat4::Transposed() const { return FromGlm(glm::transpose(ToGlm(*this))); }

}  // namespace velkor
