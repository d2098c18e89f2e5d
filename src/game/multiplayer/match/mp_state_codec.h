#pragma once

// The pieces that the match's networked objects write into their states and remote calls: floats, vectors and
// rotations, low byte first. A reader refuses what is not a finite number, so that nothing another peer sends can put
// a NaN into a pose, a hit or a score.

#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/byte_stream.h"
#include "engine/base/quat.h"
#include "engine/base/vector.h"

namespace velkor::mp_codec {

inline void Float(ByteWriter& out, float value) { out.Int32(std::bit_cast<std::int32_t>(value)); }
inline void Vector(ByteWriter& out, Vec3 value) {
  Float(out, value.x);
  Float(out, value.y);
  Float(out, value.z);
}
inline void Rotation(ByteWriter& out, Quat value) {
  Float(out, value.x);
  Float(out, value.y);
  Float(out, value.z);
  Float(out, value.w);
}
inline void Flag(ByteWriter& out, bool value) { out.bytes.push_back(static_cast<char>(value ? 1 : 0)); }

inline float Float(ByteReader& in) {
  const float value = std::bit_cast<float>(in.Int32());
  if (!std::isfinite(value)) throw ByteError("not a finite number");
  return value;
}
inline Vec3 Vector(ByteReader& in) {
  const float x = Float(in), y = Float(in);
  return {x, y, Float(in)};
}
/// A unit rotation, whatever length it came with; the zero rotation is refused.
inline Quat Rotation(ByteReader& in) {
  Quat q;
  q.x = Float(in);
  q.y = Float(in);
  q.z = Float(in);
  q.w = Float(in);
  if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-6f) throw ByteError("not a rotation");
  return q.Normalized();
}
inline bool Flag(ByteReader& in) { return static_cast<unsigned char>(in.Bytes(1)[0]) & 1; }

}  // namespace velkor::mp_codec
