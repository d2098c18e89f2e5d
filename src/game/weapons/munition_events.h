#pragma once

#include <optional>

#include "engine/base/signal.h"
#include "engine/base/vector.h"
#include "engine/scene/ref.h"

namespace velkor {

class BombHolder;
class Component;
class DropBomb;
class MissileORVA;
class SceneObject;
class VehicleSeat;
struct WhizRequest;

/// The life of bombs and missiles, told to the replay, the sound and the cameras. Impacts, blasts and flares are among
/// the `MatchEvents`.
struct MunitionEvents {
  static MunitionEvents& Get();

  Signal<MissileORVA&> missileCreated;  ///< made for a launcher, perhaps in the middle of a match
  Signal<MissileORVA&> missileLaunched;
  Signal<MissileORVA&> missileHeld;  ///< kept on its rail: a homing missile that leaves only with a target has none
  Signal<MissileORVA&> missileExploded;
  Signal<WhizRequest&> missileWhizzed;
  Signal<Component& /*cold launcher*/, Vec3 /*target*/> coldLaunchEnded;

  Signal<BombHolder&, Vec3 /*velocity*/, float /*carrierSpeed*/> bombDropped;
  Signal<DropBomb&, Ref<SceneObject> /*its template*/> bombSpawned;  ///< rockets too
  Signal<DropBomb&> bombBoostIgnited;
  Signal<DropBomb&> bombExploded;
  Signal<DropBomb&> bombRemoved;

  Signal<SceneObject& /*trail*/, Ref<SceneObject> /*followed*/> smokeTrailStarted;
  Signal<DropBomb&, SceneObject& /*trail*/, Ref<SceneObject> /*followed*/> bombSmokeStarted;

  /// Where the rounds of the player's gun would land; none hides the marker.
  Signal<VehicleSeat&, std::optional<Vec3>> groundImpactPredicted;
};

}  // namespace velkor
