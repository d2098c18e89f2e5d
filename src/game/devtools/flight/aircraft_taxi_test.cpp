/*
 * Puts jets side by side on a flat slab, lets them settle on their gear and then measures them,
 * either at rest or in a full-throttle ground run. FixedUpdate drives it: Settle until the
 * settling time is up, then BeginRun, then SampleRun for each unfinished jet until all are done or
 * the run times out. SampleRun hands a jet to the ground or the air sampler, and either can close
 * it through FinishPlane. BeginRun takes the baseline for drift and pitch, so it must follow the
 * settling.
 */
#include "game/devtools/flight/aircraft_taxi_test.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/devtools/flight/museum_free_camera.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/landing_gear.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftTaxiTest, TaxiGroundContactTracker> registered;

constexpr float SPACING_X = 400;        // metres
constexpr float LIFTOFF_HEIGHT = 2.5f;  // metres
constexpr Vec3 GROUND_SIZE{20000, 10, 10000};
// The slab is 10000 long, so this centre makes it reach from 1000 behind the jets to 9000 ahead of
// them.
constexpr float GROUND_AHEAD = 4000;  // metres to its centre
constexpr float RUNWAY_WIDTH = 45;    // metres
constexpr Color ASPHALT{0.25f, 0.25f, 0.27f};
constexpr int UNMEASURED_LAYER = 9;

constexpr float SETTLE_TIME = 4;  // seconds
constexpr float RUN_TIMEOUT = 45;
constexpr float STEER_TIME = 4, STEER_RECOVERY_TIME = 3;

constexpr float STEER_SPEED = 30;  // m/s
constexpr float ROTATE_SPEED = 60;
// In ascending order, as SampleOnGround waits for one at a time and FinishPlane pairs the stored
// drifts with them by index.
constexpr float SPEED_MILESTONES[] = {20, 40, 60, 80};
constexpr float PITCH_UP_INPUT = -0.5f;
constexpr float UNBREAKABLE_HP = 99999;

// Callers take absolute rolls and compare signed pitch differences with limits, so they need
// angles wrapped around zero, not running on towards 360.
Vec3 AnglesOf(const SceneObject& object) {
  const Vec3 angles = object.Rotation().EulerAngles();
  return {WrapAngle(angles.x), WrapAngle(angles.y), WrapAngle(angles.z)};
}

std::string DescribeGear(const MuseumAircraft& plane) {
  const Vec3 center = plane.rb->WorldCenterOfMass() - plane.rb->BodyPosition();
  std::string text =
      fmt::format("CoM(local x={:.2f} y={:.2f} z={:.2f}) mass={:.0f}", center.x, center.y, center.z, plane.rb->Mass());
  for (int index = 0; const auto leg : plane.aircraft->gearLegs) {
    const Vec3 point = leg->ContactPoint(*plane.go);
    text += fmt::format(" | gear{} x={:.2f} y={:.2f} z={:.2f}", index++, point.x, point.y, point.z);
  }
  return text;
}

/// The part that reaches farthest down.
struct Lowest {
  float y = INF;
  std::string name = "none";

  void Consider(const auto& part) {
    if (const float bottom = part.WorldBounds().min.y; bottom < y) *this = {bottom, part.Name()};
  }
};

void LogRestGap(const MuseumAircraft& plane) {
  Lowest solid, visual, gear;
  for (const auto collider : plane.go->GetComponentsInChildren<Collider>()) {
    // Disabled colliders and triggers carry no weight, so they would give a false lowest point.
    if (collider->IsEnabled() && !collider->IsTrigger()) solid.Consider(*collider);
  }
  for (const auto mesh : plane.go->GetComponentsInChildren<MeshRenderer>()) {
    const auto carries = [&](Ref<SceneObject> thing) { return mesh->Node().IsUnder(*thing); };
    if (mesh->Node().Layer() != UNMEASURED_LAYER) visual.Consider(*mesh);
    if (std::ranges::any_of(plane.kel->landingGearThings, carries)) gear.Consider(*mesh);
  }
  std::string gaps;
  for (const auto leg : plane.aircraft->gearLegs)
    gaps += fmt::format(" | {} gap={:.3f}", leg->Name(), leg->Position().y);
  const float height = plane.go->Position().y;
  Log::Info(
      "[TAXI] {} RESTGAP: bodyY={:.3f}{} | colliderLow={:.3f}({}) visualLow={:.3f}({}) | gearVisLow={:.3f}({}) "
      "rootToGearVis={:.3f}",
      plane.go->Name(), height, gaps, solid.y, solid.name, visual.y, visual.name, gear.y, gear.name, height - gear.y);
}

}  // namespace

