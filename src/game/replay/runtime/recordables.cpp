#include "game/replay/runtime/recordables.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/base/log.h"
#include "engine/recording/record_operation.h"
#include "engine/recording/recorders.h"
#include "engine/render/effects/particle_system.h"
#include "game/core/stage/stage.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/ground/geared_vehicle_physics.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/rotor/flight_controller.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/turret.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

// One entry for each column of a sample; the recorders that use it return four values from
// Capture.
constexpr int FOUR_CONTROLS[] = {1000, 1000, 1000, 1000};

std::array<float, 4> BlendedControls(const SamplePair& samples) {
  // Blended values are held between -2 and 2, so 2.6 becomes 2. A column with a wider range must
  // be read from the samples directly.
  const auto control = [&](int column) { return Clamp(static_cast<float>(samples.Blended(column)), -2, 2); };
  return {control(0), control(1), control(2), control(3)};
}

/// Throttle, stick and rudder, for the flames, the control surfaces and the engine's sound.
class ReplayAircraftKel final : public Recorder {
 public:
  explicit ReplayAircraftKel(Ref<AircraftKel> aircraft) : _aircraft(aircraft) {}

  std::string_view TypeName() const override { return "ReplayAircraftKel"; }
  std::span<const int> Resolutions() const override { return FOUR_CONTROLS; }

  std::optional<Sample> Capture() const override {
    // Once the aircraft is gone there is no sample, rather than one full of zeros.
    if (!_aircraft) return {};
    return Sample{_aircraft->Throttle(), _aircraft->PitchRoll().x, _aircraft->PitchRoll().y, _aircraft->Rudder()};
  }

  void Apply(const SamplePair& samples, const Playhead&) override {
    const auto [throttle, x, y, rudder] = BlendedControls(samples);
    // The blended values go to replayData and leave the aircraft's own inputs alone, whereas the
    // helicopter's recorder writes the input fields themselves.
    _aircraft->replayData = {throttle, {x, y}, rudder};
  }

 private:
  Ref<AircraftKel> _aircraft;
};

class ReplayHelicopterKel final : public Recorder {
 public:
  explicit ReplayHelicopterKel(Ref<FlightController> controls) : _controls(controls) {}

  std::string_view TypeName() const override { return "ReplayHelicopterKel"; }
  std::span<const int> Resolutions() const override { return FOUR_CONTROLS; }

  std::optional<Sample> Capture() const override {
    if (!_controls) return {};
    return Sample{_controls->liftInput, _controls->pitchInput, _controls->rollInput, _controls->yawInput};
  }

  void Apply(const SamplePair& samples, const Playhead&) override {
    // std::tie is assigned from a tuple, and tuple_cat makes one of the array. The fields must
    // stand in the order in which Capture lists them.
    std::tie(_controls->liftInput, _controls->pitchInput, _controls->rollInput, _controls->yawInput) =
        std::tuple_cat(BlendedControls(samples));
  }

 private:
  Ref<FlightController> _controls;
};

/// Speed, throttle and steering, for the wheels, the exhaust and the engine's sound.
class ReplayGearedVehicle final : public Recorder {
 public:
  explicit ReplayGearedVehicle(Ref<GearedVehiclePhysics> vehicle) : _vehicle(vehicle) {}

  std::string_view TypeName() const override { return "ReplayGearedVehicle"; }
  std::span<const int> Resolutions() const override { return TENTHS; }

  std::optional<Sample> Capture() const override {
    if (!_vehicle) return {};
    // Speed comes last, apart from the two controls, because Apply reads it in another way.
    return Sample{_vehicle->DriveThrottle(), _vehicle->steerInput, _vehicle->ForwardSpeed()};
  }

  void Apply(const SamplePair& samples, const Playhead&) override {
    const auto controls = BlendedControls(samples);
    _vehicle->steerInput = controls[1];
    // Speed is taken straight from the samples, since BlendedControls would cut a speed of 14.5
    // down to 2.
    _vehicle->SetDriveForReplay(static_cast<float>(samples.Blended(2)), controls[0]);
  }

 private:
  static constexpr int TENTHS[] = {10, 10, 10};

  Ref<GearedVehiclePhysics> _vehicle;
};

