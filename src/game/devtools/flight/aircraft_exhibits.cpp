/*
 * Builds a set of flying displays, each a group of aircraft steered along loops, legs or
 * manoeuvres. A constructor calls Add to record start poses and colours; Spawn later makes the
 * aircraft from that setup and calls Begin, which gives the first orders. Step then picks a
 * steering provider for each flight, and Drive turns its answer into an attitude command. Reset
 * puts the aircraft back and calls Begin again, so Begin has to restore whatever state a display
 * keeps between steps.
 */
#include "game/devtools/flight/aircraft_exhibits.h"

#include <numeric>

#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/screen.h"
#include "engine/render/effects/debug_lines.h"
#include "engine/scene/clock.h"
#include "engine/ui/dev_overlay.h"
#include "game/ai/flight/flight_ai_controller.h"
#include "game/devtools/flight/flight_overlay.h"
#include "game/units/air/aircraft.h"

namespace velkor {
namespace {

constexpr float START_SPEED = 200;  // m/s
constexpr float LABEL_HEIGHT = 15;  // metres above an aircraft
constexpr float TRAIL_ALPHA = 0.8f;

// Points lie evenly round the circle from firstBearing, in degrees from forward towards the right.
// Twelve points are 30 degrees apart; a sense of -1 goes round the other way. The first point is
// not repeated at the end, as the followers close the loop.
std::vector<Vec3> GenerateCircleWaypoints(Vec3 center, int count, float radius, float firstBearing, float sense = 1) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) {
    const float turned = 360 * static_cast<float>(i) / static_cast<float>(count);
    points.push_back(center + TurnedAboutUp(Vec3::FORWARD, firstBearing + sense * turned) * radius);
  }
  return points;
}

std::vector<Vec3> GenerateFigure8Waypoints(Vec3 center, int pointsPerCircle, float radius) {
  // The two circles touch at center, and each begins there: bearing 270 of the right one and
  // bearing 90 of the left one are the same place. The opposite senses make both leave it towards
  // negative z, so the path crosses from one circle to the other without a reversal.
  auto points = GenerateCircleWaypoints(center + Vec3::RIGHT * radius, pointsPerCircle, radius, 270, -1);
  std::ranges::copy(GenerateCircleWaypoints(center + Vec3::LEFT * radius, pointsPerCircle, radius, 90),
                    std::back_inserter(points));
  return points;
}

/// A loop beside and behind another.
std::vector<Vec3> GenerateOffsetWaypoints(std::span<const Vec3> loop, float right, float back) {
  std::vector<Vec3> points;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    // Adding the size before subtracting 1 keeps the unsigned index from wrapping below zero at
    // the first point.
    const Vec3 in = (loop[i] - loop[(i + loop.size() - 1) % loop.size()]).Horizontal().Normalized();
    const Vec3 out = (loop[(i + 1) % loop.size()] - loop[i]).Horizontal().Normalized();
    // The sum of the two directions bisects the corner, and the offset is laid out in that frame.
    // A corner at (-8000, 500, 0) entered westward and left northward faces north-west, so 150
    // right and 80 back give about (-7837, 500, 49). The loop must not double straight back, as
    // the sum would then be zero and have no direction.
    points.push_back(loop[i] + Quat::LookRotation(in + out) * Vec3{right, 0, -back});
  }
  return points;
}

/// How far an aircraft has lately been from its planned path.
class PathDeviation {
 public:
  void Measure(const ExhibitFlight& flight) {
    const auto& path = flight.smartNav.CurrentPath();
    if (!path) return;
    // The samples form a ring: once 600 are in, the next one overwrites the oldest, so the figures
    // describe recent flight only.
    _samples[_count++ % _samples.size()] =
        std::abs(path->CrossTrackError(flight.Position().XZ(), flight.smartNav.DistanceAlongPath()));
  }

  std::size_t Count() const { return std::min(_count, _samples.size()); }
  // Slots not yet filled hold 0, and the samples are absolute values, so the empty slots cannot
  // raise the maximum.
  float Largest() const { return std::ranges::max(_samples); }
  // Sums the whole array, where unfilled slots add nothing, but divides by the filled count.
  // Callers must check first that Count() is not 0.
  float Mean() const { return std::reduce(_samples.begin(), _samples.end()) / static_cast<float>(Count()); }