void TaxiGroundContactTracker::OnContactStay(const Collision& collision) {
  auto entry = std::ranges::find_if(_counts, [&](const auto& known) { return known.first == collision.collider; });
  if (entry == _counts.end()) entry = _counts.emplace(entry, collision.collider, 0);
  // Adds the contact points of every callback, so the count grows with the time spent touching as
  // well as with the number of points: 4 points over 50 callbacks make 200.
  entry->second += collision.contacts.size();
}

std::string TaxiGroundContactTracker::Report(const SceneObject& aircraft) const {
  std::string text;
  for (const auto& [collider, count] : _counts) {
    // One tracker serves all the jets, so the report keeps the colliders under this aircraft and
    // skips any that no longer exist.
    if (!collider || !collider->Node().IsUnder(aircraft)) continue;
    text += fmt::format("{}({},mat=none)x{}; ", collider->Name(), collider->Type().name, count);
  }
  return text.empty() ? "none" : text;
}

void AircraftTaxiTest::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, mode, deployGearOnSpawn, zeroBankFactor);
}

void AircraftTaxiTest::Start() {
  const auto chosen = ChosenOr({});
  float x = 0;
  for (const auto prefab : CatalogueJets()) {
    // exchange hands out the current x and moves it on, so after the loop x lies one spacing past
    // the last jet. Three jets stand at 0, 400 and 800, x ends at 1200 and the row is 800 long.
    if (!chosen || prefab == chosen) SpawnAircraft(prefab, std::exchange(x, x + SPACING_X));
  }
  CreateGround(x - SPACING_X);
  _phaseStart = Time::Now();
  Log::Info("[TAXI] Spawned {} aircraft. Settling {}s...", planes.size(), SETTLE_TIME);
}

void AircraftTaxiTest::CreateGround(float rowLength) {
  const auto ground = SceneObject::Create("TaxiGround", &Node());
  ground->SetPosition({rowLength / 2, 0, GROUND_AHEAD});
  ground->SetLayer(GROUND_LAYER);
  ground->SetTag("Ground");
  // Shifted down by half its height so that the top face is at y 0, which LogRestGap relies on.
  ground->AddComponent<BoxCollider>()->SetShape(Vec3::DOWN * (GROUND_SIZE.y / 2), GROUND_SIZE);
  _tracker = ground->AddComponent<TaxiGroundContactTracker>();
  for (const TaxiAircraft& taxi : planes) {
    const auto runway = CreatePrimitive(Primitive::Plane, &Node());
    runway->SetPosition({taxi.plane.go->Position().x, 0, GROUND_AHEAD});
    runway->SetLocalScale({RUNWAY_WIDTH, 1, GROUND_SIZE.z});
    runway->GetComponent<MeshRenderer>()->properties.SetColor("_BaseColor", ASPHALT);
  }
}

void AircraftTaxiTest::SpawnAircraft(Ref<SceneObject> prefab, float x) {
  const float height = Max(1, prefab->GetComponent<Aircraft>()->ComputeGroundHeight());
  const auto plane = MuseumAircraft::Spawn(prefab, Node(), {.pose = {{x, height, 0}}, .trail = {.seconds = 0}});
  plane.aircraft->isGrounded = true;  // or it would start at flying speed
  if (deployGearOnSpawn) plane.aircraft->DeployGearImmediate();
  if (zeroBankFactor) plane.aircraft->gearSideBankFactor = 0;
  planes.push_back({plane});
  if (freeCamera) freeCamera->AddTarget(plane.go, prefab->Name());
}

