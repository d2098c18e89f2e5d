#pragma once

#include <string>

#include "bake/common/grid.h"
#include "engine/base/color.h"

namespace velkor::bake {

/// A picture whose row 0 is the file's first row. Channels are written as they are, clamped to 0..1.
using Image = Grid<Color>;

/// Eight bits a channel. Alpha is left out if every pixel is opaque.
std::string EncodePng(const Image& image);

/// Averages blocks of `factor` by `factor` pixels, weighting colour by alpha.
Image Shrink(const Image& image, int factor);

/// Gives wholly transparent pixels the colour of their nearest visible ones, so that filtering brings no dark fringe.
void BleedIntoTransparent(Image& image, int distance);

}  // namespace velkor::bake
