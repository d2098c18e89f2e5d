/*
 * Gathers a match into a Replay from two sources: signals that report events as they happen, and
 * Update, which records frames and samples what no signal tells, such as locks, armor, held
 * weapons and sides. Units are named throughout the saved data by their index, which is the same
 * in _units and _data.units. Times are counted from the recorder's start until Finish, which trims
 * them to the kept window and shifts them to begin at 0. Finish moves the data out, so the
 * recorder is of no use afterwards.
 */
#include "game/replay/runtime/match_recorder.h"

#include "engine/base/encoding.h"
#include "engine/render/environment/sky.h"
#include "engine/scene/clock.h"
#include "game/core/runtime/floating_origin.h"
#include "game/core/stage/map_loader.h"
#include "game/core/stage/spawn_manager.h"
#include "game/core/stage/stage.h"
#include "game/core/velkor.h"
#include "game/damage/tank_damage_model.h"
#include "game/loadout/weapon_loadout.h"
#include "game/replay/runtime/recordables.h"
#include "game/replay/runtime/replay_events.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/ejection.h"
#include "game/units/ground/ground_unit.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon.h"
#include "game/units/parts/detatchable_part.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/guns/turret.h"

namespace velkor {
namespace {

constexpr float TRIM_INTERVAL = 10;  // seconds

/// That unit's record in a list that has at most one for each, made if need be.
template <class Record>
Record& RecordFor(std::vector<Record>& records, int unitIndex) {
  const auto found = std::ranges::find(records, unitIndex, &Record::unitIndex);
  // The reference holds only until another record is added to the same list, so use it at once.
  return found != records.end() ? *found : records.emplace_back(Record{.unitIndex = unitIndex});
}

std::string DamageOf(const TankDamageModel& armor) {
  std::string bytes;
  // One byte for each module, in module order. Zero bytes are ordinary values here, so the string
  // must not be handled as zero-terminated text.
  for (int i = 0; i < armor.ModuleCount(); ++i) bytes.push_back(static_cast<char>(armor.NetModuleDamage(i)));
  return bytes;
}

}  // namespace

MatchRecorder::MatchRecorder() : _startTime(Time::NowPrecise()) {
  MatchEvents& events = MatchEvents::Get();
  Listen(events.impact, [this](const ImpactEvent& hit) {
    // An impact with no effect, sound or explosion is not worth an event.
    if (hit.effect || hit.sounds || hit.isExplosion) RecordEvent(ToSaved(hit));
  });
  Listen(events.flareReleased, [this](const FlareEvent& flare) { RecordEvent(ToSaved(flare)); });
  Listen(events.blast, [this](const BlastEvent& blast) { RecordEvent(ToSaved(blast)); });
  ListenToUnits();
  ListenToMunitions();
  // Units already present may have started before anyone listened, so they are picked up here.
  for (const auto unit : FindComponents<IUnit>()) RegisterUnit(*unit);
}

float MatchRecorder::EventRecordTime() const { return Max(static_cast<float>(Time::NowPrecise() - _startTime), 0); }

std::size_t MatchRecorder::Bytes() const { return _frames.Bytes() + _data.events.capacity() * sizeof(SavedEvent); }

void MatchRecorder::Update() {
  _frames.Update(Time::NowPrecise() - _startTime);
  RecordLockChanges();
  const float now = EventRecordTime();
  if (now >= _nextArmorSampleTime) {
    // Counted from now and not from the time that was missed: after a hitch of one second there is
    // one sample, not five.
    _nextArmorSampleTime = now + ARMOR_SAMPLE_INTERVAL;
    for (int i = 0; i < std::ssize(_units); ++i) {
      RecordArmorState(i);
      RecordHeldWeapon(i);
    }
    RecordReloads();
    CaptureSides();
  }
  // The first trim waits until the rolling buffer's full 300 seconds have passed, as nothing can
  // be too old before that. Later ones come at least 10 seconds apart.
  if (now >= _nextTrimTime) {
    _nextTrimTime = now + TRIM_INTERVAL;
    _data.ForgetBefore(static_cast<float>(_frames.WindowStart()));
  }
}

Replay MatchRecorder::Finish() && {
  // Disconnected first, so that no signal can add to the data while it is being closed and moved
  // away.
  _connections.clear();
  CaptureSetting();
  CaptureProps();
  // Read before _frames is moved from below.
  const auto start = static_cast<float>(_frames.WindowStart());
  // Stable, so that events with equal times keep the order in which they arrived.
  std::ranges::stable_sort(_data.events, {}, &SavedEvent::time);  // a physics step's clock is not quite the frame's
  _data.ForgetBefore(start);
  // With a window that starts at 120 seconds, an event at 130 ends up at 10, in step with the
  // frames.
  _data.ShiftEventTimes(start);
  Replay replay{std::move(_data), std::move(_frames).Finish()};
  // The length is known only once the frames are finished, by which time _data has been moved, so
  // it is written into the replay itself.
  replay.data.duration = static_cast<float>(replay.frames.duration);
  return replay;
}

void MatchRecorder::CaptureSetting() {
  if (const auto map = MapLoader::Get().CurrentMapConfig()) _data.mapSceneName = map->sceneName;
  if (Stage::Instance) _data.stagePrefabName = TemplateNameOf(Stage::Instance->Node());
  _data.gamePlayMode = EnumName(Velkor::CurrentMode());
  const auto sky = Sky::Instance;
  if (!sky) return;
  if (sky->TargetWeather()) _data.weatherName = sky->TargetWeather()->Name();
  _data.hour = sky->Hour();
  _data.minute = sky->Minute();
}

/// Those on the stage itself: the map's own come with the map.
void MatchRecorder::CaptureProps() {
  // Taken once, when the recording ends, so a prop is saved where it stands then.
  const auto stage = Stage::Root();
  if (!stage) return;
  for (const auto child : stage->Children()) {
    if (!child->IsActive() || !child->SourceTemplate() || child->GetComponentInChildren<IUnit>()) continue;
    const std::string name = TemplateNameOf(*child);
    // Only the name is saved, so a prop is kept only if that name leads back to the very template
    // it was made from.
    if (FindPropTemplate(name) != child->SourceTemplate()) continue;
    // Positions are saved in absolute terms because the scene's origin can move during a match.
    _data.props.push_back({name, FloatingOrigin::ToAbsolute(child->Position()), child->Rotation().EulerAngles()});
  }
}

void MatchRecorder::RecordEvent(SavedEvent event) {
  // Stamped on arrival, so the converters need not know the recorder's clock.
  event.time = EventRecordTime();
  _data.events.push_back(std::move(event));
}

void MatchRecorder::ListenToUnits() {
  MatchEvents& events = MatchEvents::Get();
  Listen(events.unitStarted, &MatchRecorder::RegisterUnit);
  Listen(events.weaponsRemounted, [this](IUnit& unit) {
    if (const int index = IndexOf(unit); index >= 0) CaptureEquipment(index);
  });
  Listen(events.unitDied, &MatchRecorder::RecordUnitDeath);
  Listen(events.unitHitGround, [this](IUnit& unit) {
    if (SavedDeath* death = DeathOf(unit)) death->groundHitTime = EventRecordTime();
  });
  Listen(events.droneDetonated, [this](IUnit& unit) {
    if (SavedDeath* death = DeathOf(unit)) death->detonationTime = EventRecordTime();
  });
  Listen(events.gearMoved, [this](IUnit& unit, bool down) { RecordToggle(_data.gears, unit, down); });
  Listen(events.soldierAimChanged, [this](IUnit& unit, bool aiming) { RecordToggle(_data.aims, unit, aiming); });
  Listen(events.burnChanged, &MatchRecorder::RecordBurn);
  Listen(events.canopyEjected, [this](SceneObject& canopy) {
    // A reference means nothing outside this match, so a canopy, seat or part is saved as the
    // unit's index and its place in that unit's list.
    const auto at = Locate(&ReplayUnit::canopies, canopy.GetComponent<EjectableCanopy>());
    if (at) _data.canopies.push_back({at->first, at->second, EventRecordTime()});
  });
  Listen(events.seatEjected, [this](Component& seat) {
    const auto at = Locate(&ReplayUnit::seats, Ref(seat).As<EjectionSeat>());
    if (at) _data.seats.push_back({at->first, at->second, EventRecordTime()});
  });
  Listen(events.partDetached, [this](Component& part, Vec3 velocity) {
    const auto at = Locate(&ReplayUnit::parts, Ref(part).As<SimpleDetatchablePart>());
    if (at) _data.parts.push_back({at->first, at->second, EventRecordTime(), velocity});
  });
}

int MatchRecorder::IndexOf(Ref<IUnit> unit) const {
  const auto found = std::ranges::find(_units, unit.Id(), [](const TrackedUnit& tracked) { return tracked.unit.Id(); });
  return found == _units.end() ? -1 : static_cast<int>(found - _units.begin());
}

/// A unit that was there before its start is looked at again then, when it has been fitted out.
void MatchRecorder::RegisterUnit(IUnit& unit) {
  const bool inHangar = SpawnManager::Instance && SpawnManager::Instance->PreviewUnit() == &unit;
  // Another player's game records a ghost's unit, which is theirs.
  if (inHangar || unit.isNetworkGhost || Ref(unit).Is<DropBomb>()) return;
  // Both lists grow together here and must never be reordered or shortened, since the saved
  // records refer to units by this index. A unit seen before skips this and only has its equipment
  // read again.
  if (IndexOf(unit) < 0) {
    _units.emplace_back(unit);
    _data.units.push_back(
        {.prefabName = TemplateNameOf(unit.Node()), .root = MakeSavedRef(_frames.Add(RecordablesOfUnit(unit)))});
  }
  const int index = IndexOf(unit);
  _units[index].armor = unit.GetComponent<TankDamageModel>();
  CaptureEquipment(index);
  // Written again on a second look, so that it shows how the gear stood once the unit was fitted
  // out.
  if (const auto model = unit.GetComponent<Aircraft>()) RecordFor(_data.gears, index).initialState = model->isGearDown;
}

void MatchRecorder::CaptureEquipment(int index) {
  TrackedUnit& tracked = _units[index];
  SavedUnit& saved = _data.units[index];
  saved.unitName = tracked.unit->unitName;
  saved.team = static_cast<int>(tracked.unit->team);
  if (const auto loadout = tracked.unit->GetComponent<WeaponLoadout>()) {
    // Rebuilt from nothing, so that a remount replaces the old selections instead of adding to
    // them.
    saved.loadout.clear();
    for (const auto& [hardpoint, weapon] : loadout->appliedSelections) saved.loadout.push_back({hardpoint, weapon});
  }
  if (const auto vehicle = tracked.unit.As<GroundUnit>(); vehicle && vehicle->ciws && vehicle->ciws->sourcePrefab) {
    saved.slotTurret = vehicle->ciws->sourcePrefab->Name();
  }
  if (auto holders = tracked.All<BombHolder>(); holders != tracked.bombHolders) {
    tracked.bombHolders = std::move(holders);
    // Records made for the former holders no longer fit the new list, so they go.
    std::erase_if(_data.bombHolders, [index](const SavedBombHolder& drop) { return drop.unitIndex == index; });
  }
  CaptureChildren(index);
}

/// A stand-in has one loadout, the last. What was taken off the unit leaves the replay, with its flights and trails.
void MatchRecorder::CaptureChildren(int index) {
  TrackedUnit& tracked = _units[index];
  SavedUnit& saved = _data.units[index];
  for (const auto [child, id] : tracked.children) {
    // Only a child that is gone and still has an id of its own is purged. With id 0 the refill has
    // taken over the record, which must stay.
    if (child || id == 0) continue;
    std::erase_if(saved.children, [id](const SavedReplayObjectRef& gone) { return gone.objectId == id; });
    std::erase_if(_data.missiles, [id](const SavedMissile& flight) { return flight.objectId == id; });
    std::erase_if(_data.smokeTrails, [id](const SavedSmokeTrail& trail) { return trail.missileObjectId == id; });
  }
  // Done after the loop above, which still needs the ids of the lost children.
  std::erase_if(tracked.children, [](const auto& entry) { return !entry.first; });
  for (const auto child : tracked.Children()) {
    // An entry with id 0 counts as known too, so a missile whose refill took over is not recorded
    // twice.
    if (tracked.children.contains(child)) continue;
    saved.children.push_back(MakeSavedRef(_frames.Add(RecordablesOfChild(*child)), tracked.PathTo(*child)));
    tracked.children[child] = saved.children.back().objectId;
  }
}

/// Teams are dealt out, and the player moves from unit to unit, without a word.
void MatchRecorder::CaptureSides() {
  const int player = IndexOf(Stage::RewardUnit());
  for (int i = 0; i < std::ssize(_units); ++i) {
    if (_units[i].unit) _data.units[i].team = static_cast<int>(_units[i].unit->team);
    // While the player's unit is not among those recorded, the marks stay as they were, so the
    // last known player remains marked.
    if (player >= 0) _data.units[i].isPlayer = i == player;
  }
}

SavedDeath* MatchRecorder::DeathOf(IUnit& unit) {
  const int index = IndexOf(unit);
  // Makes the record if there is none, so a ground hit or a detonation can be noted before the
  // death itself.
  return index < 0 ? nullptr : &RecordFor(_data.deaths, index);
}

void MatchRecorder::RecordUnitDeath(IUnit& unit, Ref<IUnit>) {
  SavedDeath* death = DeathOf(unit);
  // A deathTime of 0 or more is already recorded, and the first death counts.
  if (!death || death->deathTime >= 0) return;
  death->deathTime = EventRecordTime();
  // Sampled at once, so that the final damage carries the time of death and does not wait up to
  // 0.2 seconds for the next round.
  RecordArmorState(death->unitIndex);
}

void MatchRecorder::RecordToggle(std::vector<SavedToggleTrack>& tracks, IUnit& unit, bool state) {
  const int index = IndexOf(unit);
  if (index < 0) return;
  SavedToggleTrack& track = RecordFor(tracks, index);
  // Compared with the last known state, so repeated reports add nothing: for gear that began down,
  // "down" is dropped and "up" is the first change.
  const bool last = track.changes.empty() ? track.initialState : track.changes.back().state;
  if (state != last) track.changes.push_back({EventRecordTime(), state});
}

void MatchRecorder::RecordBurn(IUnit& unit, Ref<SceneObject>, bool burning) {
  const int index = IndexOf(unit);
  // Any report closes the unit's open burn, so at most one is open at a time; an end below 0 marks
  // it. On at 5, on again at 8 and off at 12 gives two burns, 5 to 8 and 8 to 12.
  for (SavedBurn& burn : _data.burns) {
    if (burn.unitIndex == index && burn.end < 0) burn.end = EventRecordTime();
  }
  if (index >= 0 && burning) _data.burns.push_back({index, EventRecordTime()});
}

void MatchRecorder::RecordLockChanges() {
  for (int i = 0; i < std::ssize(_units); ++i) {
    TrackedUnit& tracked = _units[i];
    if (!tracked.unit || tracked.unit->LockedTarget() == tracked.lockedTarget) continue;
    tracked.lockedTarget = tracked.unit->LockedTarget();
    // A target that is not among the recorded units is saved as -1.
    RecordFor(_data.locks, i).changes.push_back({EventRecordTime(), IndexOf(tracked.lockedTarget)});
  }
}

void MatchRecorder::RecordHeldWeapon(int index) {
  const auto soldier = _units[index].unit.As<CharacterKel>();
  if (!soldier) return;
  const std::string held = soldier->IsWeaponEquipped() ? soldier->weapon->weaponId : "";
  std::vector<SavedWeaponChange>& changes = RecordFor(_data.heldWeapons, index).changes;
  // The first sample is written whatever it holds, and later ones only on a change. A switch is
  // therefore timed to the sample that noticed it, not to the moment itself.
  if (changes.empty() || changes.back().weaponId != held) changes.push_back({EventRecordTime(), held});
}

/// An undamaged vehicle has no track.
void MatchRecorder::RecordArmorState(int index) {
  const auto armor = _units[index].unit ? _units[index].armor : nullptr;
  if (!armor || !armor->HasLayout()) return;
  const std::string damage = DamageOf(*armor);
  // The track opens with the first flag or damaged module. Once it exists, a state without damage
  // is written too, or a full repair would never show.
  if (armor->NetFlags() == 0 && damage.find_first_not_of('\0') == std::string::npos &&
      std::ranges::count(_data.armorTracks, index, &SavedArmorTrack::unitIndex) == 0) {
    return;
  }
  SavedArmorState state{EventRecordTime(), armor->NetFlags(), armor->onFire ? armor->FireModule() : -1,
                        EncodeBase64(damage)};
  // Everything but the time, which differs in each sample and would make every one look like a
  // change.
  const auto gist = [](const SavedArmorState& of) { return std::tie(of.flags, of.fire, of.damage); };
  std::vector<SavedArmorState>& states = RecordFor(_data.armorTracks, index).states;
  if (states.empty() || gist(states.back()) != gist(state)) states.push_back(std::move(state));
}

}  // namespace velkor
