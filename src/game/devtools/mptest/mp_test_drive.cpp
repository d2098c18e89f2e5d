// The driver's physics drive, which moves the local unit without touch input so that the other peer has a moving ghost
// to watch, and the movement check built on it.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/enum_names.h"
#include "engine/base/files.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/graphics.h"
#include "engine/scene/clock.h"
#include "engine/scene/scene_object.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/ai/ground/ground_unit_driving_ai.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/unit.h"
#include "game/devtools/mptest/mp_test_driver.h"
#include "game/devtools/mptest/mp_test_support.h"
#include "game/multiplayer/match/mp_avatar.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/airplane.h"
#include "game/units/ground/geared_vehicle_physics.h"

namespace velkor {

using namespace mptest;

namespace {

// Long enough for both legs of the pattern, which turns after 11 seconds. The screenshot at 12
// falls just after that turn.
constexpr float MOVE_SECONDS = 22;
constexpr float SHOT_AT_SECONDS = 12;
constexpr float GHOST_TRACKED_METRES = 50;
// Multiplying by this turns radians into degrees, and dividing by it turns them back, as
// PatternTarget does.
constexpr float DEGREES = 180 / std::numbers::pi_v<float>;

// The heading is 0 along +z and 90 along +x, within -180 to 180. Height plays no part, so a climb
// does not change it.
float DriveHeading(Vec3 direction) { return std::atan2(direction.x, direction.z) * DEGREES; }

}  // namespace

// ---- start and stop ----

void MpTestDriver::StartPhysicsDrive(Ref<IUnit> unit) {
  // The handles of an earlier drive are cleared first, because the one that is set afterwards
  // tells the step how to steer: autopilot, arcade stick or ground vehicle. An aircraft with none
  // of them set is flown by the plain stick.
  apUnit = unit;
  apTarget = nullptr;
  apCtrl = {};
  apVehicle = {};
  apArcade = {};
  if (!unit) return;
  // A kinematic body is not moved by forces, so the drive would have no effect on it.
  if (unit->rigidbody) unit->rigidbody->SetKinematic(false);
  const Ref<AircraftKel> aircraft = unit.As<AircraftKel>();
  if (!aircraft) {
    for (const Ref<GearedVehiclePhysics>& vehicle : FindComponents<GearedVehiclePhysics>()) {
      // The search covers the whole scene, and a shared root node shows which vehicle belongs to
      // this unit, wherever in its hierarchy the component sits.
      if (vehicle && vehicle->Node().Root() == unit->Node().Root()) {
        apVehicle = vehicle;
        break;
      }
    }
    if (!apVehicle) {
      Fail("no GearedVehiclePhysics under " + unit->Node().Name());
      return;
    }
    // The driving AI would write the same inputs as this drive. LateUpdate switches it off again
    // should it be enabled later.
    if (const Ref<GroundUnitDrivingAI> ai = unit->Node().GetComponentInChildren<GroundUnitDrivingAI>()) {
      ai->SetEnabled(false);
    }
    if (unit->rigidbody) unit->rigidbody->WakeUp();
  } else if (aircraft->FliesArcade() && aircraft->airplane && aircraft->airplane->IsEnabled()) {
    apArcade = aircraft->airplane;
    // The setting is saved before it is overwritten, and StopPhysicsDrive puts it back.
    apSavedCursorSteering = apArcade->cursorSteering;
    apArcade->cursorSteering = false;
  } else if (!aircraft->FliesRealistic()) {
    // A model that takes no stick is flown by its autopilot, towards the drive's point.
    apCtrl = unit->Node().GetComponentInChildren<FlightAIController>(Search::IncludeInactive);
    if (!apCtrl) {
      Fail("no FlightAIController on " + unit->Node().Name());
      return;
    }
    // The search includes inactive nodes, so the controller may be found switched off and has to
    // be enabled before it can fly.
    apCtrl->SetEnabled(true);
    apCtrl->urgent = true;
    apCtrl->SetChasePointMode();
  }
  // The start pose is the reference for all that follows: the pattern's legs are laid off from
  // this heading and altitude, and the loiter goes round this position.
  apBaseHeading = DriveHeading(unit->Forward());
  apBaseAlt = unit->Position().y;
  apBasePos = unit->Position();
  apStartTime = Time::Now();
  // This must be set before the routine starts, as its loop runs only while the drive is active.
  // The failed starts above return before this line and leave no routine behind.
  apActive = true;
  apPattern = true;
  _driveTask = StartTask(PhysicsDriveRoutine());
}

void MpTestDriver::StopPhysicsDrive() {
  if (!apActive) return;
  apActive = false;
  apTarget = nullptr;
  // The step is cancelled before the controls are released below; a later step would write its own
  // inputs over the neutral ones.
  _driveTask.Cancel();
  if (const Ref<AircraftKel> aircraft = apUnit.As<AircraftKel>()) aircraft->SetPitchRoll({});
  if (apArcade) {
    apArcade->cursorSteering = apSavedCursorSteering;
    apArcade = {};
  }
  if (apCtrl) {
    // The autopilot is left disabled, and its override and chase mode are reset first, so that it
    // does not go on flying towards the last point.
    apCtrl->playerOverride = false;
    apCtrl->SetChasePointMode();
    apCtrl->SetEnabled(false);
  }
  if (apVehicle) {
    // The vehicle is left with the brake on and the wheels straight, so it comes to a stop instead
    // of rolling on.
    apVehicle->throttleInput = 0;
    apVehicle->brakeInput = 1;
    apVehicle->steerInput = 0;
    apVehicle->handbrakeInput = 0;
  }
}

// The restart makes the present position the new centre. The pattern is switched off last because
// StartPhysicsDrive switches it on.
void MpTestDriver::Loiter(Ref<IUnit> unit) {
  StopPhysicsDrive();
  StartPhysicsDrive(unit);
  apPattern = false;
}

// The plain stick has no handle of its own, so it is recognised last, by an active drive on an
// aircraft with no other handle set.
std::string_view MpTestDriver::DriveModeName() const {
  if (apArcade) return "aircraft-arcade-stick";
  if (apCtrl) return "aircraft-autopilot";
  if (apVehicle) return "ground-geared";
  if (apActive && apUnit.As<AircraftKel>()) return "aircraft-stick";
  return "none";
}

void MpTestDriver::OnEnable() {
  _originShift = FloatingOrigin::Shifted().Connect([this](Vec3 delta) { OnOriginShifted(delta); });
}

// Replacing the connection with an empty one ends the subscription, so no shift reaches the driver
// while it is disabled.
void MpTestDriver::OnDisable() { _originShift = {}; }

/// The start pose stays at its place in the world when the world moves under it.
void MpTestDriver::OnOriginShifted(Vec3 delta) {
  // Altitude is kept apart from the position and has to be moved too. After a shift of -500 in y,
  // a base altitude of 900 becomes 400 and still means the same height in the world.
  apBaseAlt += delta.y;
  apBasePos += delta;
}

/// After the frame's own updates, so that a player's input handler, or a driving AI, never has the last word.
void MpTestDriver::LateUpdate() {
  if (!apActive || !apVehicle) return;
  // The inputs written by the last physics step are repeated here, which is why that step keeps
  // copies of them.
  apVehicle->handbrakeInput = 0;
  apVehicle->throttleInput = apLastThrottle;
  apVehicle->brakeInput = apLastBrake;
  apVehicle->steerInput = apLastSteer;
  apVehicle->playerDriving = true;
  if (apUnit) {
    const Ref<GroundUnitDrivingAI> ai = apUnit->Node().GetComponentInChildren<GroundUnitDrivingAI>();
    if (ai && ai->IsEnabled()) ai->SetEnabled(false);
  }
}

// ---- the step ----

float MpTestDriver::GroundSteer(float bearingDegrees, float headingDegrees) {
  // The remainder lies between -360 and 360, and the two corrections bring it to the shorter way
  // round, above -180 and up to 180. A bearing of -170 with a heading of 170 gives -340, then 20,
  // so the steering is 0.5 and not a turn the long way. Errors of 40 degrees or more give full
  // lock.
  float error = std::fmod(bearingDegrees - headingDegrees, 360.0f);
  if (error <= -180) error += 360;
  if (error > 180) error -= 360;
  return std::clamp(error / 40, -1.0f, 1.0f);
}

Vec3 MpTestDriver::PatternTarget(Vec3 from, float baseHeadingDegrees, float baseAlt, float secondsDriven) {
  // The second leg begins after 11 seconds, 100 degrees off the first. The point is laid off from
  // the present position, so it stays 2000 ahead and is never reached. From a base heading of 0
  // the offset is 2000 in z at first, then about 1970 in x and -347 in z.
  const float heading = (baseHeadingDegrees + (secondsDriven > 11 ? 100.0f : 0.0f)) / DEGREES;
  return {from.x + std::sin(heading) * 2000, baseAlt + 150, from.z + std::cos(heading) * 2000};
}

Task<> MpTestDriver::PhysicsDriveRoutine() {
  while (apActive && apUnit && apUnit->IsAlive()) {
    const Vec3 p = apUnit->Position();
    Vec3 t;
    // The distance stays at -1 unless apTarget gives the point, so the rules for being near a
    // target below do not apply to the pattern or the loiter.
    float d = -1;
    // An explicit target comes before the pattern, and the pattern before holding or loitering.
    // Setting or clearing apTarget takes effect at the next step, without a restart.
    if (apTarget) {
      t = apTarget();
      d = Distance(p, t);
    } else if (apPattern) {
      t = PatternTarget(p, apBaseHeading, apBaseAlt, Time::Now() - apStartTime);
    } else if (apVehicle) {
      // Holding: the brake on, the wheels straight.
      apLastThrottle = 0;
      // The copies are reset together with the inputs, because LateUpdate writes the copies back.
      // Left as they were, they would bring back the throttle of the last driven step.
      apLastSteer = 0;
      apLastBrake = 1;
      apVehicle->throttleInput = 0;
      apVehicle->brakeInput = 1;
      apVehicle->steerInput = 0;
      apVehicle->handbrakeInput = 0;
      // The wait is needed before the jump back; without it the loop would turn without ever
      // giving up control.
      co_await PhysicsStep();
      continue;
    } else {
      // Round the start, not at it: aimed at the start an aircraft pulls up into a loop each time it passes over it.
      t = mptest::LoiterPoint(apBasePos, p, apUnit->Forward(), apBaseAlt + 150);
    }
    const Ref<AircraftKel> aircraft = apUnit.As<AircraftKel>();
    if (apCtrl && aircraft) {
      apCtrl->controllerTarget = t;
      // Within 700 of an explicit target the throttle drops to apChaseMinThrottle; anywhere else
      // it is full.
      aircraft->SetThrottle(d >= 0 && d < 700 ? apChaseMinThrottle : 1);
    } else if (aircraft) {
      // In the unit's own axes the angles below are the errors seen from the nose: x to the side,
      // y up, z forward. A point practically at the unit becomes zero, which centres the stick
      // instead of following noise.
      Vec3 local = apUnit->Node().InverseTransformDirection(t - p);
      if (local.Length() < 0.00001f) local = {};
      // The pilot's stick within its whole range, ±1: each flight model scales it to its own controls.
      const float yaw = std::clamp(std::atan2(local.x, local.z) * 6, -1.0f, 1.0f);
      // The gain of 6 gives full deflection from about 9.5 degrees of error. A target above gives
      // a negative pitch: 0.1 radians up is -0.6. With invertY set the arcade model is sent 0.6
      // instead.
      const float pitch = std::clamp(std::atan2(local.y, std::hypot(local.x, local.z)) * -6, -1.0f, 1.0f);
      const bool invertY = apArcade && apArcade->invertY;
      aircraft->SetPitchRoll({yaw, invertY ? -pitch : pitch});
      aircraft->SetThrottle(1);
    } else if (apVehicle) {
      apLastSteer = GroundSteer(DriveHeading(t - p), DriveHeading(apUnit->Forward()));
      // Within 25 of an explicit target the throttle closes but the brake stays off, so the
      // vehicle rolls the rest of the way.
      apLastThrottle = d >= 0 && d < 25 ? 0 : 1;
      apLastBrake = 0;
      apVehicle->steerInput = apLastSteer;
      apVehicle->throttleInput = apLastThrottle;
      apVehicle->brakeInput = 0;
      apVehicle->handbrakeInput = 0;
      // A body that has gone to sleep is not simulated, so it is woken for the inputs to take
      // hold.
      if (apUnit->rigidbody && apUnit->rigidbody->IsSleeping()) apUnit->rigidbody->WakeUp();
    }
    co_await PhysicsStep();
  }
}

// ---- the movement check ----

MpTestDriver::MoveVerdict MpTestDriver::JudgeMovement(bool aircraft, bool drivenGround, float myMax, float ghostMax) {
  // The verdict is worked out from its arguments alone, and the caller does the logging and
  // failing. An aircraft must cover at least 80 and any other unit 30; reaching the figure exactly
  // is enough.
  const float least = aircraft ? 80 : 30;
  MoveVerdict verdict;
  verdict.selfLine = fmt::format("MOVE_SELF myMaxDisplacement={:.0f} (physics drive, min {})", myMax, least);
  // An aircraft that covered 60 gets selfFailure and no end line. A driven ground vehicle that
  // covered 10 gets groundFailure and still has its ghost judged below.
  if (myMax < least) {
    if (!drivenGround) {
      verdict.selfFailure = "physics drive did not move the unit";
      return verdict;
    }
    // The check's verdict rests on the unit moving: a ground drive that did not move fails the run, and still lets
    // the ghost's verdict be written.
    verdict.groundFailure = "ground drive did not move the unit";
  }
  // The limit itself does not count as tracked: a ghost that moved exactly 50 is reported as
  // static.
  const bool tracked = ghostMax > GHOST_TRACKED_METRES;
  verdict.endLine = fmt::format("MOVE_END ghostMaxDisplacement={:.0f} => {}", ghostMax,
                                tracked ? "GHOST TRACKED — movement sync OK" : "GHOST STATIC — movement sync BROKEN");
  if (!tracked) verdict.syncFailure = "movement sync BROKEN: the other player's ghost did not move";
  return verdict;
}

// Both myUnit and otherGhost must be set on entry, since they are read before the loop first tests
// them.
Task<> MpTestDriver::MovementVerifyPhase() {
  StartPhysicsDrive(myUnit);
  if (failed) co_return;
  // Displacements are measured in absolute coordinates, so that a shift of the floating origin is
  // not taken for movement.
  const Vec3 spawn = FloatingOrigin::ToAbsolute(myUnit->Position());
  const Vec3 ghostStart = FloatingOrigin::ToAbsolute(otherGhost->Position());
  float ghostMax = 0;
  float myMax = 0;
  Log(fmt::format("MOVE_START myUnit={} drive={} spawn={} ghostStart={}", myUnit->Node().Name(), DriveModeName(),
                  Whole(spawn), Whole(ghostStart)));
  const float t0 = Time::Now();
  float nextLog = 0;
  bool shotTaken = false;
  while (Time::Now() - t0 < MOVE_SECONDS && myUnit && myUnit->IsAlive() && otherGhost) {
    const float t = Time::Now() - t0;
    if (!shotTaken && t >= SHOT_AT_SECONDS) {
      shotTaken = true;
      co_await CaptureBothUnitsShot();
      // The screenshot waits for the end of the frame, and either unit may be gone by then.
      if (!myUnit || !otherGhost) break;
    }
    const Vec3 ghostAt = FloatingOrigin::ToAbsolute(otherGhost->Position());
    const Vec3 myAt = FloatingOrigin::ToAbsolute(myUnit->Position());
    const float ghostDisp = Distance(ghostAt, ghostStart);
    // The largest displacement is kept, not the last, so a unit that circles back to its start
    // still counts as having moved.
    ghostMax = std::max(ghostMax, ghostDisp);
    myMax = std::max(myMax, Distance(myAt, spawn));
    if (t >= nextLog) {
      // Adding to the old mark, not to the present time, keeps the lines at 0, 2, 4 seconds and so
      // on, without a drift from frame times.
      nextLog += 2;
      std::string localRoot = "none";
      std::string proxyRoot = "none";
      for (const auto& avatar : MpAvatar::All) {
        if (!avatar || !avatar->Transform()) continue;
        (avatar->hasStateAuthority ? localRoot : proxyRoot) =
            Whole(FloatingOrigin::ToAbsolute(avatar->Transform()->Position()));
      }
      Log(
          fmt::format("MOVE t={:.0f} myPos={} speed={:.0f} hdg={:.0f} ctrl={} localAvatarRoot={} proxyAvatarRoot={} "
                      "ghostDisp={:.0f}",
                      t, Whole(myAt), myUnit->rigidbody ? myUnit->rigidbody->Velocity().Length() : 0.0f,
                      DriveHeading(myUnit->Forward()), apCtrl ? EnumName(apCtrl->state) : "arcade", localRoot,
                      proxyRoot, ghostDisp));
    }
    co_await Frames(1);
  }
  const bool aircraft = myUnit && myUnit.As<AircraftKel>();
  // Requires both a body and a vehicle, which LogGroundDriveDiagnostics dereferences without a
  // check of its own.
  const bool drivenGround = myUnit && myUnit->rigidbody && apVehicle;
  const MoveVerdict verdict = JudgeMovement(aircraft, drivenGround, myMax, ghostMax);
  Log(verdict.selfLine);
  if (verdict.selfFailure) {
    Fail(*verdict.selfFailure);
    co_return;
  }
  // This failure does not end the phase: the diagnostics are written and the run is marked failed,
  // then the ghost's verdict follows.
  if (verdict.groundFailure) {
    LogGroundDriveDiagnostics();
    Log("GROUND_DRIVE_BROKEN (known issue) - continuing without self-movement");
    Fail(*verdict.groundFailure);
  }
  Log(verdict.endLine);
  if (verdict.syncFailure) Fail(*verdict.syncFailure);
  apPattern = false;  // from here the drive holds about where it started
}

/// Why a driven ground vehicle stood still: its inputs and body, what its first wheel's probe hits, and what is near.
void MpTestDriver::LogGroundDriveDiagnostics() {
  GearedVehiclePhysics& vehicle = *apVehicle;
  const Ref<Rigidbody> body = myUnit->rigidbody;
  int grounded = 0;
  // Logged below as grounded wheels over all wheels, so 0/4 means that no wheel found the ground.
  for (const WheelSetup& wheel : vehicle.wheels) grounded += wheel.grounded ? 1 : 0;
  Log(
      fmt::format("DRIVE_DIAG gvEnabled={} active={} fwdSpeed={:.1f} rpm={:.0f} throttleIn={:.2f} handbrake={:.2f} "
                  "playerDriving={} kinematic={} sleeping={} wheels={}/{} castBatch={} maxSpeed={:.1f}",
                  TrueFalse(vehicle.IsEnabled()), TrueFalse(vehicle.Node().IsActive()), vehicle.ForwardSpeed(),
                  vehicle.EngineRPM(), vehicle.throttleInput, vehicle.handbrakeInput, TrueFalse(vehicle.playerDriving),
                  TrueFalse(body && body->IsKinematic()), TrueFalse(body && body->IsSleeping()), grounded,
                  vehicle.wheels.size(), vehicle.CastBatchStart(), vehicle.MaxSpeed()));
  const Vec3 at = vehicle.Node().Position();
  if (!vehicle.wheels.empty()) {
    const WheelSetup& wheel = vehicle.wheels.front();
    // The ray starts at the wheel's base position, turned from the vehicle's space into the
    // world's, and goes along the vehicle's own down, which on a slope is not the world's.
    const Vec3 origin = vehicle.Node().TransformPoint(wheel.anchorBaseRootPos);
    const Vec3 down = -vehicle.Node().Up();
    const std::optional<RayHit> direct = Physics::Raycast({origin, down}, 5);
    const RayQuery query{.ray = {origin, down}, .maxDistance = 5};
    RayHit batched;
    // The same ray is cast a second time through the batch call, so the log shows whether the two
    // ways of casting agree.
    Physics::RaycastBatch(std::span(&query, 1), std::span(&batched, 1));
    Log(
        fmt::format("CAST_PROBE origin={} baseLocal={} anchorWorld={} directHit={} directDist={:.2f} batchHit={} "
                    "vehiclePos={}",
                    Vec(origin, 1), Vec(wheel.anchorBaseRootPos, 2),
                    wheel.anchor ? Vec(wheel.anchor->Position(), 2) : "null", TrueFalse(direct.has_value()),
                    direct ? direct->distance : 0.0f, TrueFalse(static_cast<bool>(batched.collider)), Vec(at, 1)));
    // Starts 60 above the wheel and goes straight down in the world for 200, so it can find a
    // surface even when the wheel has sunk beneath it.
    const std::optional<RayHit> above = Physics::Raycast({origin + Vec3(0, 60, 0), Vec3(0, -1, 0)}, 200);
    std::string near;
    std::array<Ref<Collider>, 32> buffer;
    int listed = 0;
    for (const Ref<Collider>& collider : Physics::OverlapSphere(at, 3, buffer)) {
      // The vehicle's own colliders are left out, and the list stops at six names to keep the line
      // readable.
      if (!collider || collider->Node().Root() == vehicle.Node().Root() || listed == 6) continue;
      near += fmt::format("{}{}(L{},root={})", listed++ ? ", " : "", collider->Node().Name(), collider->Node().Layer(),
                          collider->Node().Root()->Name());
    }
    Log(fmt::format("CAST_PROBE2 surfaceFromAbove={} nearbyColliders=[{}]",
                    above && above->collider ? fmt::format("{}@y={:.1f} layer={}", above->collider->Node().Name(),
                                                           above->point.y, above->collider->Node().Layer())
                                             : "none",
                    near));
  }
  std::string units;
  for (const Ref<IUnit>& unit : FindComponents<IUnit>()) {
    // Dead units stay in the list with their state, as a wreck can block the way too.
    if (!unit || unit == myUnit || Distance(unit->Position(), at) > 20) continue;
    units += fmt::format("{}@{} root={} alive={} | ", unit->Node().Name(), Whole(unit->Position()),
                         unit->Node().Root()->Name(), TrueFalse(unit->IsAlive()));
  }
  Log("CAST_PROBE3 nearUnits: " + units);
}

Task<> MpTestDriver::CaptureBothUnitsShot() {
  // The capture waits for the end of the frame so that the picture holds a finished one. A file
  // that cannot be written is noted in the log and does not fail the run.
  co_await EndOfFrame();
  const bool written = Files::Write(ShotPath(), Graphics::Capture().EncodePng());
  Log(fmt::format("SCREENSHOT {}{} myPos={} ghostPos={}", ShotPath().string(), written ? "" : " (not written)",
                  myUnit ? Whole(FloatingOrigin::ToAbsolute(myUnit->Position())) : "none",
                  otherGhost ? Whole(FloatingOrigin::ToAbsolute(otherGhost->Position())) : "none"));
}

}  // namespace velkor
