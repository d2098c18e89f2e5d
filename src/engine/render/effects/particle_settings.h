#pragma once

#include "engine/base/curve.h"
#include "engine/base/random.h"
#include "engine/scene/fields.h"

// The pieces of which a particle system's content is made.

namespace velkor {

/// A number that is drawn anew for each particle. In content: a number, or [min, max].
struct FloatRange {
  float min = 0, max = 0;

  constexpr FloatRange(float value = 0) : min(value), max(value) {}
  constexpr FloatRange(float low, float high) : min(low), max(high) {}

  float Draw(RandomStream& random) const { return LerpUnclamped(min, max, random.Value()); }
};

template <>
struct FieldTraits<FloatRange> {
  static void Read(void* value, const Json& json, FieldReader& reader);
  static Json Write(const void* value, FieldWriter& writer);
  static void Copy(void* to, const void* from, const RefMap& copies);
};

/// Particles that are born together, once in every cycle.
struct ParticleBurst {
  float time = 0;  ///< seconds into the cycle
  int count = 1;

  void Describe(Fields& fields);
};

/// Where particles are born and which way they leave, in the emitter's own space.
struct ParticleShape {
  enum class Kind {
    Cone,        ///< from a disc, along +z
    Sphere,      ///< outward
    Hemisphere,  ///< outward, on the +z side
    Ring,        ///< outward from a circle about z, tilted toward +z by up to `angle`
    Box,         ///< along +z
  };

  Kind kind = Kind::Cone;
  float radius = 0;  ///< m
  float angle = 0;   ///< degrees
  Vec3 size;         ///< m, of the box

  void Describe(Fields& fields);
  Ray Draw(RandomStream& random) const;
};

/// Which cells of its texture a particle shows. Cells count along the rows, from the top left.
struct Flipbook {
  int columns = 1;
  int rows = 1;
  int first = 0;
  int count = 1;
  float cycles = 0;  ///< runs through the cells in a lifetime; with 0 each particle keeps one, chosen by chance

  void Describe(Fields& fields);
};

enum class ParticleSpace { World, Local };

enum class ParticleFacing {
  Camera,
  Stretched,  ///< drawn out along its motion
  Flat,       ///< lying level, like a ring on water
};

}  // namespace velkor
