#pragma once

#include "bake/model/painted_model.h"

namespace velkor::bake {

/// A lit three-quarter view on a transparent background, for the menus.
Image DrawMenuPicture(const PaintedModel& model);

/// Views from the side, top and front and from four corners, for whoever shapes the model.
Image DrawContactSheet(const PaintedModel& model);

}  // namespace velkor::bake
