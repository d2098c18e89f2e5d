/*
 * Derives a pilot's head movement from how the body's pose changes between frames and adds it to
 * the camera's state. `Apply` compares the current pose with the stored one, lets `FeelTurn` and
 * `FeelLoad` set targets for damped springs, and then reads the springs along with a slow noise.
 * All the history sits in `_head`, which `SetBody` clears so that a new body starts from rest.
 * Turn rates and loads are measured against running averages, so the lag and the sink answer to
 * changes and fade when a manoeuvre is held.
 */
#include "game/hud/camera/cockpit_head_motion.h"

#include "engine/physics/physics.h"
#include "engine/scene/register.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/settings/game_settings.h"
#include "game/hud/camera/camera_manager.h"

namespace velkor {
namespace {

const RegisterTypes<CockpitHeadMotion> registered;

constexpr float SPRING_SUB_STEP = 0.005f;  ///< seconds
constexpr float ACCEL_SMOOTHING = 0.12f;   ///< seconds

constexpr float LAG_DEG_PER_RATE = 0.0125f;
constexpr float LAG_WASHOUT_SECONDS = 0.3f;
constexpr float MAX_LAG_DEG = 1;
constexpr float LAG_SPRING_HZ = 4;
constexpr float LAG_SPRING_DAMPING = 0.7f;

constexpr float HANG_FRACTION = 0.16f;
constexpr float HANG_MIN_LOAD_G = 0.3f;
constexpr float MAX_ROLL_DEG = 15;
constexpr float HANG_SPRING_HZ = 0.8f;
constexpr float HANG_SPRING_DAMPING = 0.9f;

// Metres.
constexpr float SLIDE_PER_G = 0.03f;
constexpr float MAX_SLIDE = 0.04f;
constexpr float SINK_PER_G = 0.02f;
constexpr float MAX_SINK = 0.02f;
constexpr float SINK_WASHOUT_SECONDS = 0.5f;

constexpr float SWAY_DEG = 0.6f;
constexpr float SWAY_METRES = 0.01f;
constexpr float SWAY_HZ = 0.5f;
constexpr Vec3 TURN_SEEDS{0.37f, 5.21f, 9.83f};
constexpr Vec3 MOVE_SEEDS{13.7f, 17.3f, 21.9f};

// The part of a gap to close in one step, the same over time at any frame rate. A step as long as
// the time constant closes about 63 percent, and the result never exceeds 1.
float Share(float dt, float timeConstant) { return 1 - std::exp(-dt / timeConstant); }

/// Two octaves of noise on each axis, within -1..1.
Vec3 Wander(float t, Vec3 seeds) {
  const auto noise = [](float time, float seed) { return 2 * PerlinNoise(time, seed) - 1; };
  Vec3 wander;
  // The second octave runs 2.3 times as fast at half strength; dividing by 1.5 brings the combined
  // peak back to 1.
  for (int axis = 0; axis < 3; ++axis)
    wander[axis] = (noise(t, seeds[axis]) + 0.5f * noise(2.3f * t, seeds[axis] + 50)) / 1.5f;
  return wander;
}

}  // namespace

void HeadSpring::Advance(Vec3 target, float dt, float hertz, float damping) {
  // Splits the frame into steps of at most 0.005 s: a frame of 0.016 s becomes 4 steps of 0.004 s.
  // A `dt` of zero gives no steps and leaves the spring as it is.
  const int steps = CeilToInt(dt / SPRING_SUB_STEP);
  const float omega = 2 * PI * hertz;
  for (int step = 0; step < steps; ++step) {
    const float h = dt / static_cast<float>(steps);
    // The velocity is updated first and the position then uses the new value, which keeps the
    // oscillation from gaining energy as it would with the old one.
    velocity += h * (omega * omega * (target - position) - 2 * damping * omega * velocity);
    position += h * velocity;
  }
}

void CockpitHeadMotion::Awake() {
  // Moves the stored pose along with the world; otherwise an origin shift would look like a huge
  // leap within one frame.
  Listen(FloatingOrigin::Shifted(), [this](Vec3 delta) {
    if (_head.bodyPose) _head.bodyPose->position += delta;
  });
}

void CockpitHeadMotion::SetBody(Ref<SceneObject> body) {
  _body = body;
  _head = {};
}

void CockpitHeadMotion::Apply(const VirtualCamera&, CameraState& state, float dt) {
  if (!_body || !CameraManager::Instance) return;
  if (!GameSettings::Instance().optionCockpitHeadMotion || dt <= 0) {
    // Forgets the motion history, so the time spent switched off is not read as one sudden move.
    // On return, the first frame just stores a pose and the second has no earlier velocity, which
    // counts as zero acceleration.
    _head.bodyPose.reset();
    _head.bodyVelocity.reset();
    return;
  }
  const Pose pose = _body->GetPose();
  const auto previous = std::exchange(_head.bodyPose, pose);
  if (!previous) return;

  FeelTurn(previous->rotation.Inverse() * pose.rotation, CameraManager::Instance->ActualZoomLevel(), dt);
  FeelLoad(pose.rotation, (pose.position - previous->position) / dt, dt);
  _swayTime += SWAY_HZ * dt;

  const Quat turn = Quat::Euler(_head.lag.position + _head.hang.position + SWAY_DEG * Wander(_swayTime, TURN_SEEDS));
  // The turn is expressed in the body's axes. Wrapping it in the body's rotation and its inverse
  // applies it about those axes whichever way the camera looks.
  state.rotation = pose.rotation * turn * pose.rotation.Inverse() * state.rotation;
  state.position += pose.rotation * (_head.slide.position + SWAY_METRES * Wander(_swayTime, MOVE_SEEDS));
}

void CockpitHeadMotion::FeelTurn(Quat turn, float zoom, float dt) {
  const auto [angle, axis] = turn.ToAngleAxis();
  const Vec3 rate = axis * (WrapAngle(angle) / dt);
  _head.usualTurnRate = Lerp(_head.usualTurnRate, rate, Share(dt, LAG_WASHOUT_SECONDS));
  // A rate 40 degrees a second above the average asks for half a degree of lag, and from 80 on the
  // limit of 1 holds. Dividing by the zoom keeps the apparent movement alike: 1 degree becomes
  // 0.25 at zoom 4.
  const Vec3 lag = ClampLength((_head.usualTurnRate - rate) * LAG_DEG_PER_RATE, MAX_LAG_DEG) / zoom;
  _head.lag.Advance(lag, dt, LAG_SPRING_HZ, LAG_SPRING_DAMPING);
}

void CockpitHeadMotion::FeelLoad(Quat attitude, Vec3 velocity, float dt) {
  const Vec3 acceleration = (velocity - std::exchange(_head.bodyVelocity, velocity).value_or(velocity)) / dt;
  _head.acceleration = Lerp(_head.acceleration, attitude.Inverse() * acceleration, Share(dt, ACCEL_SMOOTHING));

  const Vec3 up = attitude.Inverse() * Vec3::UP;
  const float gravity = Physics::Gravity().y;
  // With gravity at -9.81, level flight gives 1 g, and accelerating upward at 9.81 gives 2. Zero
  // gravity skips the division.
  const float load = up.y - (gravity == 0 ? 0 : _head.acceleration.y / gravity);
  _head.usualLoad = Lerp(_head.usualLoad, load, Share(dt, SINK_WASHOUT_SECONDS));

  // A bank of 60 degrees rolls the head by 9.6. The absolute value treats inverted flight like
  // upright flight, and the floor of 0.3 tames the angle near a vertical bank, where the roll
  // comes to about 11.7 degrees.
  const float roll =
      Clamp(-Atan2Deg(up.x, Max(std::abs(up.y), HANG_MIN_LOAD_G)) * HANG_FRACTION, -MAX_ROLL_DEG, MAX_ROLL_DEG);
  const float slide = Clamp(up.x * SLIDE_PER_G, -MAX_SLIDE, MAX_SLIDE);
  const float sink = Clamp((load - _head.usualLoad) * SINK_PER_G, -MAX_SINK, MAX_SINK);
  _head.hang.Advance({0, 0, roll}, dt, HANG_SPRING_HZ, HANG_SPRING_DAMPING);
  _head.slide.Advance({slide, -sink, 0}, dt, HANG_SPRING_HZ, HANG_SPRING_DAMPING);
}

}  // namespace velkor
