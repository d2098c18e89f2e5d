/*
 * Differences successive poses into speeds, accelerations and turn rates. Tick adds up frame time
 * and hands it to Sample, which swaps the new pose in as it takes the old one out, so each sample
 * builds on the one before. Between samples the readings keep their last values.
 */
#include "game/hud/instruments/motion_sampler.h"

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/floating_origin.h"

namespace velkor {
namespace {

constexpr int FRAMES_PER_SAMPLE = 3;
constexpr int SETTLING_SAMPLES = 6;
constexpr float SHORTEST_INTERVAL = 0.001f;  // seconds; less is a pause

}  // namespace

bool MotionSampler::Tick(const SceneObject& object) {
  _elapsed += Time::Delta();
  if (++_frameCounter % FRAMES_PER_SAMPLE != 0 || _elapsed < SHORTEST_INTERVAL) return false;
  Sample(object, std::exchange(_elapsed, 0));
  // Samples one to six return false: the first is differenced against a default pose, and the
  // second takes its acceleration from that false speed.
  return ++_samples > SETTLING_SAMPLES;
}

bool MotionSampler::Settled() const { return _samples > SETTLING_SAMPLES; }

void MotionSampler::Sample(const SceneObject& object, float dt) {
  const Vec3d lastPosition = std::exchange(_position, FloatingOrigin::ToAbsolutePrecise(object.Position()));
  const Quat lastRotation = std::exchange(_rotation, object.Rotation());
  absoluteSpeed = (_position - lastPosition).ToFloat() / dt;
  const Vec3 lastSpeed = std::exchange(relativeSpeed, _rotation.Inverse() * absoluteSpeed);
  relativeAccel = (relativeSpeed - lastSpeed) / dt;
  const auto [angle, axis] = (_rotation * lastRotation.Inverse()).ToAngleAxis();
  angularSpeed = _rotation.Inverse() * axis * (WrapAngle(angle) * DEG_TO_RAD / dt);
}

float MotionSampler::LoadFactor() const {
  const Vec3 gravity = _rotation.Inverse() * Physics::Gravity();
  // `relativeAccel` leaves out the turning of the axes themselves, so the middle term brings in
  // pitch rate times forward speed. Upright and at rest, the sum is (0 - 0 + g) / g = 1.
  const float load = (relativeAccel.y - angularSpeed.x * std::abs(relativeSpeed.z) - gravity.y) / gravity.Length();
  return std::isfinite(load) ? load : 0;
}

float MotionSampler::AngleOfAttack() const { return SignedAngle(Vec2{relativeSpeed.z, relativeSpeed.y}, Vec2{1, 0}); }
float MotionSampler::Sideslip() const { return SignedAngle(relativeSpeed.XZ(), Vec2{0, 1}); }

}  // namespace velkor
