#include "engine/base/matrix.h"

#include <bit>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace velkor {
namespace {

glm::mat4 ToGlm(const Mat4& m) { return std::bit_cast<glm::mat4>(m); }
Mat4 FromGlm(const glm::mat4& m) { return std::bit_cast<Mat4>(m); }
Vec4 Column(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }

}  // namespace

Mat4 Mat4::Compose(Vec3 position, Quat rotation, Vec3 scale) {
  return {{Column(rotation.Right() * scale.x, 0), Column(rotation.Up() * scale.y, 0),
           Column(rotation.Forward() * scale.z, 0), Column(position, 1)}};
}

Mat4 Mat4::operator*(const Mat4& other) const { return FromGlm(ToGlm(*this) * ToGlm(other)); }
Vec4 Mat4::operator*(Vec4 v) const { return std::bit_cast<Vec4>(ToGlm(*this) * std::bit_cast<glm::vec4>(v)); }
Mat4 Mat4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }
Mat4 Mat4::Transposed() const { return FromGlm(glm::transpose(ToGlm(*this))); }

}  // namespace velkor
