#include "game/ai/flight/traffic_separation.h"

namespace velkor {
namespace {

constexpr float PREDICTION_STEP = 0.2f;  // seconds
constexpr float LOOK_TIME = 6;           // seconds: beyond that, the changes of turn that it leaves out tell more
constexpr float SEPARATION = 80;         // metres that two must pass apart
constexpr float CLIMB_PITCH = 15;        // degrees
constexpr float DESCENT_PITCH = 8;       // degrees below the horizon
constexpr float DESCENT_HEIGHT = 250;    // metres above the ground, below which it only holds its height
constexpr float HOLD_HEIGHT = 150;       // and below which the ground comes first
constexpr float CLIMB_THROTTLE = 0.9f;
constexpr float TURN_BANK = 60;    // degrees: a turn of 2 g, which puts 80 m aside in about 3 s
constexpr float TURN_MARGIN = 10;  // metres by which the left must pass clearer to be taken
constexpr float GRAVITY = 9.81f;   // m/s²

/// Whether `own` gives way upward to `other`: the one that will be the higher where they pass does, and of two at one
/// height there the one now to the east of the other, then the one to the north. Each of the two comes to the
/// opposite answer.
bool ClimbsOver(const ClosestApproach& approach, Vec3 own, Vec3 other) {
  if (approach.heightAbove != 0) return approach.heightAbove > 0;
  if (own.x != other.x) return own.x > other.x;
  return own.z > other.z;
}

/// The nearest that it would come to any of `others` within the look time if it turned at `turnRate`.
float NearestPass(Track own, std::span<const Track> others, float turnRate) {
  own.turnRate = turnRate;
  float nearest = INF;
  for (const Track& other : others) {
    if (MayComeNear(own, other)) nearest = Min(nearest, ClosestApproachOf(own, other, LOOK_TIME).distance);
  }
  return nearest;
}

/// Of a turn each way in the bank of a give-way, the one that keeps it further from all of them, or else the right.
Turn TurnClearOf(const Track& own, std::span<const Track> others) {
  const float rate = GRAVITY * TanDeg(TURN_BANK) / Max(own.velocity.Length(), 1);  // rad/s, positive to the right
  return NearestPass(own, others, -rate) > NearestPass(own, others, rate) + TURN_MARGIN ? Turn::Left : Turn::Right;
}

}  // namespace

ClosestApproach ClosestApproachOf(const Track& own, const Track& other, float lookTime) {
  const Quat ownTurn = Quat::AngleAxis(own.turnRate * PREDICTION_STEP * RAD_TO_DEG, Vec3::UP);
  const Quat otherTurn = Quat::AngleAxis(other.turnRate * PREDICTION_STEP * RAD_TO_DEG, Vec3::UP);
  Track a = own, b = other;
  ClosestApproach nearest{0, Distance(a.position, b.position), a.position.y - b.position.y};
  for (float time = PREDICTION_STEP; time <= lookTime; time += PREDICTION_STEP) {
    // The midpoint of the step's velocities keeps a turn's arc on its circle.
    const Vec3 aVelocity = ownTurn * a.velocity, bVelocity = otherTurn * b.velocity;
    a.position += (a.velocity + aVelocity) * (PREDICTION_STEP / 2);
    b.position += (b.velocity + bVelocity) * (PREDICTION_STEP / 2);
    a.velocity = aVelocity;
    b.velocity = bVelocity;
    if (const float distance = Distance(a.position, b.position); distance < nearest.distance)
      nearest = {time, distance, a.position.y - b.position.y};
  }
  return nearest;
}

bool MayComeNear(const Track& own, const Track& other) {
  const float reach = (own.velocity.Length() + other.velocity.Length()) * LOOK_TIME + SEPARATION;
  return DistanceSquared(own.position, other.position) < Square(reach);
}

GiveWay GiveWayTo(const Track& own, std::span<const Track> others, Turn turning) {
  bool above = false, below = false;  // traffic to keep clear of
  for (const Track& other : others) {
    // Most are too far off to come near in the time.
    if (!MayComeNear(own, other)) continue;
    const ClosestApproach approach = ClosestApproachOf(own, other, LOOK_TIME);
    if (approach.distance >= SEPARATION) continue;
    (ClimbsOver(approach, own.position, other.position) ? below : above) = true;
  }
  if (!above && !below) return {};
  return {.separation = above && below ? Separation::Hold
                        : above        ? Separation::Descend
                                       : Separation::Climb,
          .turn = turning != Turn::None ? turning : TurnClearOf(own, others)};
}

AttitudeCommand Separated(AttitudeCommand command, GiveWay giveWay, float heightAboveGround) {
  const bool turns = giveWay.separation == Separation::Hold ||
                     (giveWay.separation == Separation::Descend && heightAboveGround <= DESCENT_HEIGHT);
  if (turns && heightAboveGround > HOLD_HEIGHT && giveWay.turn != Turn::None) {
    command.rollDeg = giveWay.turn == Turn::Right ? -TURN_BANK : TURN_BANK;
    command.rollCorrectionDeg = 0;
    command.headingDeg.reset();  // the rudder would hold it to its way
  }
  switch (giveWay.separation) {
    case Separation::None: break;
    case Separation::Climb:
      command.pitchDeg = Max(command.pitchDeg, CLIMB_PITCH);
      command.pitchCorrectionDeg = 0;
      command.throttle = Max(command.throttle, CLIMB_THROTTLE);
      command.airBrake = false;
      break;
    case Separation::Descend:
      if (heightAboveGround > DESCENT_HEIGHT) {
        command.pitchDeg = Min(command.pitchDeg, -DESCENT_PITCH);
        command.pitchCorrectionDeg = 0;
        break;
      }
      [[fallthrough]];
    case Separation::Hold:
      if (heightAboveGround <= HOLD_HEIGHT) break;
      command.pitchDeg = Min(command.pitchDeg, 0);
      command.pitchCorrectionDeg = Min(command.pitchCorrectionDeg, 0);
      break;
  }
  return command;
}

}  // namespace velkor
