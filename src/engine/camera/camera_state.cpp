/*
 * Blends camera states and computes exponential damping that does not depend on the frame rate.
 */
#include "engine/camera/camera_state.h"

#include "engine/scene/fields.h"

namespace velkor {
namespace {

constexpr float LN_100 = 4.6051702f;

}  // namespace

void Lens::Describe(Fields& fields) { VELKOR_FIELDS(fields, fieldOfView, nearClip, farClip); }

CameraState Blend(const CameraState& from, const CameraState& to, float t) {
  return {Lerp(from.position, to.position, t),
          Slerp(from.rotation, to.rotation, t),
          {Lerp(from.lens.fieldOfView, to.lens.fieldOfView, t), Lerp(from.lens.nearClip, to.lens.nearClip, t),
           Lerp(from.lens.farClip, to.lens.farClip, t)}};
}

float DampingRemainder(float dampingSeconds, float dt) {
  // When dt equals the damping time, exp(-LN_100) leaves 0.01 of the gap.
  return dampingSeconds > 0 ? std::exp(-LN_100 * dt / dampingSeconds) : 0;
}

float DampGap(float gap, float goalMove, float dampingSeconds, float dt) {
  if (dampingSeconds <= 0) return 0;
  if (dt <= 0) return gap;
  const float decay = LN_100 * dt / dampingSeconds;
  // A gap of 0 and a goal that moves 10 during one damping time leave -2.15: the follower trails.
  // The dt check above prevents 0 / 0.
  return gap * std::exp(-decay) + goalMove * std::expm1(-decay) / decay;
}

}  // namespace velkor
