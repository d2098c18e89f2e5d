#pragma once

#include <span>

#include "engine/scene/mesh.h"

namespace velkor {

/// A surface of revolution about y through a profile of (radius, height), which faces up where the radius grows. Its
/// caller destroys it.
Ref<Mesh> CreateRings(std::span<const Vec2> profile, int segments);

}  // namespace velkor
