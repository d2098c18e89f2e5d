/*
 * Drops bombs one after another through a grid of release conditions and scores how far each lands
 * from its aim point. StartRun builds the grid and SpawnCurrent releases the bomb at `idx`; Tick
 * then follows it until it lands, vanishes or runs out of time. RecordResult scores it, advances
 * `idx` and calls SpawnCurrent again, which goes to FinishRun once the list is used up. One bomb
 * is followed at a time, through activeObject and activeBomb.
 */
#include "game/devtools/probes/guided_bomb_tester.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/devtools/probes/probe_output.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/explosive.h"

namespace velkor {
namespace {

const RegisterTypes<GuidedBombTester> registered;

constexpr float OFFSET_MATCH = 0.01f;
constexpr int CIRCLE_SEGMENTS = 32;

/// A plus sign for a positive value, a minus sign for a negative one, and none for zero.
std::string Signed(float value, int decimals) {
  // The digits come from the absolute value so that the sign isn't written twice. The sign follows
  // the value before rounding: -0.04 to one decimal reads "-0.0".
  const std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals);
  if (value == 0) return digits;
  return (value > 0 ? "+" : "-") + digits;
}

std::string_view Verdict(bool passed) { return passed ? "PASS" : "FAIL"; }

}  // namespace

void GuidedBombTester::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, gbu38Prefab, gbu39Prefab, aasmPrefab, target, autoRun, scenarioMaxSec, passThresholdMeters,
                forceUnguided, altitudes, speeds, pitchAnglesDeg, rangeOffsetFractions, crossOffsets, drawGizmos,
                logTelemetry, telemetryInterval);
}

// Counts turning points and ignores wiggles smaller than the hysteresis. With a hysteresis of 1,
// the readings 0, 3, 2.5, -1 set the direction upwards at 3, ignore 2.5, and at -1 count one
// reversal with a swing of 3.
void GuidedBombTester::SwingCounter::Add(float value) {
  const float h = swingHysteresisDeg;
  if (!started) {
    extreme = lastTurn = value;
    started = true;
    return;
  }
  // Until a direction is known, `extreme` stays at the first reading, so a slow drift adds up and
  // is noticed in the end.
  if (direction == 0) {
    if (value - extreme >= h || extreme - value >= h) {
      direction = value > extreme ? 1 : -1;
      lastTurn = extreme;
      extreme = value;
    }
    return;
  }
  if ((direction > 0 && value > extreme) || (direction < 0 && value < extreme)) {
    extreme = value;
    return;
  }
  if (std::fabs(extreme - value) >= h) {
    // A swing is measured from turn to turn when it ends, so one still under way at impact is not
    // counted.
    ++reversals;
    maxSwing = Max(maxSwing, std::fabs(extreme - lastTurn));
    lastTurn = extreme;
    extreme = value;
    direction = -direction;
  }
}

std::string GuidedBombTester::Label(std::string_view name, float altitude, float speed, float pitch, float fraction,
                                    float cross) {
  return fmt::format("{} alt={:.0f} v={:.0f} pitch={}deg off={} cross={:.0f}m", name, altitude, speed, Signed(pitch, 0),
                     Signed(fraction, 1), cross);
}

Vec3 GuidedBombTester::Crossing(Vec3 previous, Vec3 current, float height) {
  // Interpolates only when the step went down through the height; otherwise the current point
  // stands. From y = 12 to y = -4 with height 0 the fraction is 0.75. The test also keeps the
  // divisor above zero.
  if (!(previous.y > height && current.y < height)) return current;
  const float fraction = Clamp01((previous.y - height) / (previous.y - current.y));
  return Lerp(previous, current, fraction);
}

Vec3 GuidedBombTester::TargetPosition() const { return target ? target->Position() : Vec3::ZERO; }

void GuidedBombTester::Start() {
  // Built even without autoRun, so that the overlay can show the list before a run.
  BuildScenarios();
  if (autoRun) StartRun();
}