 private:
  std::array<float, 600> _samples{};
  std::size_t _count = 0;
};

/// Round and round along waypoints.
class Circuits : public AircraftExhibit {
 public:
  using AircraftExhibit::AircraftExhibit;

  void Step() override {
    // Follows the fixed loop given in Begin, where the base class would steer by smartNav.
    for (ExhibitFlight& flight : flights) flight.Drive(flight.pathFollow);
  }

 protected:
  ExhibitFlight& AddCircuit(std::string label, std::vector<Vec3> points, Color color) {
    // Needs at least two points, as the aircraft starts at the first one facing the second. The
    // pose is worked out before the points are moved away below.
    ExhibitFlight& flight = Add(std::move(label), Facing(points[0], points[1]), color);
    flight.waypoints = std::move(points);
    return flight;
  }

 private:
  void Begin() override {
    for (ExhibitFlight& flight : flights) flight.pathFollow.SetWaypoints(flight.waypoints, /*loop=*/true);
  }
};

class Orbits final : public Circuits {
 public:
  Orbits() : Circuits("Orbits") {
    AddOrbit({0, 500, 0}, 500, Color::CYAN);
    AddOrbit({4000, 500, 0}, 1000, {0.3f, 0.5f, 1});
    AddOrbit({8000, 500, 0}, 2000, {0.5f, 0.3f, 1});
  }

 private:
  static constexpr int WAYPOINTS = 12;
  static constexpr float BANK = 70;  // degrees

  void AddOrbit(Vec3 center, float radius, Color color) {
    AddCircuit(fmt::format("Orbit {:.0f}", radius), GenerateCircleWaypoints(center, WAYPOINTS, radius, 0), color)
        .plane.setup.speed = Min(START_SPEED, 0.95f * std::sqrt(Physics::Gravity().Length() * radius * TanDeg(BANK)));
  }
};

class Figure8 final : public Circuits {
 public:
  Figure8() : Circuits("Figure 8") {
    AddCircuit("Figure8", GenerateFigure8Waypoints({12000, 500, 0}, 8, 1500), Color::GREEN);
  }
};

class PatrolBox final : public Circuits {
 public:
  PatrolBox() : Circuits("Patrol Box") {
    AddCircuit("Patrol", {{15000, 500, -1000}, {17000, 500, -1000}, {17000, 500, 1000}, {15000, 500, 1000}},
               {1, 0.5f, 0});
  }
};

/// From point to point, each leg planned by itself.
class Legs : public Circuits {
 public:
  Legs(std::string_view title, float arrivalDistance) : Circuits(title), _arrivalDistance(arrivalDistance) {}

  void Step() override {
    for (std::size_t i = 0; i < flights.size(); ++i) {
      ExhibitFlight& flight = flights[i];
      flight.Drive(flight.smartNav);
      // Height is ignored, so a flight that passes above or below its waypoint still moves on to
      // the next leg.
      if (HorizontalDistance(flight.Position(), flight.waypoints[_next[i]]) >= _arrivalDistance) continue;
      _next[i] = (_next[i] + 1) % flight.waypoints.size();
      flight.FlyTo(flight.waypoints[_next[i]]);
    }
  }

 private:
  void Begin() override {
    // The aircraft start at waypoint 0, so the first leg leads to waypoint 1. Each flight keeps
    // its own index and may turn earlier or later than the others.
    _next.assign(flights.size(), 1);
    for (ExhibitFlight& flight : flights) flight.FlyTo(flight.waypoints[1]);
  }

  float _arrivalDistance;
  std::vector<std::size_t> _next;
};

class NavPoint final : public Legs {
 public:
  // The two points are 3000 m apart, so with 2000 m as the arrival distance the first switch comes
  // after about 1000 m of flight.
  NavPoint() : Legs("NavPoint", 2000) {
    AddCircuit("NavPoint", {{-4000, 500, -1500}, {-4000, 500, 1500}}, Color::YELLOW);
  }
};

