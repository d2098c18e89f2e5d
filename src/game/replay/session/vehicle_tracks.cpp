#include "engine/audio/audio_source.h"
#include "engine/base/encoding.h"
#include "engine/scene/object_lists.h"
#include "game/audio/engines/engine_sound_provider.h"
#include "game/audio/warnings/voice_warning_system.h"
#include "game/core/runtime/my_pool_manager.h"
#include "game/damage/tank_damage_model.h"
#include "game/replay/session/track.h"
#include "game/units/air/aircraft.h"
#include "game/units/air/aircraft_kel.h"
#include "game/units/air/ejection.h"
#include "game/units/infantry/character_kel.h"
#include "game/units/infantry/soldier_weapon_database.h"
#include "game/units/parts/detatchable_part.h"
#include "game/units/rotor/drone_flight_assist.h"
#include "game/units/rotor/drone_kel.h"
#include "game/units/rotor/drone_main_script.h"
#include "game/units/rotor/helicopter_kel.h"
#include "game/units/rotor/helicopter_physics.h"
#include "game/weapons/bombs/bomb_holder.h"

namespace velkor {
namespace {

using PoolsField = Pools MyPoolManager::*;

// `pool` picks which of the manager's pools to draw from. Without a manager nothing is spawned and
// the result is null, so callers must allow for that.
Ref<SceneObject> SpawnEffect(PoolsField pool, const SceneObject& at, Ref<SceneObject> parent = {}) {
  const auto pools = MyPoolManager::Instance;
  return pools ? MyPoolManager::Spawn((*pools.*pool).GetRandom(), at.Position(), {}, parent) : nullptr;
}

/// Flames that hang under an object for a while.
class Fire {
 public:
  // Works on changes alone, so it can be called on each run without lighting a second flame.
  // `place` should be the same object when the fire starts and ends, because its flame is
  // recognised by its parent.
  void Show(bool burning, SceneObject& place) {
    if (!_burning.Flips(burning)) return;
    if (burning) {
      _effect = SpawnEffect(&MyPoolManager::aircraftOnFireEffects, place, place);
    } else if (_effect && _effect->Parent() == &place) {  // one that has burnt out may be somebody else's by now
      MyPoolManager::DespawnImmediate(_effect);
    }
  }

 private:
  Switch _burning;
  Ref<SceneObject> _effect;
};

/// Once out, it flies by its own physics, as it did in the match.
Track EjectionTrack(Ref<Ejectable> piece, Ref<IUnit> unit, float time) {
  return [=](const Playhead& playhead) {
    // Compares with the piece itself and keeps no switch of its own, so it still agrees if
    // something else has put the piece back. With a saved time of 30, a playhead at 31 ejects it
    // and one wound back to 29 returns it to its seat or frame.
    if (piece->IsEjected() == HasHappened(time, playhead.time)) return;
    piece->IsEjected() ? piece->ResetForReplay() : piece->Eject(unit);
  };
}

Track PartTrack(Ref<SimpleDetatchablePart> part, const SavedPart& saved) {
  return [part, &saved](const Playhead& playhead) {
    // As with ejections, the part's own state decides. After a jump past the time of loss, the
    // part sets off with its saved velocity from the moment of the jump.
    if (part->IsDetached() == HasHappened(saved.detachTime, playhead.time)) return;
    part->IsDetached() ? part->ResetForReplay() : part->Detatch(saved.velocity);
  };
}

// With an initial state of true and changes to false at 5 and to true at 9, the answer is true at
// 3, false at 5 and true again at 9.
bool StateAt(const SavedToggleTrack& track, double time) {
  const SavedToggleChange* change = ChangeAt(track.changes, time);
  return change ? change->state : track.initialState;
}

Track GearTrack(Ref<Aircraft> model, const SavedToggleTrack& saved) {
  return [model, &saved](const Playhead& playhead) {
    if (const bool down = StateAt(saved, playhead.time); down != model->isGearDown) model->SetGearForReplay(down);
  };
}

Track LockTrack(Ref<IUnit> unit, const SavedLockTrack& saved, const std::vector<ReplayUnit>& units) {
  // Holds a reference to the list of units, not a copy, so that list must outlive the track.
  // Before the first change, or when the target could not be made, the lock is cleared.
  return [unit, &saved, &units](const Playhead& playhead) {
    const SavedLockChange* change = ChangeAt(saved.changes, playhead.time);
    unit->SetLockedTarget(change ? EntryAt(units, change->targetUnitIndex).unit : nullptr);
  };
}

Track BurnTrack(Ref<TankDamageModel> armor, const SavedBurn& saved) {
  // The flame's state lives inside the closure, which is why it is mutable.
  return [armor, &saved, fire = Fire()](const Playhead& playhead) mutable {
    fire.Show(IsUnderWay(saved.start, saved.end, playhead.time), armor->SmokePoint());
  };
}

class ArmorTrack {
 public:
  // Decodes the damage once, here, so that running the track costs little. A state that can't be
  // decoded is dropped, and the one before it then holds until the next good one.
  ArmorTrack(Ref<TankDamageModel> armor, const SavedArmorTrack& saved) : _armor(armor) {
    for (const SavedArmorState& state : saved.states) {
      const auto damage = DecodeBase64(state.damage);
      if (damage) _states.push_back({state.time, {damage->begin(), damage->end()}, state.flags, state.fire});
    }
  }

