#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace velkor {

class Rigidbody;

/// Templates of one purpose, from which a caller draws one at random.
struct Pools {
  std::vector<Ref<SceneObject>> sceneObjects;
  std::vector<Ref<Rigidbody>> rigidbodies;
  int preload = 0;  ///< copies of each that are made at the start

  void Describe(Fields& fields);

  // None when the list is empty.
  Ref<SceneObject> GetRandom() const;
  Ref<Rigidbody> GetRandomRigidbody() const;
};

/// Hands out inactive copies of templates again instead of making new ones. Any template can be spawned; what was
/// spawned is given back with `Despawn` and never destroyed. Without a manager, one with no named pools is made.
class MyPoolManager final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -500;
  static inline Ref<MyPoolManager> Instance;

  Pools smallBulletPrefabs;
  Pools explosiveBulletPrefabs;
  Pools tracerPrefabs;
  Pools smallBulletOnHitGroundEffects;
  Pools smallBulletOnHitEnemyEffects;
  Pools cannonBulletOnFireEffects;
  Pools cannonBulletOnHitEffects;
  Pools aircraftOnExplosionEffects;
  Pools aircraftOnFireEffects;
  Pools aircraftOnSmokeEffects;
  Pools aircraftOnCrashEffects;
  Pools aircraftDebrisEffects;
  Pools newFlareEffects;
  Pools newChaffEffects;

  void Describe(Fields& fields);

  /// An active copy at that place in the world, under the manager unless a parent is given. None for no template.
  static Ref<SceneObject> Spawn(Ref<SceneObject> prefab, Vec3 position = {}, Quat rotation = {},
                                Ref<SceneObject> parent = {});

  /// The same for a component on a template's root.
  template <std::derived_from<Component> T>
  static Ref<T> Spawn(Ref<T> prefab, Vec3 position = {}, Quat rotation = {}, Ref<SceneObject> parent = {}) {
    return prefab ? Spawn(&prefab->Node(), position, rotation, parent)->template GetComponent<T>() : Ref<T>();
  }

  /// The body comes back at rest.
  static Ref<Rigidbody> SpawnRigidbody(Ref<Rigidbody> prefab, Vec3 position = {}, Quat rotation = {},
                                       Ref<SceneObject> parent = {});

  /// After `delay` scaled seconds, unless it has been given back before. What was never spawned is only deactivated.
  static void Despawn(Ref<SceneObject> instance, float delay = 0);
  static void DespawnImmediate(Ref<SceneObject> instance);

  /// The copy handed out by a pool that this object is, or lies under; none for what no pool made.
  static Ref<SceneObject> SpawnedCopyOf(Ref<SceneObject> object);

  /// Takes back whatever hangs under something else, before that is destroyed.
  static void DespawnAllNonPoolParented();
  /// Takes back every copy that is out, for the end of a match: the rounds that it still has in flight and the effects
  /// still playing would carry on into the next match, and hold what they touch.
  static void DespawnAll();

  /// Lets go of the waiting copies beyond what the named pools preload, for the end of a match. A match fills the pools
  /// to its busiest moment, and with rounds and effects of its own units; kept, they would add up from match to match,
  /// and hold the unit types that they came from as well.
  static void ShrinkToPreload();

  /// How many copies of each template are out and in.
  static std::string DebugText();

  /// Every named pool, in the order of the fields.
  std::vector<const Pools*> AllPools() const;

 private:
  void Awake() override;
  void Start() override;
};

}  // namespace velkor