void GuidedBombTester::BuildScenarios() {
  // StartRun builds the list again, so the old one must go or each drop would appear twice.
  scenarios.clear();
  const float g = Physics::Gravity().y;
  const Vec3 p = TargetPosition();
  for (const auto& prefab : {gbu38Prefab, gbu39Prefab, aasmPrefab}) {
    const auto bomb = prefab ? prefab->GetComponent<DropBomb>() : nullptr;
    if (!bomb) continue;
    const float r = bomb->BombingRangeRatio();
    // Each combination becomes one scenario, with the cross offset changing fastest; the total is
    // the product of the five list sizes for each usable bomb.
    for (const float h : altitudes)
      for (const float v : speeds)
        for (const float pitch : pitchAnglesDeg)
          for (const float f : rangeOffsetFractions)
            for (const float c : crossOffsets) {
              Scenario s;
              const float vx = v * CosDeg(pitch), vy = v * SinDeg(pitch);
              // The positive root of h + vy·t + g·t²/2 = 0 with g negative: the fall time without
              // drag. A level release from 2000 m at 9.81 m/s² takes about 20.2 s. Gravity that
              // doesn't point down gives 0.
              const float fall = g < 0 ? (vy + std::sqrt(vy * vy - 2 * g * h)) / -g : 0;
              const float dead = bomb->GuidanceDeadTime();
              // The share of the fall left for steering: a dead time of 4 s in a fall of 20 s
              // leaves 0.8, and one longer than the fall leaves 0.
              const float factor = fall > 0 ? Max(0, 1 - dead / fall) : 1;
              s.prefab = prefab;
              s.expectedRange = r * h * factor;
              s.predictedHoriz = vx * fall;
              // The bomb flies towards +x. At a fraction of 0 a fall without drag or guidance ends
              // level with the target in x; a positive fraction makes it end short by that share
              // of the expected range, and a negative one makes it overshoot.
              s.dropPos = {p.x - s.predictedHoriz - f * s.expectedRange, p.y + h, p.z};
              s.dropVel = {vx, vy, 0};
              // At zero speed there is no direction to face, and the division would fail.
              s.dropRot = v > 0 ? Quat::LookRotation(s.dropVel / v, Vec3::UP) : Quat::IDENTITY;
              // The sideways offset moves the aim point, not the release point.
              s.targetPos = {p.x, p.y, p.z + c};
              s.isWinged = r > 0.5f;
              s.altitude = h;
              s.speed = v;
              s.pitchDeg = pitch;
              s.offsetFrac = f;
              s.bombingRangeRatio = r;
              s.crossOffset = c;
              s.label = Label(prefab->Name(), h, v, pitch, f, c);
              scenarios.push_back(std::move(s));
            }
  }
  Log::Info("{} Built {} scenarios", LOG_PREFIX, scenarios.size());
}

void GuidedBombTester::StartRun() {
  if (!gbu38Prefab && !gbu39Prefab && !aasmPrefab) {
    Log::Error("{} No bomb prefabs wired", LOG_PREFIX);
    return Finish(false);
  }
  // Built again so that the run uses the target's position and the settings as they are now, not
  // as they were at Start.
  BuildScenarios();
  results.clear();
  idx = 0;
  running = true;
  Log::Info("{} === START run, {} scenarios ===", LOG_PREFIX, scenarios.size());
  SpawnCurrent();
}

void GuidedBombTester::SpawnCurrent() {
  if (idx >= scenarios.size()) return FinishRun();
  const Scenario& s = scenarios[idx];
  Log::Info("{} #{} {} | range={:.0f}m predImpact@{:.0f}m drop@{} target@{}", LOG_PREFIX, idx, s.label, s.expectedRange,
            s.predictedHoriz, ProbeOutput::VectorText(s.dropPos), ProbeOutput::VectorText(s.targetPos));
  activeObject = Instantiate(s.prefab, s.dropPos, s.dropRot, &Node());
  activeBomb = activeObject ? activeObject->GetComponent<DropBomb>() : nullptr;
  if (!activeBomb) {
    Log::Error("{} #{} {} has no bomb", LOG_PREFIX, idx, s.label);
    // A failed spawn is recorded as timed out, which makes it a failure, and the run goes on to
    // the next scenario.
    return RecordResult(s.dropPos, true);
  }
  activeObject->SetName(fmt::format("GBT_{}_{}", idx, s.prefab->Name()));
  activeBomb->team = Team::Air;
  activeBomb->currentHp = activeBomb->maxHp;
  if (forceUnguided) activeBomb->guidanceType = BombGuidanceType::Unguided;
  if (const auto forward = activeObject->GetComponent<MoveForward>()) forward->speed = s.speed;
  if (const auto body = activeObject->GetComponent<Rigidbody>()) {
    // The release pose and velocity are given to the body as well, with any spin cleared, so each
    // drop starts from the scenario's exact state.
    body->SetPose(s.dropPos, s.dropRot);
    body->SetVelocity(s.dropVel);
    body->SetAngularVelocity(Vec3::ZERO);
    body->SetInterpolate(true);
  }
  // The aim point is in place before OnDropped is called.
  activeBomb->gpsTargetPosition = s.targetPos;
  activeBomb->OnDropped();
  // Gives the first Tick a previous position, and gives a bomb that vanishes before then a place
  // to be recorded at.
  lastBombPosition = activeObject->Position();
  scenarioStartedAt = Time::Now();
  pitchSwing = {};
  yawSwing = {};
  if (freeCamera) {
    // The first bomb creates the camera's entry and later ones take it over. The order matters,
    // since front() on an empty list is undefined.
    if (freeCamera->targets.empty()) freeCamera->AddTarget(activeObject, s.prefab->Name());
    freeCamera->targets.front() = activeObject;
  }
}

