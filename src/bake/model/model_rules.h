#pragma once

#include "bake/model/blueprint.h"
#include "bake/recipe.h"

namespace velkor::bake {

/// What kind of thing a model is, which decides the rules it must keep and the nodes it must have.
enum class Family { Prop, Store, Mount, Jet, Heli, Tracked, Wheeled, Ship };

/// Width, height and length as they are published: without what the recipe marks as not measured.
Vec3 MeasuredSize(const Blueprint& blueprint);

int TriangleCount(const Blueprint& blueprint);

/// Fails at the field of the recipe that makes the model unfit for its family's templates or for liveries.
void CheckModelRules(const Blueprint& blueprint, const Recipe& recipe, std::string_view id);

}  // namespace velkor::bake