float AircraftTaxiTest::PhaseTime() const { return Time::Now() - _phaseStart; }

void AircraftTaxiTest::FixedUpdate() {
  if (IsDone()) return;
  if (!_running) return Settle();
  if (std::ranges::all_of(planes, &TaxiAircraft::done) || PhaseTime() >= RUN_TIMEOUT) return EndRun();
  for (TaxiAircraft& taxi : planes) {
    if (!taxi.done) SampleRun(taxi);
  }
}

void AircraftTaxiTest::Settle() {
  std::string heights;
  for (const TaxiAircraft& taxi : planes) {
    const MuseumAircraft& plane = taxi.plane;
    plane.kel->SetThrottle(0);
    plane.kel->currentHp = UNBREAKABLE_HP;
    // For the first second only the vertical speed is kept, so the jet drops onto its gear without
    // drifting off its spot.
    if (PhaseTime() < 1) plane.rb->SetVelocity(Vec3::UP * plane.rb->Velocity().y);
    heights += fmt::format(" | {}={:.3f}", plane.go->Name(), plane.go->Position().y);
  }
  if (mode == Mode::Rest && Time::Now() >= _nextSettleSample) {
    _nextSettleSample = Time::Now() + 0.25f;
    Log::Info("[TAXI] SETTLE t={:.2f}{}", PhaseTime(), heights);
  }
  if (PhaseTime() >= SETTLE_TIME) BeginRun();
}

void AircraftTaxiTest::BeginRun() {
  if (mode == Mode::Rest) {
    for (const TaxiAircraft& taxi : planes) LogRestGap(taxi.plane);
    Log::Info("[TAXI] === Rest gap measurement done ===");
    return Finish();
  }
  for (TaxiAircraft& taxi : planes) {
    // Heading, pitch and distance in the run are measured against these values. Roll is not: its
    // limits apply to the absolute bank.
    taxi.startPos = taxi.plane.go->Position();
    taxi.restAngles = AnglesOf(*taxi.plane.go);
    taxi.gearInfo = DescribeGear(taxi.plane);
    taxi.plane.kel->SetThrottle(1);
  }
  _running = true;
  _phaseStart = Time::Now();
  Log::Info("[TAXI] === Full throttle ground run started ===");
}

void AircraftTaxiTest::SampleRun(TaxiAircraft& taxi) {
  const Vec3 angles = AnglesOf(*taxi.plane.go);
  // The jets run along z, so x is the sideways drift and y the height gained since rest.
  const Vec3 moved = taxi.plane.go->Position() - taxi.startPos;
  const Drift drift{DeltaAngle(taxi.restAngles.y, angles.y), moved.x};
  const float noseDown = angles.x - taxi.restAngles.x;
  taxi.maxSpeed = Max(taxi.maxSpeed, taxi.plane.Speed());
  if (mode == Mode::Takeoff) {
    // Latched, so the stick stays back even if the speed falls below 60 again.
    taxi.rotateStarted |= taxi.plane.Speed() >= ROTATE_SPEED;
    if (taxi.rotateStarted) taxi.plane.kel->SetPitchRoll({0, PITCH_UP_INPUT});
    taxi.maxNoseUp = Max(taxi.maxNoseUp, -noseDown);
  }
  if (moved.y >= LIFTOFF_HEIGHT) return SampleInAir(taxi, std::abs(angles.z), drift);
  if (mode == Mode::Steer) Steer(taxi, angles);
  // Steer may just have finished the jet, and sampling it again could call FinishPlane a second
  // time.
  if (!taxi.done) SampleOnGround(taxi, std::abs(angles.z), noseDown, drift);
}

