#pragma once

#include "engine/base/vector.h"

// Buildings share one texture, and roads another, so that a whole village is one draw. Each is a stack of bands that
// repeat along u.

namespace velkor::bake {

enum class Facade { Cottage, Flats, Offices, Industrial, Tiles, Concrete, Sheeting, Adobe };
inline constexpr int FACADE_BANDS = 8;
inline constexpr Vec2 FACADE_METRES{24, 12};  ///< that one band covers
inline constexpr float STOREY = 3;            ///< metres; also the width of a window's bay

/// Dark bands lie together, since neighbours blend in the distance.
enum class Paving { Road, Street, Asphalt, Lane, Track, Slabs, Paint };
inline constexpr int PAVING_BANDS = 7;
inline constexpr Vec2 PAVING_METRES{24, 12};

/// The texture coordinate of a place in a band: `at.x` counts repeats, `at.y` runs from 0 to 1 up the band.
constexpr Vec2 BandUv(int band, int bands, Vec2 at) {
  constexpr float GUTTER = 0.01f;
  return {at.x, (band + Lerp(1 - GUTTER, GUTTER, at.y)) / bands};
}

}  // namespace velkor::bake