void GuidedBombTester::Update() {
  if (running) Tick();
}

void GuidedBombTester::Tick() {
  // The bomb went away between frames, so the last position seen stands in for its impact.
  if (!activeBomb || !activeObject) {
    activeBomb = {};
    return RecordResult(lastBombPosition);
  }
  const Scenario& s = scenarios[idx];
  const Vec3 previous = lastBombPosition;
  const Vec3 current = activeObject->Position();
  lastBombPosition = current;
  const float flown = Time::Now() - scenarioStartedAt;
  const bool landed = current.y < GROUND_HEIGHT || activeBomb->isExploded;
  if (landed || flown > scenarioMaxSec) {
    // A frame can carry the bomb well past the target's height, so the impact is taken where its
    // path crossed that height.
    Vec3 impact = Crossing(previous, current, s.targetPos.y);
    impact.y = Max(impact.y, 0);
    Destroy(*activeObject);
    // Both references are cleared before RecordResult, because that call spawns the next bomb into
    // these same fields.
    activeBomb = {};
    activeObject = {};
    // A bomb that lands on the very frame its time runs out counts as landed.
    return RecordResult(impact, !landed);
  }

  activeBomb->gpsTargetPosition = s.targetPos;
  const auto motor = activeBomb->rocketMotor;
  // Wobble is counted only in guided flight with the motor off; before the dead time has passed
  // the angles say nothing about steering.
  if ((!motor || !motor->MotorOn()) && flown >= activeBomb->GuidanceDeadTime()) {
    pitchSwing.Add(activeBomb->currentAOA.pitch);
    yawSwing.Add(activeBomb->currentAOA.yaw);
  }
  if (logTelemetry && Time::Now() - lastTelemetryAt >= telemetryInterval) {
    lastTelemetryAt = Time::Now();
    const auto body = activeObject->GetComponent<Rigidbody>();
    const Vec3 velocity = body ? body->Velocity() : Vec3::ZERO;
    const BombSteering& steering = activeBomb->steering;
    Log::Info(
        "{} tlm t={:.2f} pos=({:.0f},{:.0f}) vel=({:.0f},{:.0f}) upY={:.2f} dAOA={:.1f} cAOA={:.1f} dYaw={:.1f} "
        "cYaw={:.1f} impErr={:.1f} estImpX={:.0f}",
        LOG_PREFIX, flown, current.x, current.y, velocity.x, velocity.y, activeObject->Up().y,
        steering.desiredAOA.pitch, activeBomb->currentAOA.pitch, steering.desiredAOA.yaw, activeBomb->currentAOA.yaw,
        steering.impactError, steering.estimatedImpactPosition.x);
  }
}

// Only the horizontal error is held against the threshold; the vertical one is just logged. The
// scenario is copied into the result, so the summary doesn't depend on `idx`.
void GuidedBombTester::RecordResult(Vec3 impact, bool timedOut) {
  if (idx >= scenarios.size()) return;
  Result result{.scenario = scenarios[idx], .impactPos = impact, .timedOut = timedOut};
  const Vec3 aim = result.scenario.targetPos;
  result.horizError = Distance(impact.XZ(), aim.XZ());
  result.vertError = std::fabs(impact.y - aim.y);
  // A bomb still gliding when its time ran out has hit nothing, however close above the target it hangs.
  result.pass = !timedOut && result.horizError <= passThresholdMeters;
  Log::Info("{}   IMPACT @{} horizErr={:.1f}m vertErr={:.1f}m [{}]{} wobble pitch={}x/{:.1f}deg yaw={}x/{:.1f}deg",
            LOG_PREFIX, ProbeOutput::VectorText(impact), result.horizError, result.vertError, Verdict(result.pass),
            timedOut ? " timed out in the air" : "", pitchSwing.reversals, pitchSwing.maxSwing, yawSwing.reversals,
            yawSwing.maxSwing);
  results.push_back(std::move(result));
  // Must advance before SpawnCurrent, or the same scenario would repeat for ever. Spawns that fail
  // in a row nest these two calls; a normal drop returns to Update in between.
  ++idx;
  SpawnCurrent();
}

