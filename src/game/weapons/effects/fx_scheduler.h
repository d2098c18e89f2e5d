#pragma once

#include <unordered_map>

#include "engine/scene/component.h"

namespace velkor {

class ArgumentedWeaponSystem;

/// Keeps the impacts of a fast gun from flooding the scene: each seat gets one effect, and one sound, in `COOLDOWN`.
/// Without a scheduler nothing is held back.
class FXScheduler final : public Component {
 public:
  static constexpr float COOLDOWN = 0.05f;  ///< seconds
  static inline Ref<FXScheduler> Instance;

  static void SpawnFX(Ref<ArgumentedWeaponSystem> attacker, Ref<SceneObject> effect, Vec3 position, Quat rotation);

  /// Whether this impact is heard and recorded. Spawning does not count as emitting.
  static bool ShouldEmit(Ref<ArgumentedWeaponSystem> attacker);

 private:
  using Times = std::unordered_map<Ref<ArgumentedWeaponSystem>, float>;

  static bool TakeTurn(Times& times, Ref<ArgumentedWeaponSystem> attacker);

  void Awake() override;
  void RemoveUnused();

  Times _lastFXTime;
  Times _lastEmitTime;
};

}  // namespace velkor
