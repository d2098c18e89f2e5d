/*
 * Points an aircraft's sensor and sets its range, gate and cone to suit the current mode. SetMode
 * copies the mode's settings into the sensor, and Update then takes one path per frame: an AESA
 * only moves a displayed beam, while other sensors either track the unit's locked target or sweep.
 * Track and Sweep share the yaw and pitch angles, so a sweep resumes from where tracking left the
 * sensor. The _inStt flag goes with the narrowed gate and the longer range: Track sets them once
 * aligned, and LeaveStt or SetMode undoes them.
 */
#include "game/weapons/sensors/aircraft_sensor_controller.h"

#include <array>

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/coverage_cone.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {

const RegisterTypes<AircraftSensorController> registered;

constexpr int MODE_COUNT = 3;
constexpr float LEAST_FORWARD = 0.01f;  // of a unit direction that counts as ahead
constexpr Color TRACK_BEAM_COLOR{1, 0.75f, 0.2f, 0.6f};

}  // namespace

void SweepSettings::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, rangeMultiplier, horizontalSpeed, horizontalRange, verticalRange, scanStages, holdingLockTime);
}

void AircraftSensorController::Describe(Fields& fields) {
  SensorMovement::Describe(fields);
  VELKOR_FIELDS(fields, mode, acmSettings, srcSettings, bmbSettings, staringAzimuthLimit, staringUpLimit,
                staringDownLimit);
}

void AircraftSensorController::SetMode(SensorMode newMode) {
  mode = newMode;
  const SweepSettings& settings = CurrentSettings();
  scanStages = settings.scanStages;
  maxScanPitch = settings.verticalRange;
  // The flag is cleared directly because the gate and the multiplier are both written anew below.
  // If the target is still aligned, the next Track enters single-target track again with the new
  // mode's range.
  _inStt = false;
  if (!sensorKel) return;
  sensorKel->SetSttGate(false);
  sensorKel->SetDistanceMultiplier(static_cast<float>(settings.rangeMultiplier));
  sensorKel->holdingLockTimeAfterSignalLost = settings.holdingLockTime;

  const Vec2 beam = sensorKel->CaptureOriginalAngles();
  // The limit is a half-width: a range of 60 degrees gives Max(30, 60) = 60, and only a range
  // above 120 widens it.
  const float gimbal = Max(settings.horizontalRange / 2, GIMBAL_LIMIT);
  if (IsAesa()) {
    // The cone covers the whole sector, so the antenna is turned back to the centre and stays
    // there. With the default settings it is at least 60 degrees wide and 2 * 10 = 20 high.
    sensorKel->SetConeAngles(Max(settings.horizontalRange, beam.x), Max(2 * settings.verticalRange, beam.y));
    if (targetTransform) targetTransform->SetLocalRotation({});
    sensorKel->fieldOfRegard = gimbal;
  } else {
    // The beam still sees half its width beyond the gimbal's limit: a limit of 60 with a beam of 4
    // gives 62.
    sensorKel->fieldOfRegard = IsStaring() ? Max(staringAzimuthLimit, staringDownLimit) : gimbal + beam.x / 2;
  }
}

void AircraftSensorController::NextMode() {
  // The wrap needs MODE_COUNT to match the modes, numbered from 0 without gaps: from 2 it goes to
  // 3 % 3 = 0.
  SetMode(static_cast<SensorMode>((static_cast<int>(mode) + 1) % MODE_COUNT));
}

const SweepSettings& AircraftSensorController::CurrentSettings() const {
  return mode == SensorMode::SRC ? srcSettings : mode == SensorMode::BMB ? bmbSettings : acmSettings;
}

bool AircraftSensorController::IsStaring() const {
  // A radar with no width does not count as staring; it goes through Sweep with an edge of 0.
  return sensorKel && !sensorKel->IsRadar() && HorizontalRange() <= 0;
}