void GuidedBombTester::FinishRun() {
  running = false;
  const auto passes = std::ranges::count(results, true, &Result::pass);
  Log::Info("{} === DONE: {}/{} PASS ===", LOG_PREFIX, passes, results.size());
  // The names are kept once each, in the order they were first dropped.
  std::vector<std::string> names;
  for (const Result& result : results) {
    const std::string name = result.scenario.prefab ? result.scenario.prefab->Name() : "none";
    if (std::ranges::find(names, name) == names.end()) names.push_back(name);
  }
  std::string text = fmt::format("{} Summary per bomb \u00d7 offset:\n", LOG_PREFIX);
  for (const std::string& name : names) {
    text += fmt::format("  {}:\n", name);
    for (const float offset : rangeOffsetFractions) {
      int count = 0, passed = 0;
      float worst = 0;
      for (const Result& result : results) {
        const std::string own = result.scenario.prefab ? result.scenario.prefab->Name() : "none";
        // The offsets are floats, so they are matched within a tolerance. Altitudes, speeds,
        // pitches and cross offsets are pooled in one line.
        if (own != name || std::fabs(result.scenario.offsetFrac - offset) > OFFSET_MATCH) continue;
        ++count;
        passed += result.pass ? 1 : 0;
        worst = Max(worst, result.horizError);
      }
      text += fmt::format("    off={}: {}/{} PASS, maxErr={:.1f}m\n", Signed(offset, 1), passed, count, worst);
    }
  }
  Log::Info("{}", text);
  // An empty run must not pass, although 0 of 0 would satisfy the comparison.
  Finish(!results.empty() && passes == static_cast<std::ptrdiff_t>(results.size()));
}

// `across` and `along` should be perpendicular unit vectors; they span the plane of the ring. The
// 32 chords cover 11.25 degrees each, and the last ends at 360, which closes the ring.
void GuidedBombTester::DrawRing(Vec3 centre, float radius, Vec3 across, Vec3 along, Color color) {
  for (int i = 0; i < CIRCLE_SEGMENTS; ++i) {
    const float a = 360.0f * i / CIRCLE_SEGMENTS, b = 360.0f * (i + 1) / CIRCLE_SEGMENTS;
    DebugLines::Draw(centre + (across * CosDeg(a) + along * SinDeg(a)) * radius,
                     centre + (across * CosDeg(b) + along * SinDeg(b)) * radius, color);
  }
}

void GuidedBombTester::DrawCircle(Vec3 centre, float radius) {
  DrawRing(centre, radius, Vec3::RIGHT, Vec3::FORWARD, Color::CYAN);
}

// Three rings at right angles suggest the sphere.
void GuidedBombTester::DrawSphere(Vec3 centre, float radius, Color color) {
  DrawRing(centre, radius, Vec3::RIGHT, Vec3::FORWARD, color);
  DrawRing(centre, radius, Vec3::RIGHT, Vec3::UP, color);
  DrawRing(centre, radius, Vec3::UP, Vec3::FORWARD, color);
}

void GuidedBombTester::DrawOverlay() {
  if (drawGizmos) {
    const Vec3 aim = TargetPosition();
    DrawSphere(aim, 5, Color::RED);
    DebugLines::Draw(aim, aim + Vec3::UP * 50, Color::RED);
    if (running && idx < scenarios.size()) {
      const Scenario& s = scenarios[idx];
      DrawSphere(s.dropPos, 8, Color::YELLOW);
      if (s.speed > 0) DebugLines::Draw(s.dropPos, s.dropPos + s.dropVel / s.speed * 50, Color::YELLOW);
      // Shows the reach expected from this height, centred on the aim point with its sideways
      // offset.
      DrawCircle(s.targetPos, s.expectedRange);
    }
    if (activeObject)
      DebugLines::Draw(activeObject->Position(), activeObject->Position() + activeObject->Forward() * 20, Color::GREEN);
  }
  DevOverlay::Window("Guided bomb tester", {10, 64, 0, 0}, [&] {
    const auto passes = std::ranges::count(results, true, &Result::pass);
    // After the last drop `idx` equals the list size, so Min keeps the counter from reading one
    // too many.
    DevOverlay::Label(fmt::format("Drop {}/{}: {}\n{}/{} PASS", Min(idx + 1, scenarios.size()), scenarios.size(),
                                  idx < scenarios.size() ? scenarios[idx].label : "done", passes, results.size()));
  });
}

}  // namespace velkor
