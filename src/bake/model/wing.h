#pragma once

#include "bake/model/surface.h"
#include "bake/recipe.h"

namespace velkor::bake {

/// A stretch of a wing, or a control surface cut out of it.
struct WingPiece {
  Surface surface;
  std::string panel;    ///< the node of the outer panel, if it lies in that
  Vec3 panelRoot;       ///< where that panel breaks off
  std::string control;  ///< the node of the control surface, if it is one
  Pose hinge;           ///< of the control surface: x along it on a wing, y on a fin
};

/// The pieces of a part that is a "wing" (spanning x) or a "fin" (spanning y); none for any other part.
std::vector<WingPiece> ReadWing(const Recipe& part, float panelSize);

}  // namespace velkor::bake