class FormationV final : public Legs {
 public:
  FormationV() : Legs("Formation V", 500) {
    const std::vector<Vec3> lead{{-8000, 500, 0}, {-8000, 500, 3000}, {-6000, 500, 3000}, {-6000, 500, 0}};
    AddCircuit("Form Lead", lead, Color::WHITE);
    // The wings do not follow the leader: each flies a loop of its own, shifted to one side and
    // back, so the V holds only as far as the three keep the same pace.
    AddCircuit("Form W1", GenerateOffsetWaypoints(lead, 150, 80), {1, 0.7f, 0.3f});
    AddCircuit("Form W2", GenerateOffsetWaypoints(lead, -150, 80), {0.3f, 1, 0.7f});
  }
};

/// Three in a V break east one after another, head north again, and start over.
class FormationBreak final : public AircraftExhibit {
 public:
  FormationBreak() : AircraftExhibit("Formation Break") {
    Add("Break L", {CENTER}, Color::RED).cameraName = "Break Lead";
    Add("Break W1", {CENTER + Vec3{150, 0, -80}}, Color::RED);
    Add("Break W2", {CENTER + Vec3{-150, 0, -80}}, Color::RED);
  }

  void Step() override {
    // Counts on one call per physics step, since the legs below are timed by it.
    _timer += Time::FIXED_DELTA;
    // While breaking, the flights are driven one by one in Break, so the common Step must not
    // drive them a second time.
    if (_leg == Leg::Breaking) return Break();
    AircraftExhibit::Step();
    if (_leg == Leg::East && _timer >= EAST_SECONDS) {
      for (ExhibitFlight& flight : flights) flight.FlyTo(CENTER + Vec3::FORWARD * 8000);
      Enter(Leg::North);
    } else if (_leg == Leg::North && _timer >= NORTH_SECONDS) {
      // Puts the aircraft back at their start and calls Begin, which enters the Breaking leg again
      // and so closes the cycle.
      Reset();
    }
  }

 private:
  enum class Leg { Breaking, East, North };

  static constexpr Vec3 CENTER{-12000, 500, 0};
  static constexpr float FIRST_BREAK = 5, BREAK_INTERVAL = 2, EAST_SECONDS = 5, NORTH_SECONDS = 20;
  static constexpr float BREAK_BANK = 70;  // degrees
  static constexpr float FAR = 10000;      // metres

  void Begin() override {
    for (ExhibitFlight& flight : flights) {
      // Break starts a manoeuvre only from its idle phase, so one left over from the last round
      // has to be cleared first.
      flight.maneuver.Deactivate();
      flight.FlyTo(CENTER + Vec3::FORWARD * FAR);
    }
    Enter(Leg::Breaking);
  }

  void Enter(Leg leg) {
    _leg = leg;
    _timer = 0;
  }

  void Break() {
    float breakTime = FIRST_BREAK;
    for (ExhibitFlight& flight : flights) {
      ManeuverSteering& maneuver = flight.maneuver;
      // The threshold grows with each flight, so the breaks begin at 5, 7 and 9 seconds in the
      // order in which the flights were added. The idle test keeps a manoeuvre already begun from
      // being started anew.
      if (_timer >= breakTime && maneuver.CurrentPhase() == ManeuverSteering::Phase::Idle) {
        maneuver.Execute(BREAK_BANK, 0, Vec3::RIGHT);
      }
      breakTime += BREAK_INTERVAL;
      // A flight whose turn has not come goes on north by smartNav.
      if (!maneuver.IsActive()) {
        flight.Drive(flight.smartNav);
        continue;
      }
      flight.Drive(maneuver);
      // The point 10 km east is set now, so that smartNav has it when the East leg hands the
      // steering back to it.
      if (maneuver.IsComplete()) flight.FlyTo(flight.Position() + Vec3::RIGHT * FAR);
    }
    // The East leg waits for the last of the three, and its five seconds count from there.
    if (std::ranges::all_of(flights, &ManeuverSteering::IsComplete, &ExhibitFlight::maneuver)) Enter(Leg::East);
  }

  Leg _leg = Leg::Breaking;
  float _timer = 0;
};

