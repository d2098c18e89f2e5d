#pragma once

#include "bake/model/surface.h"
#include "bake/recipe.h"

namespace velkor::bake {

/// The surface of a part that is a loft, skin, lathe, extrusion, box, ball, tube or track; nothing for any other part.
/// Panel lines are `panelSize` metres apart, or absent for 0.
std::optional<Surface> ReadShape(const Recipe& part, float panelSize);

}  // namespace velkor::bake
