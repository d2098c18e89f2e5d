#pragma once

#include "bake/sound/track.h"

namespace velkor::bake {

/// Fills a track with the layer's "source". Speech sets the track's length itself.
void RenderSource(const Recipe& layer, Track& track, const Take& take);

}  // namespace velkor::bake