void AircraftTaxiTest::Steer(TaxiAircraft& taxi, Vec3 angles) {
  using Step = TaxiAircraft::Steering::Step;
  TaxiAircraft::Steering& steering = taxi.steering;
  // Restarts the clock and the heading for each stage. A heading change must be read before the
  // call, because startHeading is overwritten here. Going from 0 to 20 degrees under rudder and on
  // to 23 after its release gives a turn of 20 and a recovery of 3.
  const auto begin = [&](Step step, float rudder) {
    steering.step = step;
    steering.startTime = Time::Now();
    steering.startHeading = angles.y;
    taxi.plane.kel->SetThrottle(0.5f);
    taxi.plane.kel->SetRudder(rudder);
  };
  if (steering.step == Step::Waiting) {
    if (taxi.plane.Speed() >= STEER_SPEED) begin(Step::Turning, 1);
    return;
  }
  steering.maxRoll = Max(steering.maxRoll, std::abs(angles.z));
  const float elapsed = Time::Now() - steering.startTime;
  if (steering.step == Step::Turning && elapsed >= STEER_TIME) {
    steering.turnHeadingChange = DeltaAngle(steering.startHeading, angles.y);
    begin(Step::Recovering, 0);
  } else if (steering.step == Step::Recovering && elapsed >= STEER_RECOVERY_TIME) {
    steering.recoverHeadingChange = DeltaAngle(steering.startHeading, angles.y);
    FinishPlane(taxi, "STEER_DONE");
  }
}

void AircraftTaxiTest::SampleOnGround(TaxiAircraft& taxi, float bank, float noseDown, Drift drift) {
  // Coming back below the liftoff height ends the flight as a hop. Clearing airborneSince makes
  // the next liftoff start its timer anew and overwrite the figures of this one.
  if (std::exchange(taxi.airborneSince, std::nullopt)) ++taxi.hopCount;
  taxi.maxAbsRoll = Max(taxi.maxAbsRoll, bank);
  taxi.maxAbsPitchDelta = Max(taxi.maxAbsPitchDelta, std::abs(noseDown));
  const std::size_t next = taxi.milestones.size();
  if (next < std::size(SPEED_MILESTONES) && taxi.plane.Speed() >= SPEED_MILESTONES[next])
    taxi.milestones.push_back(drift);

  // Takeoff mode pulls the nose up on purpose, so it tolerates 45 degrees nose up instead of 30. A
  // pitch of 35 up is a flip in the other modes but not there.
  taxi.flipped = bank > 45 || noseDown > 30 || noseDown < (mode == Mode::Takeoff ? -45 : -30);
  if (taxi.flipped) FinishPlane(taxi, "FLIPPED");
}

void AircraftTaxiTest::SampleInAir(TaxiAircraft& taxi, float bank, Drift drift) {
  if (!taxi.airborneSince) {
    taxi.airborneSince = Time::Now();
    taxi.liftoffSpeed = taxi.plane.Speed();
    taxi.liftoffTime = PhaseTime();
    taxi.liftoffDist = taxi.plane.go->Position().z - taxi.startPos.z;
    taxi.liftoff = drift;
  }
  taxi.maxAirRoll = Max(taxi.maxAirRoll, bank);
  const bool takeoff = mode == Mode::Takeoff;
  // The jet must stay up for longer than this; a shorter hop returns to SampleOnGround and is
  // counted there.
  if (Time::Now() - *taxi.airborneSince > (takeoff ? 3 : 0.5f)) FinishPlane(taxi, takeoff ? "AIRBORNE" : "LIFTOFF");
}

