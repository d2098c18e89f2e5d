#pragma once

#include <array>

#include "engine/base/vector.h"

namespace velkor {

/// The light and the air of the whole world, which the sky keeps up to date. Colours are linear, and scaled so that a
/// white surface that faces a light of 1 has a brightness of 1. It starts as a clear afternoon.
struct Lighting {
  Vec3 toSun{-0.48f, 0.72f, 0.5f};  ///< unit length; the moon by night
  Vec3 sunColor{1.9f, 1.75f, 1.5f};
  float shadowStrength = 1;

  // What a matt surface receives when it faces up, sideways and down.
  Vec3 ambientSky{0.3f, 0.4f, 0.58f};
  Vec3 ambientHorizon{0.28f, 0.32f, 0.38f};
  Vec3 ambientGround{0.16f, 0.15f, 0.12f};

  Vec3 zenithColor{0.12f, 0.28f, 0.7f};  ///< what a mirror shows overhead; toward the horizon it shows `hazeColor`
  Vec3 hazeColor{0.55f, 0.68f, 0.85f};
  Vec3 hazeSunColor{0.4f, 0.33f, 0.22f};  ///< added toward the sun
  float hazeDensity = 4e-5f;              ///< per metre, at sea level
  float hazeHeight = 2500;                ///< metres over which it thins to 1/e
  float fogDensity = 0;                   ///< a second, lower layer of the same colour
  float fogHeight = 300;

  float exposure = 1;

  /// uAtmosphere[] in shaders, for the sky's own use.
  std::array<Vec4, 8> atmosphere{};

  static Lighting& Current();
};

}  // namespace velkor
