#pragma once

#include "bake/model/blueprint.h"

namespace velkor::bake {

/// Texels left free round each island, for the paint to bleed into.
inline constexpr int ATLAS_GUTTER = 2;

/// Gives every painted face a place of its own in a square atlas, unmirrored and at one scale.
/// Returns that scale in texels a metre, or nothing when the islands are too many to fit.
std::optional<float> Unwrap(Blueprint& blueprint, int atlasSize);

}  // namespace velkor::bake