/// Where a soldier aims, and whether he crouches.
class ReplaySoldier final : public Recorder {
 public:
  explicit ReplaySoldier(Ref<CharacterKel> soldier) : _soldier(soldier) {}

  std::string_view TypeName() const override { return "ReplaySoldier"; }
  std::span<const int> Resolutions() const override { return FOUR_CONTROLS; }

  std::optional<Sample> Capture() const override {
    if (!_soldier) return {};
    // The direction is kept, not the point. It is a difference of two scene positions, so a shift
    // of the origin does not alter it, and as a unit vector its parts stay within -1 and 1.
    const Vec3 aim = (_soldier->AimWorldPoint() - _soldier->AimPoint()).Normalized();
    return Sample{aim.x, aim.y, aim.z, _soldier->IsCrouched() ? 1.0 : 0.0};
  }

  void Apply(const SamplePair& samples, const Playhead&) override {
    const auto [x, y, z, crouch] = BlendedControls(samples);
    _soldier->SetAimAt(_soldier->AimPoint() + Vec3{x, y, z} * _soldier->fireAimDistance);
    if (_soldier->IsCrouched() != (crouch > 0.5f)) _soldier->ToggleCrouch();
    const auto gun = _soldier->fireTurret;
    // Comes after SetAimAt, so that the muzzle turns to the new aim point.
    if (gun && gun->muzzle) gun->muzzle->LookAt(_soldier->AimWorldPoint());
  }

 private:
  Ref<CharacterKel> _soldier;
};

/// A gun's trigger and its count of rounds. The stand-in fires whenever the count goes up, so no single shot is lost
/// between two samples.
class ReplayWeaponSystem final : public Recorder {
 public:
  explicit ReplayWeaponSystem(Ref<Turret> gun) : _gun(gun) {}

  std::string_view TypeName() const override { return "ReplayWeaponSystem"; }
  std::span<const int> Resolutions() const override { return WHOLE_NUMBERS; }

  std::optional<Sample> Capture() const override {
    if (!_gun) return {};
    return Sample{_gun->IsFiring() ? 1.0 : 0.0, static_cast<double>(_gun->TotalRoundsFired())};
  }

  void Apply(const SamplePair& samples, const Playhead& playhead) override {
    // The count is taken from the earlier sample unblended, as a blend would give fractions of a
    // round.
    const double rounds = samples.from[ROUNDS];
    // The shown count is updated before the return below, so rounds passed over while rewinding or
    // inactive are not fired later. After a rewind from 90 to 40 the gun fires again when the
    // count reaches 41.
    const bool fired = rounds > std::exchange(_shownRounds, rounds);
    if (playhead.step <= 0 || !_gun->Node().IsActive()) return;
    // A gun that can fire again within one sample interval may add several rounds between two
    // samples, so its count alone cannot time the shots.
    const bool streams = _gun->cooldown < RecordOperation::SAMPLE_INTERVAL;
    if (fired && !streams) _gun->SetCooldownLeft(0);
    // A slow gun going from 10 to 11 rounds tries once, when the earlier sample reads 11. A
    // streaming gun between samples of 10 and 13 tries at each step forward.
    if (fired || (streams && samples.to[ROUNDS] > rounds)) _gun->TryFire();
    if (samples.from[TRIGGER] != 0) _gun->KeepFiringAlive();
  }

 private:
  enum Column { TRIGGER, ROUNDS };
  static constexpr int WHOLE_NUMBERS[] = {1, 1};

  Ref<Turret> _gun;
  double _shownRounds = 0;
};

void AddGunRecorders(RecordedObject& object, Turret& gun) {
  for (const auto mount : {gun.horizontalRotatingObject, gun.verticalRotatingObject, gun.verticalRotatingObjectSecond,
                           gun.verticalRotatingObjectThird}) {
    // A gun that is fixed or has a parent turret gets no rotation recorders, but still gets one
    // for its shots.
    if (mount && !gun.isFixed && !gun.parentTurret) object.Add<LocalRotationRecorder>(mount);
  }
  object.Add<ReplayWeaponSystem>(gun);
}

// The names keep the order of the recorders, so they line up with the ids that MakeSavedRef
// collects.
std::vector<std::string> TypesOf(const RecordedObject& object) {
  std::vector<std::string> types;
  for (const auto& recorder : object.recorders) types.emplace_back(recorder->TypeName());
  return types;
}

}  // namespace

