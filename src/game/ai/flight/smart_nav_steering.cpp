/*
 * Steers to a target by planning a path over the ground, giving it a height profile, and chasing a
 * point a little ahead on it. Setting or invalidating a target drops the path; the next command
 * plans anew, then looks at the terrain, moves progress along and steers. Height, progress and
 * terrain checks all refer to the current path, so they are rebuilt or reset together with it.
 * Arrival is remembered until the target is set again or invalidated, and commands are empty from
 * then on.
 */
#include "game/ai/flight/smart_nav_steering.h"

#include <span>

#include "engine/physics/physics.h"
#include "engine/scene/clock.h"

namespace velkor {
namespace {

// Planned turns are wider than the tightest, and more so the farther round the target lies.
constexpr float RADIUS_SAFETY_MIN = 1.5f;
constexpr float RADIUS_SAFETY_MAX = 3;
constexpr float HEADING_ERROR_LOW = 45;  // degrees
constexpr float HEADING_ERROR_HIGH = 135;
constexpr float ACCEL_ESTIMATE = 5;  // m/s²
constexpr float DECEL_ESTIMATE = 10;

constexpr float MAX_ARC_SLOPE = 0.1045285f;  // 6 degrees
constexpr float MAX_STRAIGHT_SLOPE = 0.577f;
constexpr float CAST_RADIUS = 10;  // metres
constexpr float ARC_CAST_STEP = 200;
constexpr float TERRAIN_LOOK_INTERVAL = 0.5f;  // seconds
constexpr float TERRAIN_LOOK_TIME = 6;         // seconds of flight

constexpr float LOOK_AHEAD_TIME = 1.5f;      // seconds
constexpr float ARC_BANK_AGGRESSION = 0.2f;  // it banks as for a circle of this share of the planned one
constexpr float PURSUIT_GAIN = 1.5f;         // degrees of bank for each of heading error
constexpr float ARC_PURSUIT_GAIN = 2;
constexpr float MAX_CORRECTION = 20;  // degrees
constexpr float MAX_ARC_CORRECTION = 30;
constexpr float MAX_CLIMB_PITCH = 25;
constexpr float MAX_ARC_PITCH = 8;

constexpr float EASED_THROTTLE = 0.6f;  // over the last tenth below a speed limit
constexpr float TURN_THROTTLE = 0.65f;
constexpr float CRUISE_THROTTLE = 0.7f;
constexpr float CLIMB_THROTTLE = 0.85f;
constexpr float CLIMB_HEIGHT_ERROR = 20;  // metres

}  // namespace

NavTarget& NavTarget::LookingAt(Vec3 point) {
  const Vec3 direction = (point - position).Normalized();
  headingDeg = HeadingOf(direction);
  leadOutCosPitch = direction.XZ().Length();
  // Climb for each level metre: a direction 0.8 level and 0.6 up gives 0.75. A vertical one has no
  // such ratio and gets 0. The target's position must be set before this is called.
  leadOutAltRate = leadOutCosPitch > 0.001f ? direction.y / leadOutCosPitch : 0;
  return *this;
}

void SmartNavSteering::SetTarget(const NavTarget& target) {
  _target = target;
  _floorAhead = -INF;
  // Makes the next command look at the terrain at once, as the old floor ahead has just been
  // dropped.
  _nextLookTime = 0;
  Invalidate();
}

void SmartNavSteering::Invalidate() {
  // The target is kept, so the next command plans a new path to it from the aircraft's pose at
  // that time.
  _path.reset();
  _hasArrived = false;
}

void SmartNavSteering::OnOriginShift(Vec3 delta) {
  if (_target) _target->position += delta;
  if (_path) _path->Translate(delta.XZ());
  // Stored heights move with the world. Progress, radii and slopes are relative and stay as they
  // are.
  _startAltitude += delta.y;
  _leadOutStartAlt += delta.y;
  _floor.Raise(delta.y);
  _floorAhead += delta.y;
  for (TerrainCast& cast : _terrainCasts) {
    cast.start += delta;
    cast.end += delta;
    if (cast.hitPoint) *cast.hitPoint += delta;
  }
}

AttitudeCommand SmartNavSteering::GetAttitudeCommand(const Pose& aircraft, const AircraftCapabilities& capabilities) {
  if (!_target) return {};
  const Vec2 position = aircraft.position.XZ();
  const float speed = capabilities.currentSpeed;
  const float stride = speed * Time::Delta();
  // Uses the progress of the previous command. At 100 m/s and 0.02 s a stride is 2 m, so the path
  // counts as done 4 m before its end; a fixed small distance could be jumped over in one step.
  if (_path && _path->totalLength - _distanceAlongPath < Max(2 * stride, 1)) _hasArrived = true;
  if (_hasArrived) return {};

  if (!_path || HasStrayed(position)) Plan(aircraft, speed);
  if (!_path) return {};
  LookAhead(aircraft, speed);
  Advance(position, speed);
  // Nearness to the target itself also counts, whatever the progress along the path says.
  _hasArrived = Distance(position, _target->position.XZ()) < 1.5f * stride;
  return _hasArrived ? AttitudeCommand{} : Steer(aircraft, capabilities);
}

bool SmartNavSteering::HasStrayed(Vec2 position) const {
  // Within the last turn radius it never plans again, since a new path from there could mean a
  // wide circle back for a small miss. Earlier, with a 400 m radius planned at 100 m/s, it may be
  // 1000 m off before it does.
  return _path->totalLength - _distanceAlongPath > _pathTurnRadius &&
         Distance(position, _path->SampleAtDistance(_distanceAlongPath).position) >
             Max(2.5f * _pathTurnRadius, 2 * _pathSpeed);
}

void SmartNavSteering::Plan(const Pose& aircraft, float speed) {
  NavTarget& target = *_target;
  const Vec2 way = target.position.XZ() - aircraft.position.XZ();
  const float heading = HeadingOf(aircraft.rotation.Forward());
  const float error = std::abs(DeltaAngle(heading, HeadingOf(way)));
  // A target 90 degrees off the nose lies midway between the two errors and gets 2.25 times the
  // radius at the bank limit.
  const float safety =
      Lerp(RADIUS_SAFETY_MIN, RADIUS_SAFETY_MAX, InverseLerp(HEADING_ERROR_LOW, HEADING_ERROR_HIGH, error));

  _startAltitude = aircraft.position.y;
  _pathSpeed = speed;
  _pathTurnRadius = safety * AircraftCapabilities::RadiusAtBankLimit(speed);
  _distanceAlongPath = 0;

  const DubinsPose start{aircraft.position.XZ(), heading * DEG_TO_RAD};
  const DubinsPose end{target.position.XZ(), target.headingDeg.value_or(HeadingOf(way)) * DEG_TO_RAD};
  const float endRadius = safety * AircraftCapabilities::RadiusAtBankLimit(ArrivalSpeed(way.Length()));
  const float leadOutSpeed = target.useLeadOut ? target.leadOutCosPitch * Max(target.desiredSpeed, speed) : 0;
  // The exchange clears the lead-in as it reads it, so later plans for the same target go without.
  _path = std::exchange(target.useLeadIn, false) || target.useLeadOut
              ? DubinsPath2D::ComputePathWithLeadIn(start, end, _pathTurnRadius, endRadius, speed, leadOutSpeed)
              : DubinsPath2D::ComputePath(start, end, _pathTurnRadius, endRadius);

  // This changes the stored target: planning again from higher up raises it again, and it does not
  // come back down.
  if (!target.allowDescent) target.position.y = Max(target.position.y, _startAltitude);
  if (!_path) return;
  // Heights come first, because the terrain casts follow the planned altitude.
  PlanHeight();
  CheckTerrain();
  _floor = target.clearance > 0 ? TerrainFloor(*_path, _startAltitude, target.clearance, groundLayer) : TerrainFloor();
}

float SmartNavSteering::ArrivalSpeed(float distance) const {
  const float desired = _target->desiredSpeed;
  if (desired <= 0) return _pathSpeed;
  // Holds the wish to what can be reached over the straight distance, by v² = u² ± 2ad. From 100
  // m/s with 300 m to go that is 63 to 114 m/s. The inner Max keeps the root real where the
  // aircraft could slow to nothing.
  return Clamp(desired, std::sqrt(Max(Square(_pathSpeed) - 2 * DECEL_ESTIMATE * distance, 0)),
               std::sqrt(Square(_pathSpeed) + 2 * ACCEL_ESTIMATE * distance));
}

// An even slope if the turns can take it; else the straights do the rest, as far as they can.
void SmartNavSteering::PlanHeight() {
  // The lead-out is left out of these sums, as it climbs at a rate of its own.
  float straights = 0, arcs = 0;
  for (const DubinsSegment& piece : std::span(_path->pieces).first(4))
    (piece.IsStraight() ? straights : arcs) += piece.length;

  // Worked back from the target: one at 1000 m, with a 200 m lead-out climbing 0.1 a metre, must
  // be approached at 980.
  _leadOutStartAlt = _target->position.y - _path->LeadOut().length * _target->leadOutAltRate;
  const float climb = _leadOutStartAlt - _startAltitude;
  const float slope = straights + arcs > 1 ? climb / (straights + arcs) : 0;
  // To climb 300 m over 1000 m of arcs and 1000 m of straights, the even slope is 0.15. Arcs are
  // held to about 0.105 and gain 105 m, so the straights take the other 195 at 0.195.
  _altitudePerArcMeter = Clamp(slope, -MAX_ARC_SLOPE, MAX_ARC_SLOPE);
  _altitudePerStraightMeter =
      straights > 1 ? Clamp((climb - arcs * _altitudePerArcMeter) / straights, -MAX_STRAIGHT_SLOPE, MAX_STRAIGHT_SLOPE)
                    : 0;
}

float SmartNavSteering::PlannedAltitude(float distance) const {
  float altitude = _startAltitude;
  if (!_path) return altitude;
  for (const DubinsSegment& piece : std::span(_path->pieces).first(4)) {
    altitude += Min(distance, piece.length) * (piece.IsStraight() ? _altitudePerStraightMeter : _altitudePerArcMeter);
    if (distance <= piece.length) return altitude;
    distance -= piece.length;
  }
  // Past the fourth piece the lead-out starts from its own height, even if the slope limits kept
  // the earlier pieces from reaching it. Without a lead-out, the last height holds.
  return _path->LeadOut().length > 0 ? _leadOutStartAlt + distance * _target->leadOutAltRate : altitude;
}

void SmartNavSteering::CheckTerrain() {
  _terrainCasts.clear();
  float start = 0;
  for (const DubinsSegment& piece : std::span(_path->pieces).first(4)) {
    // A straight needs one cast, but an arc is followed by chords: 450 m becomes 200, 200 and 50.
    // Pieces of no length are passed over by the loop below.
    const float step = piece.IsStraight() ? piece.length : ARC_CAST_STEP;
    for (float done = 0; done < piece.length; done += step)
      CastAlong(start + done, start + Min(done + step, piece.length));
    start += piece.length;
  }
}

void SmartNavSteering::CastAlong(float from, float to) {
  const auto pointAt = [this](float distance) {
    const Vec2 point = _path->SampleAtDistance(distance).position;
    // The path is flat, so the second coordinate of its points is the world's z.
    return Vec3{point.x, PlannedAltitude(distance), point.y};
  };
  TerrainCast cast{pointAt(from), pointAt(to), {}};
  const Vec3 way = cast.end - cast.start;
  // Too short to give a direction to cast in.
  if (way.Length() < 0.1f) return;
  if (const auto hit = Physics::SphereCast({cast.start, way.Normalized()}, CAST_RADIUS, way.Length(), {groundLayer}))
    cast.hitPoint = hit->point;
  _terrainCasts.push_back(cast);
}

bool SmartNavSteering::HasTerrainCollision() const {
  return std::ranges::any_of(_terrainCasts, [](const TerrainCast& cast) { return cast.hitPoint.has_value(); });
}

void SmartNavSteering::LookAhead(const Pose& aircraft, float speed) {
  // The floor along the path does not cover an aircraft pointing elsewhere, so the straight line
  // ahead is sampled as well, twice a second.
  if (_target->clearance <= 0 || Time::Now() < _nextLookTime) return;
  _nextLookTime = Time::Now() + TERRAIN_LOOK_INTERVAL;
  const DubinsPose pose{aircraft.position.XZ(), HeadingOf(aircraft.rotation.Forward()) * DEG_TO_RAD};
  const auto line = DubinsPath2D::StraightOn(pose, TERRAIN_LOOK_TIME * speed);
  _floorAhead = TerrainFloor(line, aircraft.position.y, _target->clearance, groundLayer).At(0);
}

// Progress never goes back, and does not leap where the path passes near itself.
void SmartNavSteering::Advance(Vec2 position, float speed) {
  const float nearest = _path->ProjectOntoPath(position, _distanceAlongPath - _pathTurnRadius);
  // At 100 m/s with a 400 m radius, a jump of over 800 m is taken for another part of the path.
  // Progress then grows by the distance flown instead.
  const bool leaps = nearest > _distanceAlongPath + Max(3 * speed, 2 * _pathTurnRadius);
  const float progress = leaps ? _distanceAlongPath + speed * Time::Delta() : Max(_distanceAlongPath, nearest);
  _distanceAlongPath = Min(progress, _path->totalLength);
}

AttitudeCommand SmartNavSteering::Steer(const Pose& aircraft, const AircraftCapabilities& capabilities) const {
  const float speed = capabilities.currentSpeed;
  const float lookAhead = Min(_distanceAlongPath + LOOK_AHEAD_TIME * speed, _path->totalLength);
  const DubinsSample ahead = _path->SampleAtDistance(lookAhead);
  const bool straight = _path->SampleAtDistance(_distanceAlongPath).segmentType == DubinsSegmentType::Straight;
  // The bank goes on as soon as the point ahead is on an arc, before the aircraft is there, and
  // stays until both are on a straight.
  const float bank = straight && ahead.segmentType == DubinsSegmentType::Straight
                         ? 0
                         : Min(capabilities.BankAngleForRadius(ARC_BANK_AGGRESSION * _pathTurnRadius),
                               AircraftCapabilities::AI_BANK_LIMIT);

  const float floor = Max(_floor.At(lookAhead), _floorAhead);
  const float heightError = Max(PlannedAltitude(lookAhead), floor) - aircraft.position.y;
  // The climb angle that closes the height error within the look-ahead time: 30 m at 100 m/s needs
  // 20 m/s upward, about 11.5 degrees.
  const float pitch = speed > 1 ? AsinDeg(heightError / LOOK_AHEAD_TIME / speed) : 0;
  const float heading = HeadingOf(ahead.position - aircraft.position.XZ());
  const float error = DeltaAngle(HeadingOf(aircraft.rotation.Forward()), heading);

  AttitudeCommand command{.rollDeg = -Sign(error) * bank, .headingDeg = heading};
  if (straight) {
    command.pitchDeg = Clamp(pitch, -MAX_CLIMB_PITCH, MAX_CLIMB_PITCH);
    command.rollCorrectionDeg = Clamp(PURSUIT_GAIN * error, -MAX_CORRECTION, MAX_CORRECTION);
  } else {
    // Turns get less pitch and more roll correction than straights: 10 degrees of heading error
    // asks for 20 here and 15 there.
    command.pitchDeg = Clamp(PitchInBank(pitch, bank), -MAX_ARC_PITCH, MAX_ARC_PITCH);
    command.rollCorrectionDeg = Clamp(ARC_PURSUIT_GAIN * error, -MAX_ARC_CORRECTION, MAX_ARC_CORRECTION);
  }
  SetPower(command, straight, speed, heightError);
  // Must follow SetPower, whose throttle it overrides. It also lifts the small pitch limit of
  // arcs, but leaves the throttle closed if the aircraft is over its speed limit.
  if (aircraft.position.y < floor) {  // the climb comes before a tidy turn
    command.pitchDeg = Min(PitchInBank(pitch, bank), MAX_CLIMB_PITCH);
    if (!command.airBrake) command.throttle = 1;
  }
  return command;
}

void SmartNavSteering::SetPower(AttitudeCommand& command, bool straight, float speed, float heightError) const {
  // The lower of the target's speed and what the planned turn allows. With 200 and 150 m/s, an arc
  // brakes above 150 and eases from 135. On a straight with no desired speed the limit is
  // infinite, so neither happens.
  const float limit = Min(_target->desiredSpeed > 0 ? _target->desiredSpeed : INF,
                          straight ? INF : AircraftCapabilities::MaxSpeedForRadius(_pathTurnRadius));
  command.airBrake = speed > limit;
  command.throttle = speed > limit                      ? 0
                     : speed > 0.9f * limit             ? EASED_THROTTLE
                     : !straight                        ? TURN_THROTTLE
                     : heightError > CLIMB_HEIGHT_ERROR ? CLIMB_THROTTLE
                                                        : CRUISE_THROTTLE;
}

}  // namespace velkor
