#pragma once

#include "bake/common/image.h"
#include "bake/model/blueprint.h"

namespace velkor::bake {

class Occlusion;

/// Paints an unwrapped model's atlas: camouflage, marks, panel lines, wear and occlusion.
Image PaintAtlas(const Blueprint& blueprint, const Occlusion& occlusion, int size, float texelsPerMetre);

/// The small repeating texture of a finish that has its own; an empty image for the others.
Image PaintTile(Finish finish);

/// The colour of a solid where nothing is painted over it.
Color BaseColor(const PaintScheme& paint, const Solid& solid, const Face& face);

/// Darkens a colour by how shut in its place is.
Color Occluded(Color color, float openness);

}  // namespace velkor::bake
