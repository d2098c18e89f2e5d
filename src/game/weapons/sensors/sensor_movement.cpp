/*
 * Turns a sensor's pivot and steps its elevation from bar to bar. The base class binds itself to a
 * SensorKel in Awake and works out the pitch of each bar in TriggerScan, while RotatingSensor
 * spins the antenna every frame, copies its azimuth and that pitch to the pivot, and calls
 * TriggerScan once per revolution.
 */
#include "game/weapons/sensors/sensor_movement.h"

#include "engine/base/random.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "game/core/runtime/unit.h"
#include "game/weapons/sensors/sensor_kel.h"

namespace velkor {
namespace {
const RegisterTypes<RotatingSensor> registered;
}  // namespace

void SensorMovement::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, sensorKel, targetTransform, electronicElevationScanEnabled, symmetricPitchScan, scanForward,
                maxScanPitch, scanStages);
}

void SensorMovement::TriggerScan() {
  if (!electronicElevationScanEnabled || scanStages < 1) return;
  currentStage = Modulo(currentStage + (scanForward ? 1 : -1), scanStages);
  if (scanStages == 1) {
    currentPitchAngle = 0;
    return;
  }
  // With 3 bars and 30 degrees, the pitches are 0, -15 and -30, from level upwards, or -30, 0 and
  // 30 when symmetric. A single bar has returned above, since it would divide by zero here.
  const float share = static_cast<float>(currentStage) / static_cast<float>(scanStages - 1);
  currentPitchAngle = maxScanPitch * (symmetricPitchScan ? 2 * share - 1 : -share);
}

void SensorMovement::Awake() {
  if (!sensorKel) sensorKel = Node().GetComponentInChildren<SensorKel>();
  if (!sensorKel) return;
  sensorKel->sensorMovement = this;
  if (!targetTransform) targetTransform = sensorKel->Node();
}

void SensorMovement::Start() {
  if (electronicElevationScanEnabled) currentStage = Random().RangeInt(0, scanStages);
}

void RotatingSensor::Describe(Fields& fields) {
  SensorMovement::Describe(fields);
  VELKOR_FIELDS(fields, physicallyRotatingObject, mechanicalRotationSpeedDegPerSec);
}

void RotatingSensor::Start() {
  SensorMovement::Start();
  if (!physicallyRotatingObject) physicallyRotatingObject = targetTransform;
  if (physicallyRotatingObject) physicallyRotatingObject->RotateLocal(Quat::Euler(0, Random().Range(0, 360), 0));
}

void RotatingSensor::Update() {
  if (!physicallyRotatingObject || !sensorKel || !sensorKel->Unit() || !sensorKel->Unit()->IsAlive()) return;
  const Vec3 turn = mechanicalRotationSpeedDegPerSec * Time::Delta();
  physicallyRotatingObject->RotateLocal(Quat::Euler(turn));
  if (targetTransform) {
    // Only the azimuth is taken from the antenna, so a tilt of its mount does not add to the bar's
    // pitch.
    targetTransform->SetRotation(Quat::Euler(currentPitchAngle, AzimuthOf(physicallyRotatingObject->Forward()), 0));
  }
  _accumulatedAngle += turn.Length();
  if (_accumulatedAngle < 360) return;
  // Keeping the remainder instead of starting from zero stops the bar changes from drifting
  // against the rotation.
  _accumulatedAngle -= 360;
  TriggerScan();
}

}  // namespace velkor
