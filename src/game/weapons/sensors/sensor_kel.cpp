/*
 * Turns the signals of a LineOfSightSensor into a list of detected units. Scheduled pulses make
 * that sensor emit signals; OnSignal filters them and registers new targets, OnSignalLost starts a
 * hold timer, and a second schedule drops the targets whose timer has run out. A detection is
 * recorded here, with the parent and in the target's SensorHit, so removal goes through
 * ForceUnregisterUnit to keep the three in step. The class also adjusts the sensor's range and
 * angles and keeps the drawn cone matched to them.
 */
#include "game/weapons/sensors/sensor_kel.h"

#include "engine/base/lists.h"
#include "engine/scene/clock.h"
#include "engine/scene/register.h"
#include "engine/scene/world_local.h"
#include "game/core/runtime/unit.h"
#include "game/core/settings/game_settings.h"
#include "game/core/terrain/ground_spotting.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/sensors/coverage_cone.h"
#include "game/weapons/sensors/line_of_sight_sensor.h"
#include "game/weapons/sensors/range_sensor.h"
#include "game/weapons/sensors/sensor_hit.h"
#include "game/weapons/sensors/sensor_movement.h"
#include "game/weapons/sensors/unit_sensor.h"
#include "game/weapons/weapon_system.h"

namespace velkor {
namespace {

const RegisterTypes<SensorKel> registered;

constexpr float PULSE_INTERVAL = 0.3f;    // seconds
constexpr float CLEANUP_INTERVAL = 0.5f;  // seconds
constexpr int SENSORS_PER_FRAME = 2;
constexpr int PULSES_PER_RANGE_PULSE = 10;

constexpr Color RADAR_CONE_COLOR{0.4f, 1, 0.4f, 0.35f};
constexpr Color OPTICAL_CONE_COLOR{1, 1, 1, 0.3f};

WorldLocal<std::vector<Ref<SensorKel>>> activeSensors;
WorldLocal<std::vector<Ref<SensorKel>>> replayShownSensors;
WorldLocal<bool> conesVisible;

}  // namespace

void SensorKel::Describe(Fields& fields) {
  VELKOR_FIELDS(fields, band, role, scanArchitecture, rwrCode, holdingLockTimeAfterSignalLost, isMissileTrackingSensor,
                parent);
}

const std::vector<Ref<SensorKel>>& SensorKel::ActiveSensors() { return *activeSensors; }

bool SensorKel::ConesVisible() { return *conesVisible; }

void SensorKel::SetConesVisible(bool visible) {
  if (std::exchange(*conesVisible, visible) == visible) return;
  for (const auto sensor : *activeSensors) sensor->UpdateCone();
  // A sensor shown in a replay may be disabled and so be absent from activeSensors, which is why
  // this second list is walked too.
  for (const auto sensor : std::vector(*replayShownSensors)) {
    if (sensor) sensor->UpdateCone();
  }
}

void SensorKel::ShowInReplay(bool shown) {
  _shownInReplay = shown;
  // Erasing first keeps the list free of duplicates when the sensor is shown twice in a row.
  std::erase(*replayShownSensors, Ref(this));
  if (shown) replayShownSensors->push_back(this);
  UpdateCone();
}

Ref<IUnit> SensorKel::Unit() const { return parent ? parent->parent : Ref<IUnit>(); }

bool SensorKel::RwrVisible() const {
  // An AESA radar in a warning band goes unheard while its role is Search, but is heard in the
  // FireControl role.
  return IsWarningBand(band) && !(scanArchitecture == ScanArchitecture::AESA && role == SensorRole::Search);
}

bool SensorKel::Detects(Ref<IUnit> target) const { return detectedUnits.Contains(target); }

// A coasting target has lost its signal but is still in detectedUnits until its timer runs out.
bool SensorKel::IsCoasting(Ref<IUnit> target) const {
  return std::ranges::find(_dropTimers, target, &DropTimer::unit) != _dropTimers.end();
}

// The target is taken by value because callers pass an element of detectedUnits or _dropTimers,
// the very lists that are erased from here.
void SensorKel::ForceUnregisterUnit(Ref<IUnit> target) {
  detectedUnits.Remove(target);
  std::erase_if(_dropTimers, [&](const DropTimer& timer) { return timer.unit == target; });
  if (parent) parent->TryUnregisterDetectedUnit(target);
  if (target && target->sensorHit) target->sensorHit->UnregisterSensorDetectedThis(this);
}

bool SensorKel::InCoverage(Vec3 point) const {
  if (!losSensor) return false;
  const Vec3 local = Node().InverseTransformDirection(point - Position());
  if (local.Length() > losSensor->maxDistance) return false;
  // Close in, direction is ignored, so even a point behind the sensor is covered.
  if (local.Length() <= POINT_BLANK) return true;
  return local.z > 0 && std::abs(AzimuthOf(local)) <= losSensor->maxHorizontalAngle &&
         std::abs(Atan2Deg(local.y, local.z)) <= losSensor->maxVerticalAngle;
}

float SensorKel::CurrentDetectDistance() const { return losSensor ? losSensor->maxDistance : 0; }

void SensorKel::SetSttGate(bool on) {
  if (std::exchange(_sttGateActive, on) == on) return;
  if (!on) return RestoreConeAngles();
  // The smaller value is taken for each axis, so a cone that is already narrower than the gate is
  // not widened by it.
  const Vec2 gate = Min(CaptureOriginalAngles(), {STT_GATE_ANGLE, STT_GATE_ANGLE});
  SetConeAngles(gate.x, gate.y);
}

void SensorKel::SetDistanceMultiplier(float multiplier) {
  if (!losSensor) return;
  // The factor applies to the original distance, so calls do not compound: 10000 m set to 0.6
  // twice gives 6000 m, not 3600 m.
  losSensor->maxDistance = _originalMaxDistance * multiplier;
  // The coarse stage has to follow, or a longer reach would find no candidates beyond the old
  // radius and its margin.
  _rangeSensor->SetRadius(losSensor->maxDistance);
  UpdateCone();
}

void SensorKel::SetConeAngles(float horizontal, float vertical) {
  if (!losSensor) return;
  CaptureOriginalAngles();
  losSensor->maxHorizontalAngle = horizontal;
  losSensor->maxVerticalAngle = vertical;
  UpdateCone();
}

void SensorKel::RestoreConeAngles() {
  if (_originalAngles) SetConeAngles(_originalAngles->x, _originalAngles->y);
}

Vec2 SensorKel::CaptureOriginalAngles() {
  // Only the first call stores the angles. Later calls return the same pair, even while the cone
  // is narrowed, so that RestoreConeAngles has the true ones to go back to.
  if (!_originalAngles) {
    _originalAngles = losSensor ? Vec2{losSensor->maxHorizontalAngle, losSensor->maxVerticalAngle} : Vec2{};
  }
  return *_originalAngles;
}

void SensorKel::OnScheduledUpdate(ScheduleGroup group) {
  // Cleanup comes before the radar option is tested, so held targets still expire while the option
  // is off.
  if (group == ScheduleGroup::SensorCleanup) return DropExpired();
  if (!losSensor || !GameSettings::Instance().optionEnableRadarSystem) return;
  losSensor->Pulse();
  // The coarse list is refreshed on every tenth pulse, about every 3 s at the 0.3 s interval; its
  // margin covers what targets move in between.
  if (++_rangeSensorCounter % PULSES_PER_RANGE_PULSE == 0) _rangeSensor->Pulse();
}

void SensorKel::Awake() {
  JoinUnit();
  losSensor = GetComponent<LineOfSightSensor>();
  if (!losSensor) return;
  // This is the same component that the LineOfSightSensor on this object uses, so a pulse or
  // radius set here reaches its candidates.
  _rangeSensor = Node().GetOrAddComponent<RangeSensor>();
  _originalMaxDistance = losSensor->maxDistance;
  Listen(losSensor->signalReceived, &SensorKel::OnSignal);
  Listen(losSensor->signalLost, &SensorKel::OnSignalLost);
}

void SensorKel::Start() {
  JoinUnit();  // a pod may have been hung on its unit since it woke
  if (parent && !parent->Powers(*this)) SetEnabled(false);
}

void SensorKel::OnEnable() {
  activeSensors->push_back(this);
  if (sensorMovement) sensorMovement->SetEnabled(true);
  ScheduleManager::Register(ScheduleGroup::Sensor, *this, PULSE_INTERVAL, SENSORS_PER_FRAME);
  ScheduleManager::Register(ScheduleGroup::SensorCleanup, *this, CLEANUP_INTERVAL, SENSORS_PER_FRAME);
  UpdateCone();
}

// Disabling drops every target at once, whatever hold time is left. The loop ends because each
// call takes the last unit out of detectedUnits.
void SensorKel::OnDisable() {
  std::erase(*activeSensors, Ref(this));
  if (sensorMovement) sensorMovement->SetEnabled(false);
  ScheduleManager::Unregister(ScheduleGroup::Sensor, *this);
  ScheduleManager::Unregister(ScheduleGroup::SensorCleanup, *this);
  while (!detectedUnits.empty()) ForceUnregisterUnit(detectedUnits.back());
  if (_cone) _cone->SetEnabled(false);
}

void SensorKel::OnDestroy() {
  if (parent) std::erase(parent->sensorKels, Ref(this));
  // Disabling leaves a sensor in the replay list, so it has to be taken out here.
  std::erase(*replayShownSensors, Ref(this));
}

void SensorKel::JoinUnit() {
  // A parent that is already set wins; the hierarchy is searched only without one.
  if (const auto unit = parent ? nullptr : Node().GetComponentInParent<IUnit>()) parent = unit->sensor;
  if (!parent) return;
  AddOnce(parent->sensorKels, this);
  // The first missile-tracking sensor to join takes the place, and later ones leave it alone.
  if (isMissileTrackingSensor && !parent->missileTrackingSensor) parent->missileTrackingSensor = this;
}

void SensorKel::OnSignal(SensorHit& hit, float strength) {
  const Ref<IUnit> target = hit.parent;
  // Past this test the target, the parent and its unit are all non-null, which the dereferences
  // below depend on.
  if (Ignores(target)) return;
  // A signal that is too weak counts as lost, so a held target starts to coast. At half of
  // maxDistance the strength is 0.55: a stealthStrength of 0.5 is detected, one of 0.6 is not.
  if (strength < hit.stealthStrength || DetectionDenied(*target, hit)) return OnSignalLost(hit);
  if (GroundSpotting::Instance && GroundSpotting::Instance->Conceals(*target, *Unit())) return OnSignalLost(hit);

  // The timer is cancelled before the Add below, because a target that is already held returns
  // there and would otherwise still expire.
  std::erase_if(_dropTimers, [&](const DropTimer& timer) { return timer.unit == target; });
  if (!detectedUnits.Add(target)) return;
  parent->RegisterDetectedUnit(target);
  hit.RegisterSensorDetectedThis(this);
}

void SensorKel::OnSignalLost(SensorHit& hit) {
  if (!Detects(hit.parent)) return;
  if (holdingLockTimeAfterSignalLost <= 0) return ForceUnregisterUnit(hit.parent);
  // The timer starts once, so further weak signals do not prolong the hold.
  if (!IsCoasting(hit.parent)) _dropTimers.push_back({hit.parent, Time::Now()});
}

bool SensorKel::Ignores(Ref<IUnit> target) const {
  const Ref<IUnit> own = Unit();
  if (!own || !target || target == own) return true;
  const Ref<DropBomb> munition = own.As<DropBomb>();
  // A munition's own sensor also passes over the unit that carries or launched it.
  return munition && (target == OwningUnit(munition->ParentUnit()) || target == munition->LaunchingUnit());
}

void SensorKel::DropExpired() {
  // The timers are in the order of their start.
  while (!_dropTimers.empty() && Time::Now() - _dropTimers.front().lostAt >= holdingLockTimeAfterSignalLost) {
    // This call erases the front timer, which moves the loop on. With a hold of 2 s and losses at
    // 10 s and 11 s, a run at 12.1 s drops the first and stops at the second.
    ForceUnregisterUnit(_dropTimers.front().unit);
  }
}

void SensorKel::UpdateCone() {
  const bool shown = *conesVisible && losSensor && (IsActiveAndEnabled() || (_shownInReplay && Node().IsActive()));
  // The cone is created the first time it is shown, and after that only switched on and off.
  if (shown && !_cone) _cone = CoverageCone::Create("Cone", Node(), IsRadar() ? RADAR_CONE_COLOR : OPTICAL_CONE_COLOR);
  if (!_cone) return;
  _cone->SetEnabled(shown);
  _cone->horizontalAngle = losSensor->maxHorizontalAngle;
  _cone->verticalAngle = losSensor->maxVerticalAngle;
  _cone->reach = losSensor->maxDistance;
}

}  // namespace velkor