/// Two make for one point, to arrive on different headings.
class HeadingTest final : public AircraftExhibit {
 public:
  HeadingTest() : AircraftExhibit("Heading Test") {
    Add("Head Fwd", {{-16200, 500, 0}}, Color::CYAN);
    Add("Head Right", {{-15800, 500, 0}}, {1, 0.3f, 1});
    for (ExhibitFlight& flight : flights) flight.plane.setup.trail.color = flight.pathColor.WithAlpha(TRAIL_ALPHA);
  }

  void DrawPaths() const override {
    AircraftExhibit::DrawPaths();
    FlightOverlay::DrawSphere(TARGET, 30, Color::WHITE);
    // The lines show the headings asked for in Begin, 0 and 90 degrees, in the colours of the
    // first and second flight. The order of the Add calls must match.
    DebugLines::Draw(TARGET, TARGET + Vec3::FORWARD * 200, flights[0].pathColor);
    DebugLines::Draw(TARGET, TARGET + Vec3::RIGHT * 200, flights[1].pathColor);
  }

 private:
  static constexpr Vec3 TARGET{-16000, 500, 3000};

  void Begin() override {
    flights[0].FlyTo(TARGET, 0);
    flights[1].FlyTo(TARGET, 90);
  }
};

/// In at a target, out and round, and in again.
class CombatRun final : public AircraftExhibit {
 public:
  CombatRun() : AircraftExhibit("Combat Run"), _flight(Add("CombatRun", {{0, 700, 1500}}, COLOR)) {
    _flight.cameraName = name;
    _flight.plane.setup.trail.color = COLOR.WithAlpha(TRAIL_ALPHA);
  }

  void Step() override {
    AircraftExhibit::Step();
    _deviation.Measure(_flight);
    // Arrival flips the state: reaching the target starts the run out, and reaching the end of
    // that starts the next approach.
    if (_flight.smartNav.HasArrived()) _runningOut ? SetCombatApproach() : SetCombatRun();
  }

  void DrawPaths() const override {
    AircraftExhibit::DrawPaths();
    FlightOverlay::DrawSphere(TARGET, 20, COLOR);
  }

  void DrawOverlay() override {
    AircraftExhibit::DrawOverlay();
    if (_deviation.Count() == 0) return;
    FlightOverlay::Write(FlightOverlay::BELOW_CAMERA_HELP,
                         fmt::format("Path Dev: avg {:.1f}m  max {:.1f}m  ({} samples)  Phase: {}", _deviation.Mean(),
                                     _deviation.Largest(), _deviation.Count(), _runningOut ? "RUN" : "APPROACH"));
  }

 private:
  static constexpr Vec3 TARGET{0, 400, 4000};
  static constexpr Color COLOR{1, 0.2f, 0.2f};

  void Begin() override {
    _deviation = {};
    SetCombatApproach();
  }

  void SetCombatApproach() {
    _runningOut = false;
    _flight.smartNav.SetTarget({.position = TARGET,
                                .headingDeg = HeadingOf(TARGET - _flight.Position()),
                                .useLeadIn = true,
                                .allowDescent = true});
  }

  void SetCombatRun() {
    _runningOut = true;
    const float side = Random().Value() > 0.5f ? 1 : -1;
    // The point lies 2500 m ahead and 500 to 1500 m to a random side in the aircraft's own frame,
    // then 300 m up in the world's. Flying level and north over (0, 400, 4000), a draw of 1000 m
    // to the right gives (1000, 700, 6500).
    const Vec3 egress = _flight.plane.go->GetPose() * Vec3{side * Random().Range(500, 1500), 0, 2500} + Vec3::UP * 300;
    // The run ends facing the target, at about 202 degrees in that example, so the next approach
    // can begin without a large turn.
    _flight.FlyTo(egress, HeadingOf(TARGET - egress));
  }

  ExhibitFlight& _flight;
  PathDeviation _deviation;
  bool _runningOut = false;
};

/// Its next target is set on a panel, relative to the aircraft.
class Interactive final : public AircraftExhibit {
 public:
  Interactive() : AircraftExhibit("Interactive"), _flight(Add("Interactive", {{0, 600, -4000}}, COLOR)) {
    _flight.plane.setup.trail.color = COLOR.WithAlpha(TRAIL_ALPHA);
  }

