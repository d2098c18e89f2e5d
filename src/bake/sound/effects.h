#pragma once

#include "bake/sound/track.h"

namespace velkor::bake {

/// Applies one entry of a layer's "effects", which is named by one of its keys: {"lowpass": 800, "q": 2}.
void ApplyEffect(const Recipe& effect, Track& track, const Take& take);

/// Takes out any offset, and the rumble that no loudspeaker plays.
void RemoveSubsonics(Track& track);

}  // namespace velkor::bake
