#pragma once

#include <optional>

#include "engine/base/quat.h"

namespace velkor {

class Fields;

struct Lens {
  float fieldOfView = 50;  ///< vertical, degrees
  float nearClip = 0.3f;   ///< metres
  float farClip = 20000;   ///< metres

  void Describe(Fields& fields);
};

/// Where a camera stands in one frame, and what it sees from there.
struct CameraState {
  Vec3 position;
  Quat rotation;
  Lens lens;
  std::optional<Vec3> aimPoint;  ///< what the aim holds in frame; an offset keeps it there
};

CameraState Blend(const CameraState& from, const CameraState& to, float t);

/// The share of a gap that is left after `dt`. The rig's damping times are the seconds in which 99 % of a gap closes.
float DampingRemainder(float dampingSeconds, float dt);

/// The same for a gap to a goal that moved steadily by `goalMove` meanwhile, so that it is equal at any frame rate.
float DampGap(float gap, float goalMove, float dampingSeconds, float dt);

}  // namespace velkor