float AircraftSensorController::ScanProgress() const {
  if (HorizontalRange() <= 0 || scanStages < 1) return 0;
  // With a range of 60, a yaw of 15 moving right is 0.5 + 15 / 60 = 0.75 of the bar, and moving
  // left 0.25. In stage 1 of 2, the former gives 1.75 / 2 = 0.875.
  const float alongBar = 0.5f + (_movingRight ? _currentYawAngle : -_currentYawAngle) / HorizontalRange();
  return Clamp01((alongBar + static_cast<float>(currentStage)) / static_cast<float>(scanStages));
}

void AircraftSensorController::Start() {
  // The mode is applied before the base class starts, so that scanStages and maxScanPitch already
  // hold its values there.
  SetMode(mode);
  SensorMovement::Start();
  _currentYawAngle = Random().Range(-0.5f, 0.5f) * HorizontalRange();
  _movingRight = Random().Chance(0.5f);
}

void AircraftSensorController::Update() {
  if (!targetTransform || !sensorKel) return;
  if (IsAesa()) return UpdateAesaTrackBeam();

  if (const Ref<IUnit> target = Candidate()) {
    const Vec3 direction = MountDirectionTo(*target);
    if (CanTrack(target, direction)) return Track(direction);
  }
  // A lock that cannot be tracked ends here too, so the sweep runs with the normal gate and range.
  // A staring sensor simply keeps its last direction.
  LeaveStt();
  if (!IsStaring()) Sweep();
}

void AircraftSensorController::OnDisable() {
  LeaveStt();
  if (_aesaTrackBeam) _aesaTrackBeam->SetEnabled(false);
}

bool AircraftSensorController::IsAesa() const {
  return sensorKel->IsRadar() && sensorKel->scanArchitecture == ScanArchitecture::AESA;
}

/// Of the optical sensors, a pod is for the ground and a scanning tracker for the air.
Ref<IUnit> AircraftSensorController::Candidate() const {
  const Ref<IUnit> own = sensorKel->Unit();
  if (!own || !own->HasLockedTarget()) return {};
  const UnitType type = own->LockedTarget()->GetUnitType();
  const bool flies = type == UnitType::Air || type == UnitType::Heli;
  // A radar takes any target. A scanning optical sensor (IsStaring false) takes only those that
  // fly, and a staring one only those that do not.
  return sensorKel->IsRadar() || flies != IsStaring() ? own->LockedTarget() : nullptr;
}

Vec3 AircraftSensorController::MountDirectionTo(const IUnit& target) const {
  const Vec3 direction = (target.AimPoint() - targetTransform->Position()).Normalized();
  const Ref<SceneObject> mount = targetTransform->Parent();
  // The direction is in the parent's axes because Track applies it as a local rotation.
  return mount ? mount->InverseTransformDirection(direction) : direction;
}

bool AircraftSensorController::CanTrack(Ref<IUnit> target, Vec3 direction) const {
  const float azimuth = std::abs(AzimuthOf(direction));
  const float elevation = ElevationOf(direction);
  if (IsStaring()) {
    // A staring sensor is held only to its angular limits, by default 10 degrees up and 90 down,
    // and needs no detection.
    return azimuth <= staringAzimuthLimit && elevation <= staringUpLimit && elevation >= -staringDownLimit;
  }
  return direction.z > LEAST_FORWARD && Max(azimuth, std::abs(elevation)) <= GIMBAL_LIMIT && sensorKel->Detects(target);
}

void AircraftSensorController::Track(Vec3 direction) {
  const SweepSettings& settings = CurrentSettings();
  const Quat onTarget = Quat::LookRotation(direction);
  const float slewSpeed = settings.horizontalSpeed > 0 ? settings.horizontalSpeed : POD_SLEW_SPEED;
  // A PESA points at the target at once; the others turn by at most slewSpeed * Delta in a frame,
  // for example 1.8 degrees at 90 degrees a second and 0.02 s.
  const Quat aim = sensorKel->scanArchitecture == ScanArchitecture::PESA
                       ? onTarget
                       : RotateTowards(targetTransform->LocalRotation(), onTarget, slewSpeed * Time::Delta());
  targetTransform->SetLocalRotation(aim);
  // Storing the angles lets Sweep go on from here. Pitch counts downwards and elevation upwards,
  // hence the minus.
  _currentYawAngle = AzimuthOf(aim.Forward());
  currentPitchAngle = -ElevationOf(aim.Forward());

  // Alignment matters only on entry: once in single-target track, a larger error does not end it.
  if (_inStt || Angle(aim, onTarget) >= STT_ALIGN_ANGLE) return;
  _inStt = true;
  if (IsStaring()) return;
  sensorKel->SetSttGate(true);
  sensorKel->SetDistanceMultiplier(STT_RANGE_FACTOR * static_cast<float>(settings.rangeMultiplier));
}