  void operator()(const Playhead& playhead) {
    const State* state = ChangeAt(_states, playhead.time);
    // HasLayout is asked first on purpose: while there is no layout `_shown` is not touched, so
    // the state is applied on the first run after the layout is there. If the order were turned
    // round, it would be marked as shown without having been.
    if (!_armor->HasLayout() || std::exchange(_shown, state) == state) return;
    // Wound back to before the first state, the armour is given no damage and no flags.
    state ? _armor->ReplayState(state->damage, state->flags, state->fire) : _armor->ReplayState({}, 0, -1);
  }

 private:
  struct State {
    float time;
    std::vector<std::uint8_t> damage;
    int flags;
    int fire;
  };

  Ref<TankDamageModel> _armor;
  std::vector<State> _states;
  // Points into `_states`, so that list must not change once the track has run.
  const State* _shown = nullptr;
};

/// The bang of a death or a crash is seen only when it is played through; the fire and the silence follow the time.
class DeathTrack {
 public:
  DeathTrack(const ReplayUnit& standIn, const SavedDeath& saved)
      : _unit(standIn.unit),
        _saved(saved),
        _warnings(standIn.All<VoiceWarningSystem>()),
        _engines(standIn.All<EngineSoundProvider>()) {}

  void operator()(const Playhead& playhead) {
    const bool dead = HasHappened(_saved.deathTime, playhead.time);
    const bool grounded = HasHappened(_saved.groundHitTime, playhead.time);
    // The old values must be read before the new ones are written. The steps below use them to
    // tell the moment of death, of hitting the ground or of coming back to life.
    const bool wasDead = !_unit->IsAlive(), wasGrounded = std::exchange(_unit->deadAndHitGround, grounded);
    _unit->SetAlive(!dead);

    // DeathEffects is asked after SetAlive, and not at all for a unit that is marked to have no
    // effect.
    const auto [burning, blast] = _unit->noOnDeadEffect ? IUnit::DeathLook{false, false} : _unit->DeathEffects();
    _fire.Show(dead && burning, _unit->Node());
    // For a death at 40, playing from 39 to 41 spawns the explosion, while a jump from 10 to 50
    // lights the fire without it.
    if (!playhead.jumped && dead && !wasDead && blast) {
      SpawnEffect(&MyPoolManager::aircraftOnExplosionEffects, _unit->Node());
    }
    if (!playhead.jumped && grounded && !wasGrounded && IsAircraft(_unit->GetUnitType())) {
      SpawnEffect(&MyPoolManager::aircraftOnCrashEffects, _unit->Node());
    }
    // Doesn't depend on a jump: a soldier who is dead at the new time must lie down however that
    // time was reached, and one who lives again is prepared as at the start.
    if (const auto soldier = _unit.As<CharacterKel>(); soldier && dead != wasDead) {
      dead ? soldier->Collapse(-soldier->Forward()) : soldier->PrepareForReplayPlayback();
    }
    if (wasDead && !dead) std::ranges::for_each(_warnings, [](auto warnings) { warnings->ResetForReplay(); });
    ShowEngines(dead,
                grounded ? std::optional(static_cast<float>(playhead.time) - _saved.groundHitTime) : std::nullopt);
  }

