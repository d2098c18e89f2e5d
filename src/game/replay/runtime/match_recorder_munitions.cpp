// Missiles, bombs and their smoke trails.

#include <ranges>

#include "game/core/runtime/floating_origin.h"
#include "game/replay/files/transform_path.h"
#include "game/replay/runtime/match_recorder.h"
#include "game/replay/runtime/recordables.h"
#include "game/weapons/argumented_weapon_system.h"
#include "game/weapons/bombs/bomb_holder.h"
#include "game/weapons/bombs/bomb_rocket_motor.h"
#include "game/weapons/bombs/drop_bomb.h"
#include "game/weapons/missiles/missile_orva.h"
#include "game/weapons/munition_events.h"

namespace velkor {

void MatchRecorder::ListenToMunitions() {
  MunitionEvents& events = MunitionEvents::Get();
  Listen(events.missileCreated, &MatchRecorder::RegisterLateMissile);
  Listen(events.missileLaunched, &MatchRecorder::RecordMissileLaunch);
  Listen(events.missileExploded, &MatchRecorder::RecordMissileExplosion);
  Listen(events.coldLaunchEnded, &MatchRecorder::RecordColdLaunchEnd);
  Listen(events.smokeTrailStarted, &MatchRecorder::RegisterSmokeTarget);
  Listen(events.bombDropped, &MatchRecorder::RecordBombDrop);
  Listen(events.bombSpawned, &MatchRecorder::RegisterDynamicBomb);
  Listen(events.bombExploded, &MatchRecorder::RecordBombExplosion);
  // A bomb may be reported both as exploded and as removed. The first call erases it from _bombs,
  // so a second one finds no record and the first time stands.
  Listen(events.bombRemoved, &MatchRecorder::RecordBombExplosion);
  Listen(events.bombSmokeStarted, &MatchRecorder::RegisterBombSmoke);
  Listen(events.bombBoostIgnited, [this](DropBomb& bomb) {
    if (SavedBomb* saved = RecordOf(bomb)) saved->boostTime = EventRecordTime();
  });
}

// Searches the children of the tracked units by scene node. Ids start above 0 here: 0 is the
// answer for a null missile and for one that is not tracked, and callers test for it.
RecordId MatchRecorder::IdOf(Ref<MissileORVA> missile) const {
  for (const TrackedUnit& tracked : _units) {
    const auto found = missile ? tracked.children.find(missile->Node()) : tracked.children.end();
    if (found != tracked.children.end()) return found->second;
  }
  return 0;
}

/// A refill takes the place of the spent missile on its rail, so one stand-in plays them both.
void MatchRecorder::RegisterLateMissile(MissileORVA& missile) {
  // A missile that already has an id keeps it, so hearing of it twice changes nothing.
  if (IdOf(missile) != 0) return;
  for (TrackedUnit& tracked : _units) {
    for (auto& [child, id] : tracked.children) {
      // Only an inactive missile that still holds an id can be replaced. One whose id was passed
      // on has 0 and is skipped.
      const auto spent = child && id != 0 && !child->IsActiveSelf() ? child->GetComponent<MissileORVA>() : nullptr;
      if (!spent || spent->laucherSlot != missile.laucherSlot) continue;
      _frames.Replace(id, RecordablesOfChild(missile.Node()));
      // The right side of an assignment is evaluated first, so the old entry is read and zeroed
      // before operator[] may insert into the map being looped over. The return that follows keeps
      // the loop from going on after that insertion. From then on IdOf gives 0 for the spent
      // missile.
      tracked.children[missile.Node()] = std::exchange(id, 0);
      return;
    }
  }
}

// One id can have several flights, because a refill inherits the id of the missile it replaces.
void MatchRecorder::RecordMissileLaunch(MissileORVA& missile) {
  if (const RecordId id = IdOf(missile)) _data.missiles.push_back({id, EventRecordTime()});
}

void MatchRecorder::RecordMissileExplosion(MissileORVA& missile) {
  const RecordId id = IdOf(missile);
  if (id == 0) return;
  for (SavedMissile& flight : _data.missiles) {
    // A negative explosionTime marks a flight still open. If id 7 exploded at 14 and its refill is
    // launched at 40 and explodes at 45, only the second flight gets 45.
    if (flight.objectId == id && flight.explosionTime < 0) flight.explosionTime = EventRecordTime();
  }
  EndTrails(&SavedSmokeTrail::missileObjectId, id);
}

void MatchRecorder::RecordColdLaunchEnd(Component& launcher, Vec3 target) {
  if (const RecordId id = IdOf(launcher.Node().GetComponentInParent<MissileORVA>())) {
    // The target is kept in absolute coordinates, so it does not depend on where the floating
    // origin stood at that moment.
    _data.coldLaunches.push_back({id, EventRecordTime(), FloatingOrigin::ToAbsolute(target)});
  }
}

void MatchRecorder::RecordBombDrop(BombHolder& holder, Vec3 velocity, float carrierSpeed) {
  const auto at = Locate(&ReplayUnit::bombHolders, Ref(holder));
  if (!at) return;
  for (SavedBombHolder& drop : _data.bombHolders) {  // it may have been reloaded since the last look
    // A second drop from the same holder means it was filled again in between, so the earlier drop
    // is closed now at the latest.
    if (std::pair(drop.unitIndex, drop.index) == at && drop.reloadTime < 0) drop.reloadTime = EventRecordTime();
  }
  // Added after the loop, which would otherwise take the new drop for an earlier one.
  _data.bombHolders.push_back({at->first, at->second, EventRecordTime(), velocity, carrierSpeed});
}

// Reloads are found by polling, so the time noted is that of the look that first sees the holder
// ready. A reload missed between two looks is closed by RecordBombDrop.
void MatchRecorder::RecordReloads() {
  for (SavedBombHolder& drop : _data.bombHolders) {
    const auto holder = _units[drop.unitIndex].bombHolders[drop.index];
    if (drop.reloadTime < 0 && holder && holder->ready) drop.reloadTime = EventRecordTime();
  }
}

void MatchRecorder::RegisterDynamicBomb(DropBomb& bomb, Ref<SceneObject> prefab) {
  SavedBomb saved{.reference = MakeSavedRef(_frames.Add(RecordablesOfBomb(bomb))),
                  .prefabName = prefab->Name(),
                  .parentUnitIndex = IndexOf(OwningUnit(bomb.ParentUnit())),
                  .parentWeaponSystemIndex = -1,
                  .dropTime = EventRecordTime(),
                  .explosionTime = NEVER};
  if (saved.parentUnitIndex >= 0) {
    const auto managers = _units[saved.parentUnitIndex].All<ArgumentedWeaponSystem>();
    const auto found = std::ranges::find(managers, bomb.ParentUnit());
    if (found != managers.end()) saved.parentWeaponSystemIndex = static_cast<int>(found - managers.begin());
  }
  _bombs[bomb] = saved.reference.objectId;
  _data.bombs.push_back(std::move(saved));
}

/// None once it has exploded.
SavedBomb* MatchRecorder::RecordOf(const DropBomb& bomb) {
  const auto falling = _bombs.find(Ref<DropBomb>(bomb.Id()));
  if (falling == _bombs.end()) return nullptr;
  // New bombs are added at the end, so a falling one is found soonest from the back. The pointer
  // leads into _data.bombs and should not be kept across the next RegisterDynamicBomb, whose
  // push_back may move the records.
  for (SavedBomb& saved : _data.bombs | std::views::reverse) {
    if (saved.reference.objectId == falling->second) return &saved;
  }
  return nullptr;
}

void MatchRecorder::RecordBombExplosion(DropBomb& bomb) {
  SavedBomb* saved = RecordOf(bomb);
  if (!saved) return;
  saved->explosionTime = EventRecordTime();
  EndTrails(&SavedSmokeTrail::bombObjectId, saved->reference.objectId);
  // Erased last, since RecordOf finds a bomb only while it is in _bombs.
  _bombs.erase(bomb);
}

void MatchRecorder::RegisterSmokeTarget(SceneObject& trail, Ref<SceneObject> followed) {
  const auto missile = followed ? followed->GetComponentInParent<MissileORVA>() : nullptr;
  // A null missile has id 0, so inside this branch the missile can be used without another check.
  // The path runs from the missile down to the followed object.
  if (const RecordId id = IdOf(missile)) {
    RegisterTrail(trail, {.missileObjectId = id, .targetPath = BuildTransformPath(missile->Node(), *followed)},
                  missile->motorBurnSeconds);
  }
}

void MatchRecorder::RegisterBombSmoke(DropBomb& bomb, SceneObject& trail, Ref<SceneObject> followed) {
  if (const SavedBomb* saved = RecordOf(bomb)) {
    RegisterTrail(trail,
                  {.bombObjectId = saved->reference.objectId, .targetPath = BuildTransformPath(bomb.Node(), *followed)},
                  bomb.rocketMotor->burnSeconds);
  }
}

/// With no burn time it smokes until the explosion.
void MatchRecorder::RegisterTrail(SceneObject& trail, SavedSmokeTrail saved, float burnSeconds) {
  saved.reference = MakeSavedRef(_frames.Add(RecordablesOfTrail(trail)));
  saved.startTime = EventRecordTime();
  // A trail started at 12 with 3 seconds of burn ends at 15. With a burn time of 0 the end stays
  // NEVER until EndTrails sets it.
  saved.endTime = burnSeconds > 0 ? saved.startTime + burnSeconds : NEVER;
  _data.smokeTrails.push_back(std::move(saved));
}

// The member pointer picks whether the id is compared with a trail's missile or with its bomb.
void MatchRecorder::EndTrails(RecordId SavedSmokeTrail::* source, RecordId id) {
  const float now = EventRecordTime();
  for (SavedSmokeTrail& trail : _data.smokeTrails) {
    // An explosion can shorten a trail but not lengthen it: one due to end at 15 is cut to 13 by
    // an explosion at 13, and keeps 15 if the explosion comes at 20.
    if (trail.*source == id && !HasHappened(trail.endTime, now)) trail.endTime = now;
  }
}

}  // namespace velkor
