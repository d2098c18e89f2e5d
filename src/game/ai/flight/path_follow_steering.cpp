/*
 * Follows a list of waypoints by choosing, at each command, between circling and handing the leg
 * to the inner steering. The circle comes from the current waypoint and its two neighbours, and
 * coming close enough to a waypoint moves the aim to the next. The radius of the last circle is
 * remembered and affects acceptance, speed and the end of the path, so a command must note it
 * before it uses any of these.
 */
#include "game/ai/flight/path_follow_steering.h"

#include "engine/physics/physics.h"
#include "game/ai/flight/smart_nav_steering.h"
#include "game/ai/flight_ai_interface.h"

namespace velkor {
namespace {

constexpr float ACCEPTANCE_MULTIPLIER = 1.5f;
constexpr float ACCEPTANCE_TURN_MARGIN = 1.3f;
constexpr float MAX_ACCEPTANCE_FRACTION = 0.6f;  // of the leg
constexpr float MIN_ACCEPTANCE = 200;            // metres

constexpr float MAX_CIRCLE_RADIUS = 100'000;  // metres
constexpr float MAX_ORBIT_LEG = 1.1f;         // radii
constexpr float ORBIT_CAPTURE = 5;            // radii from the waypoint
constexpr float MIN_ORBIT_SPEED = 55;         // m/s
constexpr float ORBIT_THROTTLE = 0.7f;
constexpr float EASED_THROTTLE = 0.3f;  // over the last tenth below the speed limit

// Degrees.
constexpr float LEAD_GAIN = 150;  // for each rad/s of turn
constexpr float MAX_LEAD = 30;
constexpr float RADIAL_GAIN = 100;  // for each radius off the circle
constexpr float MAX_RADIAL = 25;
constexpr float HEIGHT_GAIN = 0.1f;  // for each metre
constexpr float MAX_PITCH = 15;
constexpr float FULL_BANK_ERROR = 30;  // off the tangent; the bank fades from here
constexpr float NO_BANK_ERROR = 90;

struct BankLimits {
  float flown;
  float forSpeed;  ///< the speed is kept below what would need this
};

BankLimits LimitsOf(OrbitMode mode) { return mode == OrbitMode::Combat ? BankLimits{65, 70} : BankLimits{35, 45}; }

}  // namespace

bool PathFollowSteering::Bend::HasCircle() const { return radius < MAX_CIRCLE_RADIUS; }

bool PathFollowSteering::Bend::IsOrbitable() const {
  // On an even ring the leg is 2 sin(180° / n) radii: six waypoints give 1.0 and qualify, five
  // give 1.18 and do not.
  return HasCircle() && radius > 1 && legLength > 0 && legLength / radius < MAX_ORBIT_LEG;
}

void PathFollowSteering::SetManeuverPath(ManeuverPath path) {
  _path = std::move(path);
  StartFromBeginning();
}

void PathFollowSteering::SetWaypointsFromClosest(std::vector<Vec3> waypoints, bool loop, Vec3 position) {
  // The desired speed and the last orbit radius stay as they were, unlike in SetManeuverPath.
  _path.waypoints = std::move(waypoints);
  _path.loop = loop;
  StartAt(FindNearestTwo(_path.waypoints, position).second);
}

void PathFollowSteering::StartFromBeginning() {
  _lastOrbitRadius.reset();
  StartAt(0);
}

void PathFollowSteering::StartAt(int index) {
  _currentIndex = _waypointsCompleted = 0;
  // An empty list leaves the steering inactive, and the index is then not used.
  _active = !_path.waypoints.empty();
  if (_active) AimAt(index);
}

void PathFollowSteering::AimAt(int index) {
  _currentIndex = index;
  // A new target drops the inner steering's path, so it plans afresh from wherever the aircraft is
  // at its next command.
  _inner.SetTarget({.position = CurrentWaypoint(), .desiredSpeed = _path.desiredSpeed, .useLeadIn = true});
}

void PathFollowSteering::Invalidate() { _inner.Invalidate(); }

void PathFollowSteering::OnOriginShift(Vec3 delta) {
  for (Vec3& waypoint : _path.waypoints) waypoint += delta;
}

std::optional<int> PathFollowSteering::IndexAfter(int steps) const {
  const int index = _currentIndex + steps;
  const int wrapped = Modulo(index, static_cast<int>(_path.waypoints.size()));
  // With four waypoints, one step on from index 3 wraps to 0 if the path loops and is nothing if
  // it does not. The list must not be empty.
  return _path.loop || wrapped == index ? std::optional(wrapped) : std::nullopt;
}

void PathFollowSteering::AdvanceWaypoint() {
  ++_waypointsCompleted;
  const auto next = IndexAfter(1);
  // When an open path runs out, the index stays on the last waypoint, so it remains valid to read.
  _active = next.has_value();
  if (next) AimAt(*next);
}

void PathFollowSteering::SkipEndOfOrbit() {
  // The last waypoint of an open path has no next one and so no circle. After an orbit it is
  // passed over, so that the aircraft does not leave the curve to fly straight at it.
  if (_active && _lastOrbitRadius && !CurrentBend().HasCircle()) AdvanceWaypoint();
}

PathFollowSteering::Bend PathFollowSteering::CurrentBend() const {
  const auto previous = IndexAfter(-1), next = IndexAfter(1);
  if (!previous) return {};
  Bend bend{.legLength = Distance(_path.waypoints[*previous], CurrentWaypoint())};
  if (!next) return bend;

  const Vec2 back = (_path.waypoints[*previous] - CurrentWaypoint()).XZ();
  const Vec2 on = (_path.waypoints[*next] - CurrentWaypoint()).XZ();
  const float turn = Cross(back, on);
  // Waypoints in line, or on top of each other, have no usable circle, and dividing by this would
  // blow up. The radius then stays infinite.
  if (std::abs(turn) < 0.01f) return bend;
  const Vec2 across = on * back.LengthSquared() - back * on.LengthSquared();
  // The centre is equally far from all three points. With the previous at (-100, -100) and the
  // next at (100, -100) from here, turn is 20000 and across is (4000000, 0), so the centre lies at
  // (0, -100): radius 100, clockwise.
  const Vec2 toCenter = Vec2{across.y, -across.x} / (2 * turn);
  return {bend.legLength, toCenter.Length(), CurrentWaypoint().XZ() + toCenter, Sign(turn)};
}

float PathFollowSteering::AcceptanceRadius(const AircraftCapabilities& capabilities) const {
  const Bend bend = CurrentBend();
  // On a circle the waypoints mark progress and height rather than points to hit, so they are
  // taken well ahead. A looping path keeps this wide radius once it has met an orbit.
  if (bend.IsOrbitable() || (_path.loop && _lastOrbitRadius))
    return Max(ACCEPTANCE_MULTIPLIER * bend.legLength, MIN_ACCEPTANCE);
  const float byTurn = ACCEPTANCE_MULTIPLIER * ACCEPTANCE_TURN_MARGIN * capabilities.minTurnRadius;
  // With a least turn radius of 400 m the turn asks for 780 m. A 1000 m leg cuts that to 600, and
  // a 300 m leg would give 180, which the minimum raises to 200.
  return Max(Min(byTurn, bend.legLength > 0 ? MAX_ACCEPTANCE_FRACTION * bend.legLength : INF), MIN_ACCEPTANCE);
}

AttitudeCommand PathFollowSteering::GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) {
  const auto distanceToGo = [&] { return Distance(aircraft.position.XZ(), CurrentWaypoint().XZ()); };
  const auto noteOrbit = [this] {
    const Bend bend = CurrentBend();
    if (bend.IsOrbitable()) _lastOrbitRadius = bend.radius;
    return bend;
  };

  SkipEndOfOrbit();
  if (!_active) return {};
  // Comes before the acceptance radius and the skip after an advance, since both read the
  // remembered orbit.
  noteOrbit();
  _lastDistXZ = distanceToGo();
  _lastAcceptanceRadius = AcceptanceRadius(capabilities);
  if (_lastDistXZ < _lastAcceptanceRadius) {
    AdvanceWaypoint();
    SkipEndOfOrbit();
    if (!_active) return {};
  }

  // The waypoint may have changed above, so the bend is worked out again. Beyond five radii the
  // inner steering brings the aircraft in.
  const Bend bend = noteOrbit();
  const bool orbits = bend.IsOrbitable() && distanceToGo() < ORBIT_CAPTURE * bend.radius;
  AttitudeCommand command =
      orbits ? Orbit(bend, aircraft, capabilities) : _inner.GetAttitudeCommand(aircraft, capabilities);
  CapSpeed(command, capabilities.currentSpeed);
  return command;
}

