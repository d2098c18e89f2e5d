#pragma once

#include "bake/sound/track.h"

namespace velkor::bake {

/// Replaces the track's samples by the layer's "text", as espeak-ng says it.
void Speak(const Recipe& layer, Track& track);

}  // namespace velkor::bake