  void Step() override {
    AircraftExhibit::Step();
    _deviation.Measure(_flight);
    // The order is relative, so applying it again on arrival sends the aircraft on by the same
    // offset from where it is now.
    if (_flight.smartNav.HasArrived()) ApplyInteractiveTarget();
  }

  void DrawPaths() const override {
    AircraftExhibit::DrawPaths();
    const auto& target = _flight.smartNav.Target();
    if (!target) return;
    FlightOverlay::DrawSphere(target->position, 30, COLOR);
    // The heading is read without a test, which relies on ApplyInteractiveTarget setting one in
    // every order it gives.
    DebugLines::Draw(target->position, target->position + TurnedAboutUp(Vec3::FORWARD, *target->headingDeg) * 300);
  }

  void DrawOverlay() override {
    AircraftExhibit::DrawOverlay();
    DevOverlay::Window("[SmartNav Interactive Test]", {10, Screen::Size().y - 150, 380, 140}, [this] { DrawPanel(); });
  }

 private:
  struct Order {
    Vec3 offset{0, 0, 500};
    float headingDeg = 0;
    float desiredSpeed = 150;
  };

  static constexpr Color COLOR{0.2f, 1, 0.2f};

  static void Stepper(char letter, float& value, float step, float low = -INF, float high = INF) {
    for (const float sign : {-1.0f, 1.0f}) {
      // Changes the order alone; the flight takes it up at GO or at its next arrival. Speed moves
      // in steps of 25 and stops at 50 and 300, while the other values have no bounds.
      if (DevOverlay::Button(std::string{letter, sign < 0 ? '-' : '+'})) value = Clamp(value + sign * step, low, high);
      DevOverlay::SameLine();
    }
  }

  void Begin() override {
    _order = {};
    ApplyInteractiveTarget();
  }

  void ApplyInteractiveTarget() {
    const Pose pose = _flight.plane.go->GetPose();
    // Offset and heading are turned into world terms once, at this moment. At (0, 600, 0) with a
    // yaw of 90 degrees, an offset of 500 forward gives (500, 600, 0), and an ordered heading of
    // 45 becomes 135.
    _flight.smartNav.SetTarget({.position = pose * _order.offset,
                                .headingDeg = _order.headingDeg + pose.rotation.EulerAngles().y,
                                .desiredSpeed = _order.desiredSpeed,
                                .useLeadIn = true});
    // The samples so far belong to the old path and would blur the figures for the new one.
    _deviation = {};
  }

  void DrawPanel() {
    Stepper('X', _order.offset.x, 100);
    Stepper('Z', _order.offset.z, 100);
    Stepper('Y', _order.offset.y, 100);
    Stepper('H', _order.headingDeg, 45);
    Stepper('S', _order.desiredSpeed, 25, 50, 300);
    DevOverlay::Label(" ");
    if (DevOverlay::Button("GO")) ApplyInteractiveTarget();
    DevOverlay::SameLine();
    if (DevOverlay::Button("RESET")) Reset();

    DevOverlay::Label(fmt::format("Target: ({:.0f}, {:.0f}, {:.0f})   H: {:.0f}   Spd: {:.0f}", _order.offset.x,
                                  _order.offset.y, _order.offset.z, _order.headingDeg, _order.desiredSpeed));
    if (_deviation.Count() == 0) return;
    DevOverlay::Label(fmt::format("Dev: avg {:.1f}m  max {:.1f}m   Arrived: {}", _deviation.Mean(),
                                  _deviation.Largest(), _flight.smartNav.HasArrived() ? "True" : "False"));
  }

  ExhibitFlight& _flight;
  Order _order;
  PathDeviation _deviation;
};

template <class... Exhibits>
auto MakeEach() {
  std::vector<std::unique_ptr<AircraftExhibit>> all;
  (all.push_back(std::make_unique<Exhibits>()), ...);
  return all;
}

}  // namespace

void ExhibitFlight::FlyTo(Vec3 point, std::optional<float> headingDeg) {
  smartNav.SetTarget({.position = point, .headingDeg = headingDeg, .useLeadIn = true});
}

