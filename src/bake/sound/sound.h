#pragma once

#include <cstdint>
#include <string>

#include "bake/sound/track.h"

namespace velkor::bake {

/// The finished channels of a sound recipe, one or two. Another seed gives another variant.
std::vector<Track> RenderSound(const Recipe& recipe, std::uint64_t seed);

/// 16-bit.
std::string EncodeWav(const std::vector<Track>& channels);

}  // namespace velkor::bake
