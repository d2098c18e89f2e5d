// How a figure carries itself. Lengths are metres and angles degrees, chosen by eye for a person of 1.8 m.

#include "engine/character/character.h"
#include "engine/character/figure.h"
#include "engine/scene/clock.h"

namespace velkor {
namespace {

using enum Bone;

constexpr float POSTURE_RATE = 7;          // per second
constexpr float EASE_RATE = 14;            // per second
constexpr float FULL_STRIDE_SPEED = 0.8f;  // m/s
constexpr float BLADED_STANCE = 36;        // by which the shoulders turn to aim
constexpr Vec2 AIM_LIMITS{75, 60};
constexpr float QUIETEST_STEP = 0.3f;          // of the loudest, at a slow walk
constexpr Vec2 STEP_LOUDNESS_SPEEDS{1, 7.2f};  // m/s: from a slow walk to a sprint
constexpr float CROUCHED_STEP = 0.5f;          // of the loudness standing

/// The hips turn some way into a sidestep, and the other way when it goes backward too.
float HipsYawFor(Vec3 velocity) {
  // Zero is straight ahead and positive is to the right. A sidestep at 90 turns the hips by 49.5;
  // at 135, past the limit, the reverse heading of -45 is used and they turn by -24.75.
  const float heading = Atan2Deg(velocity.x, velocity.z);
  return 0.55f * (std::abs(heading) > 105 ? WrapAngle(heading + 180) : heading);
}

/// 0 at both ends of `from`..`to`, and 1 in the middle.
float Swell(float from, float to, float value) { return std::sin(PI * InverseLerp(from, to, value)); }

}  // namespace

void Figure::Advance(float dt) {
  // The clamp keeps a frame longer than 1/14 s from easing past its target.
  const float ease = Clamp01(EASE_RATE * dt), step = POSTURE_RATE * dt;
  _velocity = Lerp(_velocity, Node().InverseTransformDirection(_character->GroundVelocity()), ease);
  const float speed = _velocity.Length();
  _gait = Gait::At(speed);
  const float lastPhase = _phase;
  // The phase follows the distance covered, not time, so the feet keep pace with the ground at any
  // speed. At 5 m/s a cycle is 3 m long, and 0.1 m moves the phase on by 1/30.
  _phase = Repeat(_phase + speed * dt / _gait.cycleLength, 1);

  _airborne = MoveTowards(_airborne, _character->IsGrounded() ? 0 : 1, step);
  _striding = Clamp01(speed / FULL_STRIDE_SPEED) * (1 - _airborne);
  // A stand level of 1 gives 0, 0.8 gives 0.5 and 0.6 gives 1.
  _crouching = InverseLerp(1, 0.6f, _character->StandLevel());
  // Each foot lands at the start of its half of the cycle.
  const bool heelLands = _phase < lastPhase || (lastPhase < 0.5f && _phase >= 0.5f);
  // On the ground this takes at least 0.4 m/s, so shuffling on the spot stays silent, as do legs
  // cycling in the air.
  if (heelLands && _striding >= 0.5f) Step();
  _stowed = MoveTowards(_stowed, handling.stowing ? 1 : 0, step / 2);

  const bool aims = _grip && handling.sight && handling.reload == 0 && !handling.stowing;
  _aiming = MoveTowards(_aiming, aims ? 1 : 0, step);
  // Standing still, the hips follow the aiming stance, up to 25.2 degrees; at full stride they
  // follow the direction of movement alone.
  _hipsYaw = Lerp(_hipsYaw, Lerp(0.7f * BLADED_STANCE * _aiming, HipsYawFor(_velocity), _striding), ease / 2);
  // The last sight and aim angles are kept, because the arms still blend away from them while
  // `_aiming` falls to 0.
  if (!aims) return;
  _sight = *handling.sight;
  const Vec3 line = Node().InverseTransformPoint(handling.aimPoint) - PoseOf(Head).position;
  // Pitch is negative upward: a target 1 m ahead of the head and 1 m above it gives -45.
  const Vec2 angles{-AsinDeg(line.Normalized().y), Atan2Deg(line.x, line.z)};
  _aimAngles = Lerp(_aimAngles, Max(-AIM_LIMITS, Min(angles, AIM_LIMITS)), ease * 2);
}

// Standing, 1 m/s gives 0.3, 4.1 m/s gives 0.65 and 7.2 m/s gives 1; a full crouch halves each.
float Figure::StepLoudness(float speed, float crouching) {
  const float pace = InverseLerp(STEP_LOUDNESS_SPEEDS.x, STEP_LOUDNESS_SPEEDS.y, speed);
  return Lerp(QUIETEST_STEP, 1, pace) * Lerp(1, CROUCHED_STEP, Clamp01(crouching));
}

void Figure::Step() {
  const float loudness = StepLoudness(_character->GroundVelocity().Length(), _crouching);
  if (stepSource && !stepSounds.empty()) {
    // Wrapped before use, not after, so the index still fits if the list has become shorter since
    // the last step.
    _nextStepSound %= static_cast<int>(stepSounds.size());
    stepSource->PlayOneShot(stepSounds[_nextStepSound++], loudness);
  }
  // Raised even when there is no sound to play.
  footfall(loudness);
}

void Figure::PoseTrunk() {
  const float aiming = SmoothStep(_aiming);
  const float sway = std::cos(2 * PI * _phase) * _striding;
  // Two bounces to a cycle, lowest at the middle of each foot's stance.
  const float bounce = -std::cos(4 * PI * (_phase - _gait.stanceShare / 2)) * 0.08f * _gait.footLift;
  const float height = RestOffset(Hips).y * _character->StandLevel() - 0.02f + (bounce - 0.05f) * _striding;
  const float breath = 0.6f * std::sin(1.8f * Time::Now());
  // Recoil tips the trunk back: a kick of 0.03 m takes off 1.8 degrees.
  const float lean = 2.2f * _velocity.z + 20 * _crouching + 6 * aiming + breath - 60 * handling.recoil;
  const Vec2 aim = _aimAngles * aiming;

  PoseOf(Hips) = {{0, height, -0.12f * _crouching}, Quat::Euler(lean / 2, _hipsYaw + 7 * sway, 0)};
  // The shoulders turn against the sway of the hips, until aiming replaces that with the fixed
  // stance.
  const float twist = Lerp(-9 * sway, BLADED_STANCE, aiming);
  Turn(Chest, Quat::Euler(lean + 0.45f * aim.x, aim.y, 0) * Quat::Euler(0, twist, 0));
  Turn(Head, Quat::Euler(aim.x + 6 * aiming + 22 * Swell(0, 1, handling.reload), aim.y, -12 * aiming));
}

void Figure::PoseLeg(Bone thigh, float side) {
  // The rest offsets add up from the ground through the hips to the ankle. The left leg's serve
  // for both legs.
  const float ankleHeight = RestOffset(Hips).y + RestOffset(ThighL).y + RestOffset(ShinL).y + RestOffset(FootL).y;
  const Vec2 step = _gait.Foot(Repeat(_phase + (side > 0 ? 0.5f : 0), 1)) * _striding;
  // In the air one foot is drawn up 0.16 m and the other 0.32 m, so that the legs do not hang as a
  // pair.
  const float lift = step.y * (1 - 0.6f * _crouching) + _airborne * (0.24f - 0.08f * side);
  // Only a figure that is not striding sets one foot ahead and the other behind.
  const float braced = Max(Max(_aiming, _crouching), _airborne) * (1 - _striding);
  const Vec3 heading = _velocity.Normalized();

  const Quat toes = Quat::Euler(0, _hipsYaw + 8 * side * (1 - _striding), 0);
  const Vec3 stance{side * (0.14f - 0.05f * _striding), ankleHeight + lift, -side * 0.15f * braced};
  // The stance turns with the hips, but the step runs along the velocity, so a sidestep carries
  // the feet sideways.
  const Vec3 ankle = Quat::Euler(0, _hipsYaw, 0) * stance + heading * step.x;
  const float trailing = -step.x * heading.z;
  // A foot behind the body lifts its heel, the more so the higher it is: 0.5 m behind and 0.2 m up
  // gives 0.5 * (20 + 66) = 43 degrees.
  const float pitch = Clamp(trailing * (20 + 330 * lift), -15, 75) + 25 * _airborne;
  Reach(Limb::Leg, thigh, {ankle, toes * Quat::Euler(pitch, 0, 0)}, toes * Vec3{0.15f * side, 0.2f, 1});
}

void Figure::SwingArm(Bone arm, float side) {
  const float run = InverseLerp(1.5f, 4, _velocity.Length());
  // At phase 0 the left foot is in front and the right arm swings forward, so each arm goes with
  // the opposite leg.
  const float swing = side * std::cos(2 * PI * _phase) * _striding;
  const Vec3 hanging{0.05f * side, -0.57f, 0.05f + 0.2f * swing};
  const Vec3 pumping{-0.03f * side * swing, -0.33f + 0.1f * swing, 0.14f + 0.22f * swing};
  const Pose& chest = PoseOf(Chest);
  // Crouching counts as up to 0.6 of a run, which keeps the elbows bent even at a slow walk.
  const Vec3 hand = chest * (RestOffset(arm) + Lerp(hanging, pumping, Max(run, 0.6f * _crouching)));
  Reach(Limb::Arm, arm, {hand, chest.rotation}, chest.rotation * Vec3{0.25f * side, -0.2f, -1});
}

void Figure::PoseGrippingArms(const Grip& grip) {
  const Pose& chest = PoseOf(Chest);
  const Vec3 shoulders = chest * (Vec3::UP * RestOffset(ArmR).y);
  // Three times the swell, cut off at 1, holds the weapon in its reloading position from about 11%
  // to 89% of the reload.
  const float reloading = Clamp01(3 * Swell(0, 1, handling.reload));
  const Pose lowered{Vec3::DOWN * (0.15f * _stowed), Quat::Euler(45 * _stowed - 25 * reloading, 12 * reloading, 0)};
  const Pose carried = Pose{shoulders, chest.rotation} * lowered * Pose{grip.carry.position, grip.carry.rotation};
  const Pose kick{Vec3::BACK * handling.recoil, Quat::Euler(-50 * handling.recoil, 0, 0)};
  // Turned by the aim angles alone, so that the lean and twist of the chest do not tilt the sight.
  const Pose aimed =
      Pose{shoulders, Quat::Euler(_aimAngles.x, _aimAngles.y, 0)} * Pose{_sight.position, _sight.rotation} * kick;

  const float aiming = SmoothStep(_aiming);
  const Pose right{Lerp(carried.position, aimed.position, aiming), Slerp(carried.rotation, aimed.rotation, aiming)};
  Reach(Limb::Arm, ArmR, right, {0.8f, -0.8f, -0.5f});

  // The left hand is placed from the pose of the right one, so the right arm has to come first.
  const Vec3 onWeapon = PoseOf(HandR) * Lerp(grip.support, grip.magazine, reloading);
  const Vec3 pouch = chest * Vec3{-0.1f, 0.05f, 0.2f};
  // Between 25% and 70% of the reload the left hand visits the pouch, and is fully there at 47.5%.
  Reach(Limb::Arm, ArmL, {Lerp(onWeapon, pouch, Swell(0.25f, 0.7f, handling.reload)), right.rotation},
        {-0.5f, -1, -0.2f});
}

}  // namespace velkor
