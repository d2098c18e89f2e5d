/*
 * Compares vectors by distance, with an inclusive bound, and prints them as coordinates when a
 * match fails.
 */
#pragma once

#include <gmock/gmock.h>

#include <ostream>

#include "engine/base/vector.h"

namespace velkor {

inline void PrintTo(Vec3 v, std::ostream* out) { *out << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

// A tolerance of 0 still accepts equal positions.
MATCHER_P2(IsWithin, tolerance, expected, "") { return Distance(arg, expected) <= tolerance; }

/// `EXPECT_THAT(jet->Position(), Near({0, 100, 0}, 0.5f))`
inline auto Near(Vec3 expected, float tolerance = 1e-3f) { return IsWithin(tolerance, expected); }

}  // namespace velkor