 private:
  void ShowEngines(bool dead, std::optional<float> secondsOnGround) const {
    // Engines stay at full strength from death until the ground is hit, and fade from there: the
    // factor is 1 at the impact, 0.5 halfway through the fade and 0 at its end. It is worked out
    // from the time alone, so winding back brings the sound back.
    const float heard = 1 - secondsOnGround.value_or(0) / EngineSoundProvider::DEATH_FADE_DURATION;
    for (const auto engine : _engines) engine->SetReplaySilenceFactor(heard);
    if (const auto rotor = _unit->GetComponent<HelicopterPhysics1>()) {
      // Hitting the ground outranks being dead, so a helicopter that is shot down shows engine
      // damage while it falls and goes to off on impact.
      rotor->engineStatus = secondsOnGround ? EngineStatus::OFF : dead ? EngineStatus::EngineDamage : EngineStatus::ON;
    }
  }

  Ref<IUnit> _unit;
  const SavedDeath& _saved;
  std::vector<Ref<VoiceWarningSystem>> _warnings;
  std::vector<Ref<EngineSoundProvider>> _engines;
  Fire _fire;
};

Track AimTrack(Ref<CharacterKel> soldier, const SavedToggleTrack& saved) {
  return [soldier, &saved](const Playhead& playhead) { soldier->SetAiming(StateAt(saved, playhead.time)); };
}

/// Drawing and holstering take their time, so it asks until the soldier has got there.
Track HeldWeaponTrack(Ref<CharacterKel> soldier, const SavedWeaponTrack& saved) {
  // `asked` is the weapon last requested, and begins as the one the soldier holds when the track
  // is made. It keeps SetWeapon from being called again on each run while the soldier is still
  // drawing.
  return [soldier, &saved, asked = soldier->weapon](const Playhead& playhead) mutable {
    const SavedWeaponChange* change = ChangeAt(saved.changes, playhead.time);
    // Before the first change the soldier keeps what he has. One who is dead or inactive is left
    // alone, and is caught up with on a later run.
    if (!change || !soldier->IsAlive() || !soldier->Node().IsActive()) return;
    const auto weapon = SoldierWeaponDatabase::Instance()->Get(change->weaponId);
    if (weapon && std::exchange(asked, weapon) != weapon) soldier->SetWeapon(weapon);
    // An id that yields no weapon means empty hands, so the soldier is told to holster. `asked` is
    // left as it was, and drawing the same weapon afterwards needs no new SetWeapon.
    if (soldier->IsWeaponEquipped() != static_cast<bool>(weapon))
      weapon ? soldier->EquipWeapon() : soldier->UnequipWeapon();
  };
}

/// A drone's motors stop when it dies, and nothing is left of it once its bomb has gone off.
Track DroneTrack(const IUnit& unit, const SavedDeath& saved) {
  std::vector<Ref<Component>> motors;
  std::vector<Ref<SceneObject>> body;
  if (const auto drone = unit.GetComponent<DroneKel>()) {
    motors = drone->disableOnDeath;
    motors.push_back(drone->audioSource);
    body = {drone->graphicsRoot};
  } else if (const auto assist = unit.GetComponent<DroneFlightAssist>()) {
    motors = {unit.GetComponent<DroneMainScript>()};
    body = assist->hideOnDetonation;
  } else {
    // Not a drone: the empty track tells AddVehicleTracks to add nothing.
    return {};
  }
  // Motors that are missing or already off are dropped, because the track enables the rest
  // whenever the drone is alive and would otherwise switch on something that was never running.
  std::erase_if(motors, [](Ref<Component> motor) { return !motor || !motor->IsEnabled(); });
  return [motors, body, &saved](const Playhead& playhead) {
    for (const auto motor : motors) motor->SetEnabled(!HasHappened(saved.deathTime, playhead.time));
    SetAllActive(body, !HasHappened(saved.detonationTime, playhead.time));
  };
}

// A holder emptied twice has two records, and so two tracks that set the same model. Each
// therefore gathers the spans of both: with releases at 10 and 60 and reloads at 40 and 90, both
// hide the bomb at 20 and at 70 and show it at 50. With its own span alone, the later track would
// undo the earlier.
Track BombHolderTrack(Ref<SceneObject> model, const SavedBombHolder& saved, const std::vector<SavedBombHolder>& all) {
  std::vector<std::pair<float, float>> empty;  // from each release to its reload
  for (const SavedBombHolder& drop : all) {
    if (drop.unitIndex == saved.unitIndex && drop.index == saved.index)
      empty.emplace_back(drop.dropTime, drop.reloadTime);
  }
  // Copies the model and the spans, so this track does not need the saved records after it is
  // made.
  return [=](const Playhead& playhead) {
    model->SetActive(
        std::ranges::none_of(empty, [&](auto span) { return IsUnderWay(span.first, span.second, playhead.time); }));
  };
}

}  // namespace

void AddVehicleTracks(std::vector<Track>& tracks, const ReplaySaveData& data, const std::vector<ReplayUnit>& units) {
  // Passes over a record whose unit could not be made or whose index is out of range, and adds no
  // track where `makeTrack` returns an empty one.
  const auto each = [&](const auto& records, auto makeTrack) {
    for (const auto& saved : records) {
      const ReplayUnit& owner = EntryAt(units, saved.unitIndex);
      if (Track track = owner.unit ? makeTrack(owner, saved) : Track()) tracks.push_back(std::move(track));
    }
  };
  each(data.canopies, [](const ReplayUnit& owner, const SavedTimedChild& saved) {
    const auto canopy = EntryAt(owner.canopies, saved.index);
    return canopy ? EjectionTrack(canopy, owner.unit, saved.time) : Track();
  });
  each(data.seats, [](const ReplayUnit& owner, const SavedTimedChild& saved) {
    const auto seat = EntryAt(owner.seats, saved.index);
    return seat ? EjectionTrack(seat, owner.unit, saved.time) : Track();
  });
  each(data.parts, [](const ReplayUnit& owner, const SavedPart& saved) {
    const auto part = EntryAt(owner.parts, saved.index);
    return part ? PartTrack(part, saved) : Track();
  });
  each(data.gears, [](const ReplayUnit& owner, const SavedToggleTrack& saved) {
    const auto model = owner.unit->GetComponent<Aircraft>();
    return model ? GearTrack(model, saved) : Track();
  });
  each(data.aims, [](const ReplayUnit& owner, const SavedToggleTrack& saved) {
    const auto soldier = owner.unit.As<CharacterKel>();
    return soldier ? AimTrack(soldier, saved) : Track();
  });
  each(data.heldWeapons, [](const ReplayUnit& owner, const SavedWeaponTrack& saved) {
    const auto soldier = owner.unit.As<CharacterKel>();
    return soldier ? HeldWeaponTrack(soldier, saved) : Track();
  });
  each(data.locks,
       [&](const ReplayUnit& owner, const SavedLockTrack& saved) { return LockTrack(owner.unit, saved, units); });
  each(data.burns, [](const ReplayUnit& owner, const SavedBurn& saved) {
    const auto armor = owner.unit->GetComponent<TankDamageModel>();
    return armor ? BurnTrack(armor, saved) : Track();
  });
  each(data.armorTracks, [](const ReplayUnit& owner, const SavedArmorTrack& saved) {
    const auto armor = owner.unit->GetComponent<TankDamageModel>();
    return armor ? ArmorTrack(armor, saved) : Track();
  });
  // After the armour, which says how a vehicle died.
  each(data.deaths, [](const ReplayUnit& owner, const SavedDeath& saved) { return Track(DeathTrack(owner, saved)); });
  // A second track from the same record. It goes by the saved times and not by whether the unit is
  // alive, so it does not depend on the death track before it.
  each(data.deaths, [](const ReplayUnit& owner, const SavedDeath& saved) { return DroneTrack(*owner.unit, saved); });
  // Given the whole list, since one holder's releases may be spread over several records.
  each(data.bombHolders, [&](const ReplayUnit& owner, const SavedBombHolder& saved) {
    const auto holder = EntryAt(owner.bombHolders, saved.index);
    return holder && holder->model ? BombHolderTrack(holder->model, saved, data.bombHolders) : Track();
  });
}

}  // namespace velkor
