#pragma once

#include <string>

#include "engine/base/quat.h"
#include "engine/base/signal.h"
#include "engine/scene/ref.h"
#include "game/core/game_types.h"

namespace velkor {

class AudioClip;
class Component;
class IUnit;
class SceneObject;
class SoundSet;
class Turret;
class VehicleSeat;

/// A line for the kill feed.
struct KillNotice {
  std::string killerName;  ///< empty when nobody did it
  std::string targetName;
  float distance = 0;
  bool delivery = false;  ///< the target was served a present, and is no kill to boast of
  bool relay = true;      ///< false for another player's own unit, whose death they tell themselves
};

/// A round or a missile has struck, or burst.
struct ImpactEvent {
  Pose pose;
  Ref<SceneObject> effect;
  Ref<SoundSet> sounds;
  bool isExplosion = false;
  bool relay = false;
};

/// A charge has gone off.
struct BlastEvent {
  Vec3 position;
  Ref<SceneObject> explosionEffect;
  Ref<SceneObject> lightningEffect;
};

/// A decoy thrown: a flare or a bundle of chaff.
struct FlareEvent {
  Ref<SceneObject> flare;
  Pose pose;
  Vec3 velocity;
};

/// A layered bang, to be heard from where it happens.
struct ExplosionSound {
  Ref<IUnit> unit;  ///< who caused it
  Ref<SoundSet> sounds;
  Vec3 position;
  float pitch = 1;
  float volume = 1;
};

/// What happens in a match, told to whoever shows it, plays it, records it or sends it on. The simulation raises these
/// and never knows who listens: `Listen(MatchEvents::Get().unitDied, &KillFeed::OnUnitDied)`.
struct MatchEvents {
  static MatchEvents& Get();

  // The way from the menu through a match and back, in order.
  Signal<> gameLoaded;
  Signal<GamePlayMode> modeStarting;
  Signal<> stageClosing;   ///< the stage is about to be destroyed: take out of it what must live on
  Signal<> stageStarting;  ///< before the enemies are spawned
  Signal<> stageStarted;   ///< every unit is in place: a recording can start
  Signal<> matchReady;     ///< the player takes over
  Signal<> conquestStarted;
  Signal<bool /*playerWon*/> matchEnded;
  Signal<> returningToMenu;

  Signal<IUnit&> unitStarted;
  Signal<IUnit& /*victim*/, Ref<IUnit> /*killer*/> unitDied;
  Signal<const KillNotice&> killAnnounced;
  Signal<IUnit&> unitHitGround;   ///< a wreck has come down
  Signal<IUnit&> unitDestroying;  ///< its object is about to go: take out of it what must live on
  Signal<VehicleSeat&> seatUserChanged;
  Signal<IUnit&> weaponsRemounted;  ///< it has a new loadout or turret

  // Changes to a unit that its motion alone does not tell.
  Signal<IUnit&, bool /*down*/> gearMoved;
  Signal<SceneObject&> canopyEjected;
  Signal<Component& /*seat*/> seatEjected;
  Signal<Component& /*part*/, Vec3 /*velocity*/> partDetached;
  Signal<IUnit&> droneDetonated;
  Signal<IUnit&, bool /*aiming*/> soldierAimChanged;
  Signal<IUnit&, Ref<SceneObject> /*point*/, bool /*burning*/> burnChanged;

  // Weapons. Bombs and missiles have signals of their own in `MunitionEvents`.
  Signal<Turret&> turretFired;
  Signal<const ImpactEvent&> impact;
  Signal<const BlastEvent&> blast;
  Signal<const FlareEvent&> flareReleased;

  // What the player should feel, hear or read.
  Signal<Vec3 /*position*/, float /*magnitude*/> explosionFelt;
  Signal<Vec3 /*position*/, float /*strength*/> gunfireFelt;
  Signal<const ExplosionSound&> explosionHeard;
  Signal<Ref<AudioClip>> cueHeard;  ///< for the player alone, from nowhere
  Signal<std::string_view, float /*seconds*/> hudMessage;
  Signal<std::string_view, float /*seconds*/> panelMessage;  ///< for every message panel of the instruments
};

/// What the replay manager is doing. It writes this; the simulation only reads.
struct ReplayStatus {
  static ReplayStatus& Get();

  bool isRecording = false;
  bool isReplaying = false;      ///< playing or paused
  bool isReplayPlaying = false;  ///< and not paused
  bool seekedThisFrame = false;
  float playbackTime = 0;  ///< seconds
};

inline bool IsReplaying() { return ReplayStatus::Get().isReplaying; }

}  // namespace velkor