void ExhibitFlight::Drive(ISteeringProvider& steering) {
  // Without a controller the flight gets no command, and lastCmd keeps its last value for the
  // overlay.
  if (!plane.controller) return;
  AircraftCapabilities capabilities;
  // Read afresh at each call, as the steering has to work with what the aircraft can do in its
  // present state.
  capabilities.UpdateDynamic(*plane.aircraft);
  lastCmd = steering.GetAttitudeCommand(plane.go->GetPose(), capabilities);
  plane.controller->SetAttitudeCommand(lastCmd);
}

std::vector<std::unique_ptr<AircraftExhibit>> AircraftExhibit::MakeAll() {
  // A new display has to be named here to be made; the list keeps this order.
  return MakeEach<Orbits, Figure8, PatrolBox, NavPoint, FormationV, FormationBreak, HeadingTest, CombatRun,
                  Interactive>();
}

ExhibitFlight& AircraftExhibit::Add(std::string label, const Pose& start, Color pathColor) {
  ExhibitFlight& flight = flights.emplace_back();
  // Copied here because the label is moved into the setup two lines below.
  flight.cameraName = label;
  flight.pathColor = pathColor;
  flight.plane.setup = {.label = std::move(label), .pose = start, .speed = START_SPEED};
  flight.smartNav.groundLayer = {};
  return flight;
}

void AircraftExhibit::Spawn(Ref<SceneObject> prefab, SceneObject& parent) {
  for (ExhibitFlight& flight : flights) {
    // The setup recorded by Add is passed in and the whole plane is replaced by the result, so
    // changes to the setup belong before this call.
    flight.plane = MuseumAircraft::Spawn(prefab, parent, flight.plane.setup);
    flight.plane.HoldStable();
  }
  // Waits until every aircraft exists, because some displays work out their first target from an
  // aircraft's position.
  Begin();
}

bool AircraftExhibit::IsIntact() const {
  return std::ranges::all_of(flights, &MuseumAircraft::IsAeroplane, &ExhibitFlight::plane);
}

// A body that is deactivated comes back at rest, so its motion is kept for it.
void AircraftExhibit::SetActive(bool active) {
  for (ExhibitFlight& flight : flights) {
    const auto body = flight.plane.rb;
    if (!body) continue;
    // Taken before the object is switched off, as the velocities could not be read back
    // afterwards.
    if (!active) flight.pausedMotion = {body->Velocity(), body->AngularVelocity()};
    flight.plane.go->SetActive(active);
    // An aircraft switched on without having been paused has no stored motion and is left as it
    // is. The velocities are set after SetActive, since setting them earlier would be undone.
    if (!active || !flight.pausedMotion) continue;
    body->SetVelocity(flight.pausedMotion->first);
    body->SetAngularVelocity(flight.pausedMotion->second);
  }
}

void AircraftExhibit::Reset() {
  for (const ExhibitFlight& flight : flights) flight.plane.Reset();
  // Follows the loop, so that targets relative to an aircraft are worked out from its start and
  // not from where it had got to.
  Begin();
}

void AircraftExhibit::Step() {
  for (ExhibitFlight& flight : flights) flight.Drive(flight.smartNav);
}

void AircraftExhibit::DrawPaths() const {
  for (const ExhibitFlight& flight : flights) {
    FlightOverlay::DrawWaypoints(flight.waypoints, flight.pathColor);
    // The planned path is drawn at the aircraft's present height, so the line moves up and down
    // with it.
    FlightOverlay::DrawDubinsPath(flight.smartNav, flight.Position().y, flight.pathColor);
  }
}

void AircraftExhibit::DrawOverlay() {
  for (const ExhibitFlight& flight : flights) {
    const auto place = FlightOverlay::ScreenPlace(flight.Position() + Vec3::UP * LABEL_HEIGHT);
    // A label whose place cannot be given on the screen is skipped, and the other flights still
    // get theirs.
    if (!place) continue;
    FlightOverlay::Write(*place, fmt::format("{}  {:.0f}m/s  {:.1f}G  Thr:{:.0f}%  Brk:{}", flight.plane.setup.label,
                                             flight.plane.Speed(), flight.plane.aircraft->G(),
                                             flight.lastCmd.throttle * 100, flight.lastCmd.airBrake ? "ON" : "OFF"));
  }
}

}  // namespace velkor