void AircraftSensorController::LeaveStt() {
  // The exchange clears the flag even without a sensor, and makes repeated calls do nothing.
  if (!std::exchange(_inStt, false) || !sensorKel) return;
  sensorKel->SetSttGate(false);
  sensorKel->SetDistanceMultiplier(static_cast<float>(CurrentSettings().rangeMultiplier));
}

void AircraftSensorController::Sweep() {
  const bool mechanical = sensorKel->scanArchitecture == ScanArchitecture::Mechanical;
  const float step = CurrentSettings().horizontalSpeed * Time::Delta() * (mechanical ? 1 : ELECTRONIC_SWEEP_FACTOR);
  const float edge = Max(HorizontalRange() / 2, 0);
  // Tracking may have left the yaw outside the sweep; the clamp brings it back. It also lands
  // exactly on the edge, which the equality test below relies on.
  _currentYawAngle = Clamp(_currentYawAngle + (_movingRight ? step : -step), -edge, edge);
  if (_currentYawAngle == (_movingRight ? edge : -edge)) {
    _movingRight = !_movingRight;
    TriggerScan();
  }
  targetTransform->SetLocalRotation(Quat::Euler(currentPitchAngle, _currentYawAngle, 0));
}

/// The locked target gets every other frame, and all the tracked ones share the rest.
std::optional<Vec3> AircraftSensorController::PickTrackDwell() const {
  const Ref<IUnit> own = sensorKel->Unit();
  if (!own || !sensorKel->losSensor) return {};
  const int frame = Time::FrameCount();
  std::array<Vec3, AESA_MAX_TRACK_DWELLS> dwells;
  int count = 0;
  for (const auto unit : sensorKel->detectedUnits) {
    if (!unit || !unit->IsAlive() || unit->team == own->team || !sensorKel->losSensor->InView(unit->Position()) ||
        Distance(unit->Position(), Position()) > sensorKel->CurrentDetectDistance()) {
      continue;
    }
    if (frame % 2 == 0 && unit == own->LockedTarget()) return MountDirectionTo(*unit);
    dwells[count] = MountDirectionTo(*unit);
    // Stopping at the limit keeps the next write inside the array.
    if (++count == AESA_MAX_TRACK_DWELLS) break;
  }
  // Halving the frame number steps through the list on odd frames: with three dwells, frames 1, 3
  // and 5 pick 0, 1 and 2.
  return count > 0 ? std::optional(dwells[frame / 2 % count]) : std::nullopt;
}

void AircraftSensorController::UpdateAesaTrackBeam() {
  // The beam is only a display, so no dwell is picked while the cones are hidden. The cone is
  // created at the first dwell and then reused.
  const std::optional<Vec3> dwell = SensorKel::ConesVisible() ? PickTrackDwell() : std::nullopt;
  if (dwell && !_aesaTrackBeam) {
    _aesaTrackBeam = CoverageCone::Create("aesa_track_beam", *targetTransform, TRACK_BEAM_COLOR);
    _aesaTrackBeam->horizontalAngle = _aesaTrackBeam->verticalAngle = AESA_TRACK_BEAM_ANGLE;
  }
  if (_aesaTrackBeam) _aesaTrackBeam->SetEnabled(dwell.has_value());
  if (!dwell) return;
  _aesaTrackBeam->reach = sensorKel->CurrentDetectDistance();
  _aesaTrackBeam->Node().SetLocalRotation(Quat::LookRotation(*dwell));
}

}  // namespace velkor
