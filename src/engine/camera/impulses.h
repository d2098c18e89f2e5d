#pragma once

#include <optional>

#include "engine/base/quat.h"

namespace velkor {

enum class ImpulseShape {
  Recoil,     ///< one sharp kick that eases back
  Explosion,  ///< a kick that rings out
};

struct ImpulseDefinition {
  ImpulseShape shape = ImpulseShape::Recoil;
  float duration = 0.2f;            ///< scaled seconds
  int channel = 1;                  ///< a bit mask
  float dissipationDistance = 100;  ///< metres at which nothing is left
  float dissipationRate = 0.25f;    ///< 0..1: the higher, the sooner it weakens on the way there
};

/// Shakes that spread from points of the world. They expire, and go along with a shift of the world, by themselves.
namespace Impulses {

enum class Range { Spatial, Horizontal };

/// `velocity` is the direction of the kick, and its reach in metres.
void Emit(const ImpulseDefinition& definition, Vec3 position, Vec3 velocity);

/// The sum of what is felt at a point: a move in world axes and a turn in the camera's. Nothing when all is still.
std::optional<Pose> At(Vec3 position, int channels, Range range = Range::Spatial);

}  // namespace Impulses
}  // namespace velkor