RecordedObject RecordablesOfUnit(IUnit& unit) {
  RecordedObject object{unit.Node()};
  object.Add<TransformRecorder>(object.node);
  object.Add<EnabledStateRecorder>(object.node);
  // These checks are independent of one another, so a unit gets a recorder for each kind of
  // controls it has.
  if (const auto aircraft = Ref(unit).As<AircraftKel>()) object.Add<ReplayAircraftKel>(aircraft);
  if (const auto controls = unit.GetComponent<FlightController>()) object.Add<ReplayHelicopterKel>(controls);
  if (const auto soldier = Ref(unit).As<CharacterKel>()) object.Add<ReplaySoldier>(soldier);
  if (const auto wheels = unit.GetComponent<GearedVehiclePhysics>()) object.Add<ReplayGearedVehicle>(wheels);
  return object;
}

RecordedObject RecordablesOfChild(SceneObject& child) {
  RecordedObject object{child};
  if (const auto missile = child.GetComponent<MissileORVA>()) {
    // Without a laucherSlot, whatever is the missile's parent at the time of this call counts as
    // its rail.
    const auto rail = missile->laucherSlot ? missile->laucherSlot : child.Parent();
    object.Add<ParentRecorder>(child, rail, Stage::Root());
    object.Add<TransformRecorder>(child, rail);
    object.Add<EnabledStateRecorder>(child);
  } else if (const auto guns = child.GetComponents<Turret>(); !guns.empty()) {
    // One node may hold several guns. They share one RecordedObject, which then has several
    // recorders of the same type.
    for (const auto gun : guns) AddGunRecorders(object, *gun);
  } else {
    object.Add<TransformRecorder>(child);
    if (const auto wheels = child.GetComponent<GearedVehiclePhysics>()) object.Add<ReplayGearedVehicle>(wheels);
  }
  return object;
}

RecordedObject RecordablesOfBomb(DropBomb& bomb) {
  RecordedObject object{bomb.Node()};
  object.Add<TransformRecorder>(object.node);
  if (const auto particles = bomb.GetComponent<ParticleSystem>()) object.Add<ParticleRecorder>(particles);
  return object;
}

RecordedObject RecordablesOfTrail(SceneObject& trail) {
  // No pose is recorded for a trail; its SavedSmokeTrail names the missile or bomb and the path of
  // the object it follows.
  RecordedObject object{.node = trail, .transient = true};
  object.Add<EnabledStateRecorder>(trail);
  return object;
}

SavedReplayObjectRef MakeSavedRef(const RecordedObject& object, std::string path) {
  SavedReplayObjectRef saved{std::move(path), object.id, {}, TypesOf(object)};
  // Ids are added in the order of the recorders, so componentIds[i] belongs to componentTypes[i].
  for (const auto& recorder : object.recorders) saved.componentIds.push_back(recorder->id);
  return saved;
}

bool AssignSavedIdentities(RecordedObject& object, const SavedReplayObjectRef& saved) {
  const std::vector<std::string> types = TypesOf(object);
  // The order of the types may differ, but not how many there are of each. The size check also
  // keeps the index into componentIds below within its range.
  if (saved.componentIds.size() != types.size() || !std::ranges::is_permutation(types, saved.componentTypes)) {
    Log::Warning("[ReplaySave] Component set mismatch on '{}' — recorded: [{}] current: [{}]", object.node->Name(),
                 fmt::join(saved.componentTypes, ","), fmt::join(types, ","));
    return false;
  }
  object.id = saved.objectId;
  std::vector<std::string> unclaimed = saved.componentTypes;  // those of one type go in their order
  for (const auto& recorder : object.recorders) {
    const auto claimed = std::ranges::find(unclaimed, recorder->TypeName());
    recorder->id = saved.componentIds[claimed - unclaimed.begin()];
    // A claimed name is blanked so that the next recorder of that type finds the following one.
    // With saved types A, B, A and ids 4, 5, 6, recorders in the order A, A, B get 4, 6, 5. The
    // search cannot fail, as the types were found to be a permutation.
    claimed->clear();
  }
  return true;
}

}  // namespace velkor