void AircraftTaxiTest::FinishPlane(TaxiAircraft& taxi, std::string_view reason) const {
  taxi.done = true;
  std::string line =
      fmt::format("{} | rest roll={:.1f} pitch={:.1f} settleYaw={:.2f} | maxRoll={:.1f} maxPitchDelta={:.1f}", reason,
                  taxi.restAngles.z, taxi.restAngles.x, taxi.restAngles.y, taxi.maxAbsRoll, taxi.maxAbsPitchDelta);
  for (int index = 0; const Drift& drift : taxi.milestones) {
    line += fmt::format(" | @{:.0f}m/s hdg={:.1f} lat={:.1f}", SPEED_MILESTONES[index++], drift.heading, drift.lateral);
  }
  if (taxi.liftoffSpeed > 0) {
    line += fmt::format(" | liftoff v={:.0f}m/s t={:.1f}s d={:.0f}m hdg={:.1f} lat={:.1f}", taxi.liftoffSpeed,
                        taxi.liftoffTime, taxi.liftoffDist, taxi.liftoff.heading, taxi.liftoff.lateral);
  }
  line += fmt::format(" | maxSpd={:.0f}", taxi.maxSpeed);
  if (mode == Mode::Steer) {
    line += fmt::format(" | turnRoll={:.1f} turnHdg={:.1f} recoverHdg={:.1f}", taxi.steering.maxRoll,
                        taxi.steering.turnHeadingChange, taxi.steering.recoverHeadingChange);
  } else if (mode == Mode::Takeoff) {
    line +=
        fmt::format(" | hops={} maxNoseUp={:.1f} maxAirRoll={:.1f}", taxi.hopCount, taxi.maxNoseUp, taxi.maxAirRoll);
  }

  SceneObject& jet = *taxi.plane.go;
  Log::Info("[TAXI] {}: {}", jet.Name(), line);
  Log::Info("[TAXI] {} GEO: {}", jet.Name(), taxi.gearInfo);
  Log::Info("[TAXI] {} CONTACTS: {}", jet.Name(), _tracker->Report(jet));
  jet.SetActive(false);
}

// The first match wins: a jet that rolled to 50 degrees on the ground is flipped, not unstable,
// though it exceeds both limits.
std::string_view AircraftTaxiTest::Verdict(const TaxiAircraft& taxi) const {
  if (taxi.flipped) return "FLIPPED";
  if (taxi.maxAbsRoll > 10 || taxi.maxAbsPitchDelta > 15) return "UNSTABLE";
  // A touchdown clears airborneSince, so a jet that only hopped is grounded. liftoffSpeed keeps
  // its value, which makes a single hop count as lifted in the other modes.
  if (mode == Mode::Takeoff && !taxi.airborneSince) return "GROUNDED";
  if (mode != Mode::Takeoff && taxi.liftoffSpeed >= 0) return "LIFTED";  // nobody pulled
  return std::abs(taxi.liftoff.heading) > 3 || std::abs(taxi.liftoff.lateral) > 15 ? "DRIFT" : "OK";
}

std::string AircraftTaxiTest::SummaryRow(const TaxiAircraft& taxi) const {
  return fmt::format("{:<24} {:<9} restRoll={:5.1f} maxRoll={:5.1f} hdgDrift={:6.1f} lat={:6.1f} liftoffV={:4.0f}",
                     taxi.plane.go->Name(), taxi.done ? Verdict(taxi) : "...", taxi.restAngles.z, taxi.maxAbsRoll,
                     taxi.liftoff.heading, taxi.liftoff.lateral, taxi.liftoffSpeed);
}

void AircraftTaxiTest::EndRun() {
  std::string rows;
  for (TaxiAircraft& taxi : planes) {
    // Jets still running at the time limit are closed first, or their summary rows would show dots
    // in place of a verdict.
    if (!taxi.done) FinishPlane(taxi, "TIMEOUT");
    rows += fmt::format("[TAXI] {}\n", SummaryRow(taxi));
  }
  Log::Info("[TAXI] ================ SUMMARY ================\n{}[TAXI] ================ END ================", rows);
  // A single jet with any other verdict makes this false.
  Finish(std::ranges::all_of(planes, [this](const TaxiAircraft& taxi) { return Verdict(taxi) == "OK"; }));
}

void AircraftTaxiTest::DrawOverlay() {
  std::string table;
  for (const TaxiAircraft& taxi : planes) table += SummaryRow(taxi) + '\n';
  FlightOverlay::Write(FlightOverlay::BELOW_CAMERA_HELP, table);
}

}  // namespace velkor
