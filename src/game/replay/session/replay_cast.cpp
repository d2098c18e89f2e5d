/*
 * Builds the copies that act out a replay, ties them to the recorded frames and removes them at
 * the end. The constructor goes through the saved units, bombs, smoke trails and props; what it
 * can match with its recording goes to the playback, which moves it, and what changes in other
 * ways gets a track. Advance and Seek move the playback first and then run the tracks at the new
 * playhead. Objects that must be destroyed with the cast are listed in `_spawned`, while
 * `_munitions` and `_flights` let later steps and callers find a weapon by its recorded id or its
 * unit.
 */
#include "game/replay/session/replay_cast.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/core/runtime/seat_system.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/loadout/weapon_loadout.h"
#include "game/replay/files/transform_path.h"
#include "game/replay/runtime/recordables.h"
#include "game/replay/runtime/replay_events.h"
#include "game/replay/session/replay_preparer.h"
#include "game/units/air/ejection.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/parts/detatchable_part.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/effects/missile_trail_effect_follower.h"
#include "game/weapons/missiles/guided_missile.h"
#include "game/weapons/missiles/missile_launcher.h"
#include "game/weapons/missiles/missile_orva.h"

namespace velkor {
namespace {

// Where the stand-ins are made, apart from one another and clear of the ground.
constexpr float SPAWN_ROW_SPACING = 200;
constexpr float SPAWN_ROW_HEIGHT = 3000;

// Gives a fresh copy the team, name and weapons it had in the match. An empty saved name leaves
// the prefab's own.
void FitOut(IUnit& unit, const SavedUnit& saved) {
  unit.team = static_cast<Team>(saved.team);
  if (!saved.unitName.empty()) unit.unitName = saved.unitName;
  if (const auto loadout = unit.GetComponent<WeaponLoadout>()) {
    bool changed = false;
    // `|=` does not short-circuit, so the remaining hardpoints are still applied after one has
    // changed. Mounting is finished once, after the last of them.
    for (const auto& [hardpoint, weapon] : saved.loadout) changed |= loadout->ApplyOne(hardpoint, weapon);
    if (changed) loadout->FinishMounting();
  }
  if (const auto vehicle = Ref(unit).As<GroundUnit>(); vehicle && vehicle->useCIWS) {
    vehicle->defaultCIWS = FindReplayTemplate(saved.slotTurret);
    SpawnManager::MountDefaultCIWS(unit);
  }
}

// A missile names its trail prefab itself, a bomb through its rocket motor. Null if the munition
// has neither, or its motor has no trail.
Ref<SceneObject> TrailPrefabOf(const SceneObject& munition) {
  if (const auto missile = munition.GetComponent<MissileORVA>()) return missile->missileTrailEffectFollowerPrefab;
  const auto motor = munition.GetComponent<BombRocketMotor>();
  return motor && motor->smokeTrailPrefab ? Ref(motor->smokeTrailPrefab->Node()) : nullptr;
}

}  // namespace

// The order matters. Bombs look up their carrier in `_units`, and trails look up their source in
// `_munitions`, which units and bombs fill. Vehicle tracks come after the units because they need
// the finished list, and keep a reference to it.
ReplayCast::ReplayCast(const Replay& replay) : _data(replay.data), _playback(replay.frames) {
  RestoreUnits();
  for (const SavedBomb& bomb : _data.bombs) RestoreBomb(bomb);
  for (const SavedSmokeTrail& trail : _data.smokeTrails) RestoreTrail(trail);
  for (const SavedProp& prop : _data.props) RestoreProp(prop);
  AddVehicleTracks(_tracks, _data, _units);
  _tracks.push_back(EventTrack(_data.events));
}

ReplayCast::~ReplayCast() {
  for (const ReplayUnit& standIn : _units) {
    const auto putBack = [](auto piece) {
      if (piece) piece->ResetForReplay();
    };
    std::ranges::for_each(standIn.canopies, putBack);
    std::ranges::for_each(standIn.seats, putBack);
    std::ranges::for_each(standIn.parts, putBack);
  }
  for (const auto& [id, munition] : _munitions) {
    if (const auto missile = munition ? munition->GetComponent<MissileORVA>() : nullptr) missile->ResetRidForReplay();
  }
  MyPoolManager::DespawnAllNonPoolParented();
  for (const auto object : _spawned) DestroyImmediate(object);
}

void ReplayCast::Advance(float realSeconds) {
  _playback.Advance(realSeconds);
  ShowTracks();
}

void ReplayCast::Seek(double time) {
  _playback.Seek(time);
  ShowTracks();
}

// Tracks run in the order they were added, so a later one sees what an earlier one has just set.
void ReplayCast::ShowTracks() {
  for (Track& track : _tracks) track(_playback.GetPlayhead());
}

bool ReplayCast::Includes(const IUnit& unit) const {
  return std::ranges::any_of(_spawned, [&](auto object) { return object && unit.Node().IsUnder(*object); });
}

// The two lists run side by side, so `i` names the same unit in both. The first seat found is kept
// until a player's unit with a seat turns up; if the player's unit has no seat, that first one
// stands.
Ref<VehicleSeat> ReplayCast::LeadSeat() const {
  Ref<VehicleSeat> lead;
  for (std::size_t i = 0; i < _units.size(); ++i) {
    const auto unit = _units[i].unit;
    const auto seat = unit && unit->seatSystem ? EntryAt(unit->seatSystem->vehicleSeats, 0) : nullptr;
    if (seat && (!lead || _data.units[i].isPlayer)) lead = seat;
  }
  return lead;
}

// A weapon launched several times has several entries under its id, and one that is under way is
// enough.
bool ReplayCast::IsInFlight(const IUnit& weapon) const {
  const auto [first, last] = _flights.equal_range(weapon.Id());
  return std::any_of(first, last, [&](const auto& entry) {
    return IsUnderWay(entry.second.launchTime, entry.second.explosionTime, _playback.GetPlayhead().time);
  });
}

// Entries with the same key keep the order they were added in, so this looks at the first recorded
// flight. For launches at 10 and 40 it is true before 10 and false between the two flights. A
// weapon with no flight gives false, and `first` is then not read.
bool ReplayCast::IsBeforeLaunchOf(const IUnit& weapon) const {
  const auto first = _flights.lower_bound(weapon.Id());
  return _flights.contains(weapon.Id()) && _playback.GetPlayhead().time < first->second.launchTime;
}

// An object whose parts don't match the recording is not given to the playback. The caller decides
// what becomes of the copy.
bool ReplayCast::Adopt(RecordedObject object, const SavedReplayObjectRef& saved) {
  if (!AssignSavedIdentities(object, saved)) return false;
  _playback.Add(std::move(object));
  return true;
}

void ReplayCast::RestoreUnits() {
  std::vector<std::string> unknown;
  for (const SavedUnit& saved : _data.units) {
    const auto prefab = FindReplayTemplate(saved.prefabName);
    const bool isUnit = prefab && prefab->GetComponent<IUnit>() && !prefab->GetComponent<DropBomb>();
    // A unit that can't be made still takes up a place, because saved records name units by index.
    // If the second of three is unknown, `_units[1]` is empty and the third is still `_units[2]`.
    _units.push_back(isUnit ? RestoreUnit(saved, *prefab) : ReplayUnit());
    if (!isUnit) unknown.push_back(saved.prefabName);
  }
  if (!unknown.empty()) {
    Log::Warning("[ReplaySave] {} units could not be resolved to prefabs and were skipped: {}", unknown.size(),
                 fmt::join(unknown, ", "));
  }
  if (_skippedChildren > 0) {
    Log::Warning("[ReplaySave] {} child replay objects could not be resolved and were skipped", _skippedChildren);
  }
}

ReplayUnit ReplayCast::RestoreUnit(const SavedUnit& saved, SceneObject& prefab) {
  // The new unit is not in `_units` yet, so the size is its own index: the fourth unit is made at
  // x = 600.
  const Vec3 place{SPAWN_ROW_SPACING * static_cast<float>(_units.size()), SPAWN_ROW_HEIGHT, 0};
  const auto copy = Instantiate(Ref(prefab), FloatingOrigin::ToScene(place), {}, Stage::Root());
  IUnit& unit = *copy->GetComponent<IUnit>();
  // Identities are matched while the copy is as the prefab made it, before FitOut mounts weapons.
  // The saved children are looked up further down, on the unit as fitted out.
  if (!Adopt(RecordablesOfUnit(unit), saved.root)) {
    Log::Warning("[ReplaySave] Unit '{}' component set differs from the recording — skipped", saved.prefabName);
    DestroyImmediate(copy);
    return {};
  }
  FitOut(unit, saved);
  const ReplayUnit standIn(unit);
  _spawned.push_back(copy);
  PrepareForPlayback(standIn);
  // Its start selects weapons and a flight model once more.
  _tracks.push_back([standIn, started = Switch()](const Playhead&) mutable {
    // Flips once, on the first run that finds the unit initialized, and so prepares it a second
    // time.
    if (started.Flips(standIn.unit->initialized)) PrepareForPlayback(standIn);
  });
  // A failed child adds one to the count, which RestoreUnits reports in a single warning.
  for (const SavedReplayObjectRef& child : saved.children) _skippedChildren += !RestoreChild(standIn, child);
  return standIn;
}

bool ReplayCast::RestoreChild(const ReplayUnit& owner, const SavedReplayObjectRef& saved) {
  const auto child = owner.Resolve(saved.path);
  // An object may be adopted once as a child. The unit's own node is in `_spawned` already, so it
  // is allowed one entry: the first record that names it finds a count of 1 and passes, a second
  // finds 2 and is refused.
  if (!child || std::ranges::count(_spawned, child) > (child == &owner.unit->Node() ? 1 : 0)) return false;
  if (!Adopt(RecordablesOfChild(*child), saved)) return false;
  _spawned.push_back(child);
  if (const auto missile = child->GetComponent<MissileORVA>()) RestoreMissile(owner, *missile, saved.objectId);
  return true;
}

void ReplayCast::RestoreMissile(const ReplayUnit& owner, MissileORVA& missile, RecordId id) {
  const auto launcher = missile.missileLauncher;
  // The launcher's parent comes first, then the unit's first weapon system, and failing both the
  // parent is empty.
  missile.parent = launcher && launcher->parent ? launcher->parent : EntryAt(owner.All<ArgumentedWeaponSystem>(), 0);
  missile.guidedMissileForIUnit->SetParentUnit(missile.parent);
  missile.guidedMissileForIUnit->team = owner.unit->team;
  // Entered even if the missile was never launched, so that Munition finds it. A track is made
  // only for one with at least one flight.
  _munitions[id] = missile.Node();
  for (const SavedMissile& flight : _data.missiles) {
    if (flight.objectId != id) continue;
    _flights.emplace(missile.guidedMissileForIUnit.Id(), Flight{flight.launchTime, flight.explosionTime});
  }
  if (_flights.contains(missile.guidedMissileForIUnit.Id())) _tracks.push_back(MissileTrack(missile, id, _data));
}

void ReplayCast::RestoreBomb(const SavedBomb& saved) {
  const auto prefab = FindReplayTemplate(saved.prefabName);
  if (!prefab || !prefab->GetComponent<DropBomb>() || prefab->GetComponent<MissileORVA>()) {
    return Log::Warning("[ReplaySave] Bomb '{}' could not be recreated for playback", saved.prefabName);
  }
  // Listed in `_spawned` before anything can fail, so a copy that is not adopted is still
  // destroyed with the cast. It stays inactive until its track finds it falling.
  const auto copy = _spawned.emplace_back(InstantiateInactive(prefab, Stage::Root()));
  DropBomb& bomb = *copy->GetComponent<DropBomb>();
  if (!Adopt(RecordablesOfBomb(bomb), saved.reference)) return;
  PrepareForPlayback(bomb);
  // A bomb whose carrier could not be made still gets its track, but no parent or team from here.
  if (const ReplayUnit& carrier = EntryAt(_units, saved.parentUnitIndex); carrier.unit) {
    bomb.SetParentUnit(EntryAt(carrier.All<ArgumentedWeaponSystem>(), saved.parentWeaponSystemIndex));
    bomb.team = carrier.unit->team;
  }
  // Trails can leave the bomb, so they are listed on their own and don't depend on its
  // destruction.
  for (const auto trail : copy->GetComponentsInChildren<MissileTrailEffectFollower>(Search::IncludeInactive)) {
    _spawned.push_back(trail->Node());
  }
  _munitions[saved.reference.objectId] = copy;
  _flights.emplace(bomb.Id(), Flight{saved.dropTime, saved.explosionTime});
  _tracks.push_back(BombTrack(bomb, saved));
}

/// After its match it is still standing; on a stage loaded for the replay it is built again.
void ReplayCast::RestoreProp(const SavedProp& saved) {
  constexpr float SAME_PLACE = 1;  // metres
  const Vec3 place = FloatingOrigin::ToScene(saved.position);
  // Compares places in scene coordinates: a prop of the same template 0.4 away counts as still
  // standing, one a full metre away does not. Only direct children of the stage root are looked
  // at.
  const auto standing = [&](Ref<SceneObject> child) {
    return child->IsActive() && TemplateNameOf(*child) == saved.prefabName &&
           Distance(child->Position(), place) < SAME_PLACE;
  };
  if (!Stage::Root() || std::ranges::any_of(Stage::Root()->Children(), standing)) return;
  const auto prefab = FindPropTemplate(saved.prefabName);
  if (!prefab) return Log::Warning("[ReplaySave] Prop '{}' could not be recreated for playback", saved.prefabName);
  _spawned.push_back(Instantiate(prefab, place, Quat::Euler(saved.rotation), Stage::Root()));
}

void ReplayCast::RestoreTrail(const SavedSmokeTrail& saved) {
  // A bomb id of zero means that the trail belongs to a missile.
  const RecordId sourceId = saved.bombObjectId != 0 ? saved.bombObjectId : saved.missileObjectId;
  const auto source = _munitions.find(sourceId);
  if (source == _munitions.end()) {
    return Log::Warning("[ReplaySave] Smoke trail source {} {} not in scene",
                        saved.bombObjectId != 0 ? "bomb" : "missile", sourceId);
  }
  const Ref<SceneObject> munition = source->second;
  const auto target = ResolveTransformPath(munition, saved.targetPath);
  if (!target) {
    return Log::Warning("[ReplaySave] Smoke trail target path '{}' not found on {}", saved.targetPath,
                        munition->Name());
  }
  // The new entry may be null if there was no prefab, which is why Includes checks each one.
  const auto copy = _spawned.emplace_back(InstantiateInactive(TrailPrefabOf(*munition), Stage::Root()));
  const auto trail = copy ? copy->GetComponent<MissileTrailEffectFollower>() : nullptr;
  if (!trail && saved.bombObjectId != 0) {
    return Log::Warning("[ReplaySave] Smoke trail {} could not be recreated for {}", saved.reference.objectId,
                        munition->Name());
  }
  if (!trail) {
    return Log::Warning("[ReplaySave] Smoke trail {} could not be recreated (prefab missing on {})",
                        saved.reference.objectId, munition->Name());
  }
  if (!Adopt(RecordablesOfTrail(*copy), saved.reference)) return;
  trail->InitForReplay();
  trail->replayFxTime = saved.startTime;
  trail->replayFxEndTime = saved.endTime;
  // Once it has stopped it must let go, or its missile's return to the rail would wipe it from the sky.
  _tracks.push_back([trail, target, &saved](const Playhead& playhead) {
    // Set on each run, so winding back to before the end gives the trail its target again.
    trail->target = HasHappened(saved.endTime, playhead.time) ? nullptr : target;
    if (playhead.jumped) trail->InitForReplay();
  });
}

}  // namespace velkor
