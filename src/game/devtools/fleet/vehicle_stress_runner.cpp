/*
 * Runs a timed frame-rate test as a small state machine. Start hooks the log, spawns the fleet and
 * sets a real-time deadline; Update moves the phase on once the deadline has passed, and while
 * measuring it calls Sample and Retarget. Finish sorts the recorded frame lengths, logs the
 * figures and hands a pass or fail to FlightScene. The fleet list may hold empty references, left
 * by template copies that could not be converted, so code that walks it tests an entry before use.
 */
#include "game/devtools/fleet/vehicle_stress_runner.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/signal.h"
#include "engine/base/text.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "game/devtools/fleet/fleet_manager_batched.h"
#include "game/devtools/fleet/fleet_vehicle_batched.h"
#include "game/devtools/fleet/fleet_vehicle_follow_camera.h"
#include "game/devtools/fleet/ground_fleet_vehicle.h"
#include "game/devtools/fleet/traffic_vehicle.h"

namespace velkor {
namespace {

const RegisterTypes<VehicleStressRunner> registered;

constexpr std::string_view FLEET_ROOT = "__VST_Fleet";
constexpr std::string_view PLAYER_PREFIX = "PLAYER_";
constexpr float SPAWN_HEIGHT = 1.5f;        // m
// With mapHalfSize at 200 the cars spawn in a ring 60 to 170 m from the centre, and targets fall
// within 180 m of it along x and z.
constexpr float SPAWN_INNER_SHARE = 0.3f;   // of the map's half size
constexpr float SPAWN_OUTER_SHARE = 0.85f;  // of the map's half size
constexpr float TARGET_SHARE = 0.9f;        // of the map's half size
// Room reserved up front so that recording need not reallocate in the middle of a measurement. It
// is no limit: a longer run makes the list grow.
constexpr int SAMPLE_ROOM = 7200;           // two minutes at 60 frames a second
constexpr float SHORTEST_FRAME = 0.0001f;   // s, that a frame rate divides by
constexpr int LISTED_ERRORS = 5;
constexpr float MOVING_SPEED = 1;  // m/s above which a car counts as moving

constexpr float CAR_MASS = 1500;            // kg
constexpr float CAR_LINEAR_DAMPING = 0.1f;  // per second
constexpr float CAR_ANGULAR_DAMPING = 3;    // per second
constexpr Vec3 CAR_SIZE{2, 1, 4};           // m
constexpr Vec3 WHEEL_SCALE{0.5f, 0.5f, 0.5f};
// This array and the two below share one index per wheel: 0 and 1 sit at z 1.6 and steer, 2 and 3
// sit at z -1.6 and are driven. Change them together.
constexpr std::array<Vec3, 4> WHEEL_PLACES{
    {{-1.1f, -0.4f, 1.6f}, {1.1f, -0.4f, 1.6f}, {-1.1f, -0.4f, -1.6f}, {1.1f, -0.4f, -1.6f}}};
constexpr std::array<bool, 4> WHEEL_STEERS{true, true, false, false};
constexpr std::array<bool, 4> WHEEL_DRIVES{false, false, true, true};
constexpr std::uint64_t PAINT_SEED = 7;  // the cars' colours draw on a stream of their own
constexpr Color TYRE_COLOR{0.08f, 0.08f, 0.08f};

std::string_view PhaseName(VehicleStressRunner::Phase phase) {
  switch (phase) {
    case VehicleStressRunner::Phase::Warmup: return "warming up";
    case VehicleStressRunner::Phase::Measuring: return "measuring";
    case VehicleStressRunner::Phase::Done: return "done";
  }
  return "";
}

void Paint(SceneObject& part, Color color) {
  if (const auto renderer = part.GetComponent<MeshRenderer>()) renderer->properties.SetColor("_BaseColor", color);
}

}  // namespace

void VehicleStressRunner::Describe(Fields& fields) {
  FlightScene::Describe(fields);
  VELKOR_FIELDS(fields, npcPrefab, spawnCount, mapHalfSize, warmupSeconds, measureSeconds, spawnPlayerCar, useBatched);
}

// The floor of 0.0001 s keeps a zero mean from dividing by zero: 0.02 s gives 50 frames a second,
// and 0 gives 10000, the highest rate that can be reported.
float VehicleStressRunner::FrameRates::AverageFps() const { return 1 / Max(averageSeconds, SHORTEST_FRAME); }
float VehicleStressRunner::FrameRates::LowFps() const { return 1 / Max(lowSeconds, SHORTEST_FRAME); }

VehicleStressRunner::FrameRates VehicleStressRunner::RatesOf(const std::vector<float>& sortedTimes, float timeSum,
                                                             int samples) {
  // With no samples the divisor becomes 1, so the mean comes out as timeSum itself instead of a
  // division by zero.
  FrameRates rates{.averageSeconds = timeSum / static_cast<float>(std::max(1, samples))};
  // The list must be sorted in ascending order, because the longest frames are taken from its end.
  // 3600 frames give the last 36, 250 give 2, and 50 are raised to 1. The outer min brings an
  // empty list back to 0, so the sum below cannot start before the list does.
  const int longest =
      std::min(std::max(1, static_cast<int>(sortedTimes.size()) / 100), static_cast<int>(sortedTimes.size()));
  if (longest == 0) return rates;
  const float sum = std::accumulate(sortedTimes.end() - longest, sortedTimes.end(), 0.0f);
  rates.lowSeconds = sum / static_cast<float>(longest);
  return rates;
}

void VehicleStressRunner::Start() {
  // The engine goes on running when the window loses the focus, so nothing need keep it awake in the background.
  Listen(Log::Written(), [this](LogLevel level, std::string_view line) {
    // The runner's own lines are left out by their prefix. Listening begins before SpawnFleet and
    // the list is not cleared when measuring starts, so errors from spawning and warming up count
    // against the result too.
    if (level == LogLevel::Error && !line.starts_with(LOG_PREFIX))
      capturedErrors.push_back(fmt::format("[Error] {}", line));
  });
  SpawnFleet();
  phase = Phase::Warmup;
  phaseUntil = Time::RealNow() + warmupSeconds;
  Log::Info("{} spawned={} prefab={}. Warmup {}s.", LOG_PREFIX, fleet.size(), PrefabName(),
            FormatShortest(warmupSeconds));
}

std::string VehicleStressRunner::PrefabName() const { return npcPrefab ? npcPrefab->Name() : "procedural"; }

Vec3 VehicleStressRunner::RandomTarget(float height) const {
  const float x = Random().Range(-TARGET_SHARE * mapHalfSize, TARGET_SHARE * mapHalfSize);
  const float z = Random().Range(-TARGET_SHARE * mapHalfSize, TARGET_SHARE * mapHalfSize);
  return {x, height, z};
}

void VehicleStressRunner::SpawnFleet() {
  root = SceneObject::Create(FLEET_ROOT);
  // A negative count would turn into a huge unsigned size here. Raised to 0 it reserves nothing,
  // and the loop below does not run.
  fleet.reserve(std::max(0, spawnCount));
  if (useBatched) FleetManagerBatched::GetOrCreate();
  for (int i = 0; i < spawnCount; ++i) {
    const std::string name = fmt::format("Veh_{:04d}", i);
    Ref<SceneObject> car;
    Ref<FleetVehicle> vehicle;
    if (npcPrefab) {
      car = Instantiate(npcPrefab);
      car->SetName(name);
      vehicle = ConvertTemplateInPlace(*car);
    } else {
      vehicle = BuildProceduralCar(name);
      car = &vehicle->Node();
    }
    car->SetParent(root, Keep::LocalPose);
    // The angle spreads the cars evenly round the ring while radius and yaw are random. With 200
    // cars the step is 1.8 degrees, so car 50 stands at 90 degrees, at x near 0 and z equal to its
    // radius.
    const float radius = Random().Range(SPAWN_INNER_SHARE * mapHalfSize, SPAWN_OUTER_SHARE * mapHalfSize);
    const float angle = static_cast<float>(i) / static_cast<float>(spawnCount) * PI * 2;
    const float yaw = Random().Range(0, 360);
    car->SetLocalPosition({radius * std::cos(angle), SPAWN_HEIGHT, radius * std::sin(angle)});
    car->SetLocalRotation(Quat::Euler(0, yaw, 0));
    if (vehicle) {
      // The runner gives its cars their targets, and new ones when they arrive; a car that picked its own would
      // stop for good at the first.
      vehicle->selfPickRandomTarget = false;
      vehicle->TargetPoint = RandomTarget(0);
    }
    // Pushed even when empty, so that the size of the fleet counts the copies spawned and not just
    // the cars that drive.
    fleet.push_back(vehicle);
  }
  // Must follow the loop, since it takes the first car of the finished fleet.
  if (spawnPlayerCar) MakePlayerCar();
}

Ref<FleetVehicle> VehicleStressRunner::AddVehicle(SceneObject& car) {
  // Both kinds are handed back as FleetVehicle, so the two builders fill in wheels and steering
  // without knowing which one they got.
  if (useBatched) return car.AddComponent<FleetVehicleBatched>();
  return car.AddComponent<GroundFleetVehicle>();
}

Ref<FleetVehicle> VehicleStressRunner::BuildProceduralCar(std::string_view name) {
  // Static, so that the next car goes on along the colour sequence; a stream made afresh in each
  // call would paint the whole fleet alike. It also leaves the draws of Random(), which place the
  // cars, as they would be without colours.
  static RandomStream paint(PAINT_SEED);
  // The body's size is its collider's and its picture's rather than its object's scale, so that the wheels below it
  // sit at their places in metres. Under a scaled body they would stand 6.4 m fore and aft, where the grip of a car
  // that drives itself sets it spinning, and be drawn 2 m long.
  const Ref<SceneObject> body = SceneObject::Create(name);
  body->AddComponent<BoxCollider>()->SetShape({}, CAR_SIZE);
  const Ref<SceneObject> shape = CreatePrimitive(Primitive::Cube, body);
  shape->SetLocalScale(CAR_SIZE);
  Paint(*shape, Color::FromHsv(paint.Value(), 0.6f, 0.85f));
  const auto rigidbody = body->AddComponent<Rigidbody>();
  rigidbody->SetMass(CAR_MASS);
  rigidbody->SetLinearDamping(CAR_LINEAR_DAMPING);
  rigidbody->SetAngularDamping(CAR_ANGULAR_DAMPING);

  std::vector<Ref<SceneObject>> wheels;
  for (int i = 0; i < static_cast<int>(WHEEL_PLACES.size()); ++i) {
    const Ref<SceneObject> wheel = CreatePrimitive(Primitive::Cube, body);
    wheel->SetName(fmt::format("Wheel_{}", i));
    wheel->SetLocalScale(WHEEL_SCALE);
    wheel->SetLocalPosition(WHEEL_PLACES[i]);
    Paint(*wheel, TYRE_COLOR);
    wheels.push_back(wheel);
  }

  // Added before its wheels are known, as a car that is put together in a scene would be.
  const Ref<FleetVehicle> vehicle = AddVehicle(*body);
  vehicle->wheels = std::move(wheels);
  vehicle->wheelIsSteering.assign(WHEEL_STEERS.begin(), WHEEL_STEERS.end());
  vehicle->wheelIsDriving.assign(WHEEL_DRIVES.begin(), WHEEL_DRIVES.end());
  return vehicle;
}

Ref<FleetVehicle> VehicleStressRunner::ConvertTemplateInPlace(SceneObject& instance) {
  const auto traffic = instance.GetComponent<TrafficVehicle>();
  if (!traffic) {
    // The exchange returns the old flag while setting it, so a fleet of 200 unsuitable copies logs
    // one warning and not 200. The empty result is still returned for each of them.
    if (!std::exchange(_warnedUnconverted, true))
      Log::Warning("{} npcPrefab {} has no TrafficVehicle: its copies are left as they are", LOG_PREFIX, PrefabName());
    return {};
  }
  std::vector<Ref<SceneObject>> wheels;
  std::vector<bool> steers, drives;
  float largestRadius = 0, largestSuspension = 0;
  for (const TrafficWheel& wheel : traffic->wheels) {
    wheels.push_back(wheel.wheel);
    // A wheel marked Other gets false in both lists: it still belongs to the car but neither
    // steers nor is driven. The three lists must stay equally long, one entry a wheel.
    steers.push_back(wheel.position == TrafficWheelPosition::Front);
    drives.push_back(wheel.position == TrafficWheelPosition::Back);
    // A fleet car has one radius and one suspension travel for the whole car, so the largest of
    // each is used. Wheels of 0.35 and 0.5 m give 0.5 m.
    largestRadius = Max(largestRadius, wheel.radius);
    largestSuspension = Max(largestSuspension, wheel.maxSuspension);
  }
  // Copied out before DestroyImmediate, as the component and its wheel list may not be read after
  // that.
  const float stiffness = traffic->springStiffness;
  const float steer = traffic->maxSteer;
  DestroyImmediate(traffic);
  if (const auto lights = instance.GetComponent<TrafficVehicleLights>()) DestroyImmediate(lights);
  if (const auto visibility = instance.GetComponent<TrafficVehicleVisibility>()) DestroyImmediate(visibility);

  // A body that the template brings along is kept, and with it its mass, which is handed on to the
  // spring force below.
  const auto body = instance.GetOrAddComponent<Rigidbody>();
  const Ref<FleetVehicle> vehicle = AddVehicle(instance);
  vehicle->wheels = std::move(wheels);
  vehicle->wheelIsSteering = std::move(steers);
  vehicle->wheelIsDriving = std::move(drives);
  // The maxima stay 0 if the template lists no wheels or gives no positive sizes. The car then
  // gets 0.35 m of radius and, from half of that, 0.175 m of suspension travel.
  vehicle->wheelRadius = largestRadius > 0 ? largestRadius : 0.35f;
  vehicle->wheelMaxSuspension = largestSuspension > 0 ? largestSuspension : vehicle->wheelRadius * 0.5f;
  vehicle->springStiffness = stiffness;
  vehicle->maxSteer = steer > 0 ? steer : 30;
  vehicle->bodyMassForSpringForce = body->Mass();
  return vehicle;
}

void VehicleStressRunner::MakePlayerCar() {
  if (useBatched || fleet.empty()) return;
  // Just the first car is considered. If its copy could not be converted, the run goes on without
  // a player's car instead of looking for another.
  const auto car = fleet.front() ? fleet.front()->Node().GetComponent<GroundFleetVehicle>() : nullptr;
  if (!car) return;
  car->playerControlled = true;
  car->selfPickRandomTarget = false;
  car->Node().SetName(std::string(PLAYER_PREFIX) + car->Name());
  if (const auto camera = Camera::Main())
    camera->Node().GetOrAddComponent<FleetVehicleFollowCamera>()->target = &car->Node();
  Log::Info("{} player car = {}. WASD / arrows to drive.", LOG_PREFIX, car->Name());
}

void VehicleStressRunner::Update() {
  switch (phase) {
    // The frame that ends the warm-up is not sampled, so the work of StartMeasuring stays out of
    // that step. The frame that ends the measurement is sampled before Finish runs.
    case Phase::Warmup:
      if (Time::RealNow() >= phaseUntil) StartMeasuring();
      break;
    case Phase::Measuring:
      Sample();
      Retarget();
      if (Time::RealNow() >= phaseUntil) Finish();
      break;
    case Phase::Done: break;
  }
}

void VehicleStressRunner::StartMeasuring() {
  phase = Phase::Measuring;
  phaseUntil = Time::RealNow() + measureSeconds;
  sampleCount = 0;
  frameTimeSum = frameTimeMax = 0;
  frameTimes = {};
  frameTimes.reserve(SAMPLE_ROOM);
  Log::Info("{} Measuring {}s...", LOG_PREFIX, FormatShortest(measureSeconds));
  // A manager may exist without this run using it, so both are tested before its figures are
  // logged.
  if (const auto manager = FleetManagerBatched::Instance; manager && useBatched) {
    const auto spread = manager->LastWheelJobSpread();
    Log::Info("{} batched: {} vehicles, {} wheels; wheel forces in {} jobs on {} threads", LOG_PREFIX,
              manager->VehicleCount(), manager->WheelCount(), spread.jobs, spread.threads);
  }
}

void VehicleStressRunner::Sample() {
  // Unscaled, so that a changed time scale does not alter the measured frame lengths.
  const float dt = Time::UnscaledDelta();
  ++sampleCount;
  frameTimeSum += dt;
  frameTimeMax = Max(frameTimeMax, dt);
  frameTimes.push_back(dt);
}

void VehicleStressRunner::Retarget() {
  for (const Ref<FleetVehicle>& vehicle : fleet) {
    // Cars that arrive during the warm-up wait here until measuring begins, as this is not called
    // before. A car that picks its own targets is left alone.
    if (!vehicle || !vehicle->Arrived || vehicle->selfPickRandomTarget) continue;
    // Cleared along with the new target; left set, the car would be given yet another target in
    // the next frame and be counted again.
    vehicle->Arrived = false;
    vehicle->TargetPoint = RandomTarget(0);
    ++_retargets;
  }
}

void VehicleStressRunner::Finish() {
  // Set first, so that Update does nothing more from the next frame on.
  phase = Phase::Done;
  // RatesOf needs ascending order. The order in which the frames came is lost here, which is why
  // the sum and the maximum were kept while sampling.
  std::ranges::sort(frameTimes);
  const FrameRates rates = RatesOf(frameTimes, frameTimeSum, sampleCount);
  std::string result =
      fmt::format("{0} === RESULT ===\n{0} count={1}\n{0} prefab={2}\n", LOG_PREFIX, spawnCount, PrefabName());
  result += fmt::format("{} avg FPS = {:.1f}  (frame {:.2f} ms)\n", LOG_PREFIX, rates.AverageFps(),
                        rates.averageSeconds * 1000);
  result +=
      fmt::format("{} 1% low FPS = {:.1f}  (frame {:.2f} ms)\n", LOG_PREFIX, rates.LowFps(), rates.lowSeconds * 1000);
  result += fmt::format("{} max frame = {:.2f} ms\n{} samples = {}\n{} errors = {}", LOG_PREFIX, frameTimeMax * 1000,
                        LOG_PREFIX, sampleCount, LOG_PREFIX, capturedErrors.size());
  // At most five lines are quoted, to keep the result short; the total is in the errors figure
  // above.
  for (int i = 0; i < std::min<int>(LISTED_ERRORS, static_cast<int>(capturedErrors.size())); ++i)
    result += fmt::format("\n{}   {}", LOG_PREFIX, capturedErrors[i]);
  Log::Info("{}", result);

  // Shows whether the frame times belong to a fleet that was really driving. An empty entry, or a
  // car without a body, counts as not moving.
  const auto moving = std::ranges::count_if(fleet, [](const Ref<FleetVehicle>& vehicle) {
    const auto body = vehicle ? vehicle->GetComponent<Rigidbody>() : nullptr;
    return body && body->Velocity().Length() > MOVING_SPEED;
  });
  std::string workers;
  if (const auto manager = FleetManagerBatched::Instance; manager && useBatched)
    workers = fmt::format("; wheel forces ran on {} worker threads", manager->WorkerThreadsSeen());
  Log::Info("{} fleet: {} of {} moving, {} arrivals sent on{}", LOG_PREFIX, moving, fleet.size(), _retargets, workers);

  // Copies of a template that could not be made into fleet cars leave nothing to measure.
  const bool anyCar =
      std::ranges::any_of(fleet, [](const Ref<FleetVehicle>& vehicle) { return static_cast<bool>(vehicle); });
  if (!anyCar) Log::Warning("{} no fleet car was spawned: nothing was measured", LOG_PREFIX);
  // One captured error fails the run, and so does a fleet without a single car, whose frame times
  // would look good for the wrong reason.
  FlightScene::Finish(capturedErrors.empty() && anyCar);
}

void VehicleStressRunner::DrawOverlay() {
  DevOverlay::Window("Vehicle stress", {10, 64, 0, 0}, [&] {
    // The deadline can already lie behind the clock when this is drawn, so the time left is held
    // at 0 or above.
    const double left = phase == Phase::Done ? 0 : Max(0, static_cast<float>(phaseUntil - Time::RealNow()));
    DevOverlay::Label(fmt::format("{} cars, {}\n{} ({:.0f} s left)\n{} arrivals sent on, {} errors", fleet.size(),
                                  useBatched ? "batched jobs" : "one by one", PhaseName(phase), left, _retargets,
                                  capturedErrors.size()));
  });
}

}  // namespace velkor
