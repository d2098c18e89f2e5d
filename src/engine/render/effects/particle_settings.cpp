/*
 * Moves the settings of a particle system between content and memory, and draws from a shape the
 * ray on which a particle is born.
 */
#include "engine/render/effects/particle_settings.h"

namespace velkor {
namespace {

/// Evenly spread over the cap within `halfAngle` of +z.
Vec3 DirectionInCone(float halfAngle, RandomStream& random) {
  // Equal steps of z cut equal areas from a sphere, so an even draw does not crowd the pole. At 90
  // degrees z runs from 1 to 0, at 180 from 1 to -1.
  const float z = Lerp(1, CosDeg(halfAngle), random.Value());
  // Rounding may carry z * z just above 1, and the root of a negative number would be NaN.
  const float radius = std::sqrt(Max(0, 1 - z * z));
  const float bearing = random.Range(0, 360);
  return {radius * CosDeg(bearing), radius * SinDeg(bearing), z};
}

}  // namespace

void FieldTraits<FloatRange>::Read(void* value, const Json& json, FieldReader&) {
  if (json.IsArray() && json.Size() != 2) throw JsonError("expected a number or [min, max]");
  *static_cast<FloatRange*>(value) =
      json.IsArray() ? FloatRange(json[0].AsFloat(), json[1].AsFloat()) : FloatRange(json.AsFloat());
}

Json FieldTraits<FloatRange>::Write(const void* value, FieldWriter&) {
  const auto& range = *static_cast<const FloatRange*>(value);
  // A range without spread goes back to the plain number that Read also takes.
  return range.min == range.max ? Json(range.min) : Json::Array({range.min, range.max});
}

void FieldTraits<FloatRange>::Copy(void* to, const void* from, const RefMap&) {
  *static_cast<FloatRange*>(to) = *static_cast<const FloatRange*>(from);
}

void ParticleBurst::Describe(Fields& fields) { VELKOR_FIELDS(fields, time, count); }

void ParticleShape::Describe(Fields& fields) { VELKOR_FIELDS(fields, kind, radius, angle, size); }

void Flipbook::Describe(Fields& fields) { VELKOR_FIELDS(fields, columns, rows, first, count, cycles); }

Ray ParticleShape::Draw(RandomStream& random) const {
  switch (kind) {
    case Kind::Cone: {
      const Vec2 onDisc = random.InsideUnitCircle() * radius;
      return {{onDisc.x, onDisc.y, 0}, DirectionInCone(angle, random)};
    }
    case Kind::Sphere:
    case Kind::Hemisphere: {
      const Vec3 direction = DirectionInCone(kind == Kind::Sphere ? 180 : 90, random);
      // Volume grows with the cube of the radius, so the cube root spreads births evenly: a draw
      // of 0.125 lands at half the radius, which encloses an eighth of the ball.
      return {direction * (radius * std::cbrt(random.Value())), direction};
    }
    case Kind::Ring: {
      const float bearing = random.Range(0, 360);
      const float tilt = random.Range(0, angle);
      const Vec3 outward{CosDeg(bearing), SinDeg(bearing), 0};
      // The two directions are perpendicular, so the sum keeps length 1: tilt 0 points straight
      // outward, 90 straight along +z.
      return {outward * radius, outward * CosDeg(tilt) + Vec3::FORWARD * SinDeg(tilt)};
    }
    case Kind::Box:
      return {Scale(size, {random.Value() - 0.5f, random.Value() - 0.5f, random.Value() - 0.5f}), Vec3::FORWARD};
  }
  return {};
}

}  // namespace velkor
