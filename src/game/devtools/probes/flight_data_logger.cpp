/*
 * Builds a table of flight data in memory, one row for each physics step, and writes it out when
 * recording stops. StartRecording empties the table and stores the current attitude, AppendRow
 * measures its turn rates against the stored attitude and then replaces it, and StopRecording
 * saves the text. The key is polled in Update while rows are added in FixedUpdate, so row spacing
 * does not depend on the frame rate.
 */
#include "game/devtools/probes/flight_data_logger.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/ui/dev_overlay.h"
#include "engine/ui/ui.h"
#include "game/core/runtime/floating_origin.h"
#include "game/devtools/flight/flight_scene.h"
#include "game/devtools/probes/probe_output.h"
#include "game/units/air/aircraft_kel.h"

namespace velkor {
namespace {

const RegisterTypes<FlightDataLogger> registered;

constexpr float LEAST_PROJECTION = 1e-5f;
// Compared with a squared length, so a previous nose vector of length 0.1 or less gives no rate.
constexpr float LEAST_PREVIOUS_SQUARED = 0.01f;

// The label at the upper right, in pixels.
constexpr float LABEL_FROM_RIGHT = 300, LABEL_TOP = 10;
constexpr float IDLE_FONT = 12, RECORDING_FONT = 16, OVERLAY_FONT = 13;
constexpr Color IDLE_COLOR{1, 1, 1, 0.6f};
constexpr Color RECORDING_COLOR{1, 0, 0, 1};

// Gives zero for a vector too short to have a dependable direction, instead of dividing by almost
// nothing.
Vec3 UnitOrZero(Vec3 v) {
  const float length = v.Length();
  return length > LEAST_PROJECTION ? v / length : Vec3{};
}

}  // namespace

void FlightDataLogger::Describe(Fields& fields) { VELKOR_FIELDS(fields, toggleKey, autoStart, aircraftUnit, rb); }

float FlightDataLogger::PitchRate(Vec3 previous, Vec3 forward, Vec3 right, float dt) {
  if (previous.LengthSquared() <= LEAST_PREVIOUS_SQUARED || dt <= 0) return 0;
  // Projecting both noses onto the plane square to `right` removes the sideways part of the turn.
  // A change of 2 degrees in 0.02 s gives a rate of 100.
  const Vec3 from = UnitOrZero(ProjectOnPlane(previous, right));
  const Vec3 to = UnitOrZero(ProjectOnPlane(forward, right));
  return SignedAngle(from, to, right) / dt;
}

float FlightDataLogger::AngleRate(float previous, float now, float dt) {
  // Repeat brings the change into 0 to 360 and the next line folds the upper half down: 350 to 10
  // gives 20, and 10 to 350 gives 340, then -20.
  float change = Repeat(now - previous, 360);
  if (change > 180) change -= 360;
  return change / Max(dt, LEAST_STEP);
}

std::pair<Vec3, float> FlightDataLogger::FlightPath(Vec3 velocity, Vec3 forward) {
  const Vec3 path = velocity.Length() > LEAST_SPEED ? velocity.Normalized() : forward;
  // An angle to a zero vector has no meaning, so 0 is reported.
  const bool degenerate = path.LengthSquared() <= 0 || forward.LengthSquared() <= 0;
  return {path, degenerate ? 0 : Angle(path, forward)};
}

// Overwrites a reference that was already set, unlike FillFromObject, which fills just the empty
// ones.
void FlightDataLogger::Reset() { aircraftUnit = GetComponent<AircraftKel>(); }

void FlightDataLogger::FillFromObject() {
  if (!aircraftUnit) aircraftUnit = GetComponent<AircraftKel>();
  if (!rb) rb = GetComponent<Rigidbody>();
}

void FlightDataLogger::Awake() { FillFromObject(); }

void FlightDataLogger::Start() {
  Listen(DevOverlay::Drawing(), &FlightDataLogger::DrawLabel);
  if (autoStart) StartRecording();
}

void FlightDataLogger::Update() {
  if (!Input::WasPressed(toggleKey)) return;
  recording ? StopRecording() : StartRecording();
}

void FlightDataLogger::StartRecording() {
  // Looked up again here, so components added after Awake are still found.
  FillFromObject();
  csv.clear();
  csv.reserve(TABLE_ROOM);
  csv += HEADER;
  startTime = Time::Now();
  // The starting attitude is stored so that the first row's rates don't compare with zeros or with
  // the end of an earlier recording.
  prevForward = Node().Forward();
  const Vec3 euler = Node().Rotation().EulerAngles();
  prevYaw = euler.y;
  prevRoll = euler.z;
  recording = true;
  Log::Info("[FlightDataLogger] START recording on {}", Node().Name());
}

void FlightDataLogger::FixedUpdate() {
  // Without an aircraft or a body no row is added, and the saved file holds the header alone.
  if (recording && aircraftUnit && rb) AppendRow();
}

void FlightDataLogger::AppendRow() {
  const AircraftKel& unit = *aircraftUnit;
  const float dt = Time::FIXED_DELTA;
  const Vec3 velocity = rb->Velocity();
  const Vec3 forward = Node().Forward();
  const Vec3 euler = Node().Rotation().EulerAngles();
  const auto [path, noseVelAngle] = FlightPath(velocity, forward);
  const Vec2 stick = unit.PitchRoll();
  // The order must match HEADER, column for column. The velX to velZ columns hold the unit
  // direction of flight, not metres a second; the speed has its own column.
  csv += fmt::format(
      "{:.3f},{:.2f},{:.1f},{:.3f},{:.3f},{:.3f},{:.2f},{:.2f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.3f},{:.2f},{:.2f},"
      "{:.2f},{:.2f},{}\n",
      Time::Now() - startTime, velocity.Length(), FloatingOrigin::AbsoluteY(Node().Position().y), unit.Throttle(),
      stick.x, stick.y, unit.Aoa(), unit.G(), forward.x, forward.y, forward.z, path.x, path.y, path.z, noseVelAngle,
      PitchRate(prevForward, forward, Node().Right(), dt), AngleRate(prevYaw, euler.y, dt),
      AngleRate(prevRoll, euler.z, dt), unit.IsCobraMode() ? "1" : "0");
  // Replaced only after the row has used the old values.
  prevForward = forward;
  prevYaw = euler.y;
  prevRoll = euler.z;
}

void FlightDataLogger::StopRecording() {
  if (!recording) return;
  // Cleared before the write, so a failed save still ends the recording. The text stays in `csv`
  // until the next start.
  recording = false;
  outPath = ProbeOutput::FileFor(fmt::format("flightlog_{}.csv", LocalTimeText("%Y%m%d_%H%M%S")));
  try {
    // A false return is turned into an exception so that both kinds of failure end in the same
    // warning.
    if (!Files::Write(outPath, csv)) throw std::runtime_error("cannot write " + outPath.string());
    Log::Info("[FlightDataLogger] STOP. Saved {} chars to {}", csv.size(), outPath.string());
  } catch (const std::exception& error) {
    Log::Warning("[FlightDataLogger] Save failed: {}", error.what());
  }
}

/// The overlay's font has no bullet, so the one that opens the recording label is drawn.
void FlightDataLogger::DrawLabel() const {
  const Vec2 at{Ui::ScreenSize().x - LABEL_FROM_RIGHT, LABEL_TOP};
  if (!recording) return DevOverlay::LabelAt(at, "F10 start flight log", IDLE_COLOR, IDLE_FONT / OVERLAY_FONT);
  const float scale = RECORDING_FONT / OVERLAY_FONT;
  const std::string text = fmt::format("\u25cf REC  {:.1f}s  (F10 stop)", Time::Now() - startTime);
  // Cuts the bullet off by its length in bytes, which is more than one in UTF-8.
  const std::string_view rest = std::string_view(text).substr(std::string_view("\u25cf").size());
  const float em = DevOverlay::LabelSize("M").y * scale;
  DevOverlay::DotAt(at + Vec2{em * 0.4f, em * 0.5f}, em * 0.35f, RECORDING_COLOR);
  DevOverlay::LabelAt(at + Vec2{em * 0.4f, 0}, rest, RECORDING_COLOR, scale);
}

}  // namespace velkor
