#pragma once

#include "bake/map/cover.h"

namespace velkor::bake {

/// The view that stands for the map in the menus.
Image RenderPicture(const Site& site, const Covers& covers);

}  // namespace velkor::bake
