/*
 * Turns two player-driven angles into a camera rotation within a reference frame. Apply picks the
 * axes, advances both angles, and sets the result on a frame that may lag its source. Each advance
 * turns by the input, eases back to the centre once left alone, and then brings the value into
 * range. Snap clears the speeds and the frame's lag but keeps the angles.
 */
#include "engine/camera/pov_aim.h"

#include "engine/scene/register.h"

namespace velkor {
namespace {

const RegisterTypes<PovAim> registered;

constexpr float PITCH_LIMIT = 70;
constexpr float STOPPED_SPEED = 0.01f;  ///< degrees per second

/// A spring has all but arrived after this many of its smoothing times.
constexpr float SPRING_SETTLING = 3;

/// The short way round, as axis times degrees.
Vec3 TurnVector(Quat turn) {
  // A quaternion and its negative are the same turn; the sign of w picks the shorter one. A turn
  // of 270 degrees about Y comes out as -90.
  const Vec3 axis = Vec3{turn.x, turn.y, turn.z} * Sign(turn.w);
  const float sine = axis.Length();
  return sine > 0 ? axis * (2 * Atan2Deg(sine, std::abs(turn.w)) / sine) : Vec3{};
}

}  // namespace

void LookAxis::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, value, maxSpeed, accelTime, decelTime, min, max, wrap, invert, recenter, recenterWait,
                recenterTime);
}

void LookAxis::Advance(float dt, float center) {
  if (dt > 0) {
    Turn(dt);
    Recenter(dt, center);
  }
  if (value >= min && value <= max) return;
  if (wrap && max > min) {
    // With a range of -180 to 180, a value of 190 becomes -170 and the speed carries on. The
    // clamped case below drops the speed, so nothing built up against the limit has to be undone
    // first.
    value = min + Repeat(value - min, max - min);
  } else {
    value = Clamp(value, min, max);
    _speed = 0;
  }
}

void LookAxis::Halt() { _speed = _recenterSpeed = 0; }

void LookAxis::Turn(float dt) {
  if (maxSpeed == 0) _speed = 0;
  // Converts degrees per frame into degrees per second: at 60 frames a second, an input of 1 with
  // a maxSpeed of 1 asks for 60. Advance calls this only with a dt above 0.
  const float wanted = (invert ? -input : input) * maxSpeed / dt;
  const bool slowing = wanted * _speed < 0 || std::abs(wanted) < std::abs(_speed);
  const float damping = slowing ? decelTime : accelTime;
  const float excess = _speed - wanted;

  // The exact distance that the speed covers while it nears the wanted one.
  value += wanted * dt - DampGap(0, excess * dt, damping, dt);
  _speed = wanted + excess * DampingRemainder(damping, dt);
  if (input == 0 && std::abs(_speed) < STOPPED_SPEED) _speed = 0;
}

void LookAxis::Recenter(float dt, float center) {
  _idleTime = input == 0 ? _idleTime + dt : 0;
  if (!recenter || input != 0 || _idleTime < recenterWait) {
    _recenterSpeed = 0;
    return;
  }
  // A wrapped goal may lie outside the range so that the spring goes the short way: from 170 to a
  // centre of -170 it is 190, and Advance wraps the value afterwards.
  const float goal = wrap ? value + DeltaAngle(value, center) : center;
  value = SmoothDamp(value, goal, _recenterSpeed, recenterTime / SPRING_SETTLING, dt);
}

PovAim::PovAim() {
  horizontal.wrap = true;
  vertical.min = -PITCH_LIMIT;
  vertical.max = PITCH_LIMIT;
  vertical.invert = true;
}

void PovAim::Describe(Fields& fields) { VELKOR_FIELDS(fields, horizontal, vertical, frame, frameDamping); }

Quat PovAim::Axes(const VirtualCamera& camera) const {
  if (fixedAxes) return *fixedAxes;
  return frameSource ? frameSource->Rotation() : FrameRotation(frame, camera);
}

void PovAim::Apply(const VirtualCamera& camera, CameraState& state, float dt) {
  const Quat axes = Axes(camera);
  const Vec3 ahead = camera.follow ? axes.Inverse() * camera.follow->Forward() : Vec3::FORWARD;
  horizontal.Advance(dt, Atan2Deg(ahead.x, ahead.z));
  vertical.Advance(dt, 0);
  state.rotation = DampedFrame(axes, dt) * Quat::Euler(vertical.value, horizontal.value, 0);
}

void PovAim::Snap() {
  horizontal.Halt();
  vertical.Halt();
  _lastGoal.reset();
  _lag = {};
}

Quat PovAim::DampedFrame(Quat goal, float dt) {
  // Without a last goal the turn is none, so the first call after Snap starts on the frame itself.
  const Vec3 turn = TurnVector(goal * _lastGoal.value_or(goal).Inverse());
  _lastGoal = goal;
  for (int axis = 0; axis < 3; ++axis) _lag[axis] = DampGap(_lag[axis], turn[axis], frameDamping, dt);
  return _lag.Length() > MIN_DIRECTION_LENGTH ? Quat::AngleAxis(_lag.Length(), _lag.Normalized()) * goal : goal;
}

}  // namespace velkor
