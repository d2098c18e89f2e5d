/*
 * Shakes a camera by reading smooth noise along a phase that advances with time.
 */
#include "engine/camera/camera_noise.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<CameraNoise> registered;

/// Three unrelated numbers in -1..1.
Vec3 Wander(float phase, float seed) {
  const Vec3 noise{PerlinNoise(phase, seed), PerlinNoise(phase, seed + 4.3f), PerlinNoise(phase, seed + 9.1f)};
  return 2 * noise - Vec3::ONE;
}

}  // namespace

void CameraNoise::Describe(Fields& fields) { VELKOR_FIELDS(fields, degrees, metres, frequency); }

void CameraNoise::Apply(const VirtualCamera&, CameraState& state, float dt) {
  // Adding up the phase, instead of multiplying total time by frequency, avoids a jump when the
  // frequency changes.
  _phase += frequency * dt;
  state.position += state.rotation * Scale(metres, Wander(_phase, 0.4f));
  // A distant seed keeps the turn unrelated to the shift.
  state.rotation *= Quat::Euler(Scale(degrees, Wander(_phase, 20.2f)));
}

}  // namespace velkor