float PathFollowSteering::OrbitSpeed(float radius) const {
  // The speed at which a level turn of this radius needs the given bank. With gravity at 9.81, a
  // 1000 m radius allows about 164 m/s in combat and 99 in cruise.
  return Max(std::sqrt(radius * Physics::Gravity().Length() * TanDeg(LimitsOf(orbitMode).forSpeed)), MIN_ORBIT_SPEED);
}

AttitudeCommand PathFollowSteering::Orbit(const Bend& bend, const Pose& aircraft,
                                          const AircraftCapabilities& capabilities) const {
  const float speed = capabilities.currentSpeed;
  const Vec2 outward = aircraft.position.XZ() - bend.center;
  const float tangent = HeadingOf(outward) + bend.sense * 90;
  const float lead = Min(LEAD_GAIN * speed / bend.radius, MAX_LEAD);
  const float radial = Clamp(RADIAL_GAIN * (outward.Length() / bend.radius - 1), -MAX_RADIAL, MAX_RADIAL);

  const float bank = Min(capabilities.BankAngleForRadius(bend.radius), LimitsOf(orbitMode).flown);
  const float offTangent = std::abs(DeltaAngle(HeadingOf(aircraft.rotation.Forward()), tangent));
  const float pitch = PitchInBank(HEIGHT_GAIN * (CurrentWaypoint().y - aircraft.position.y), bank);
  // Positive roll is to the left, hence the minus for a clockwise turn. At 60 degrees off the
  // tangent half the bank is left.
  return {.rollDeg = -bend.sense * bank * InverseLerp(NO_BANK_ERROR, FULL_BANK_ERROR, offTangent),
          .pitchDeg = Clamp(pitch, -MAX_PITCH, MAX_PITCH),
          .headingDeg = tangent + bend.sense * (lead + radial),
          .throttle = speed < 0.9f * OrbitSpeed(bend.radius) ? ORBIT_THROTTLE : 0};
}

void PathFollowSteering::CapSpeed(AttitudeCommand& command, float speed) const {
  // Applies to the inner steering's commands too, from the moment an orbit is noted, so speed
  // comes off before the circle is reached. With a limit of 164 m/s, throttle eases above about
  // 148 and the air brake opens above 164.
  if (!_lastOrbitRadius) return;
  const float limit = Min(OrbitSpeed(*_lastOrbitRadius), _path.desiredSpeed > 0 ? _path.desiredSpeed : INF);
  if (speed <= 0.9f * limit) return;
  command.airBrake = speed > limit;
  command.throttle = command.airBrake ? 0 : EASED_THROTTLE;
}

}  // namespace velkor
