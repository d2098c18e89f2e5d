#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/task.h"

namespace velkor {

class Figure;

/// How a hand weapon works, apart from what leaves it.
class ShooterWeapon final : public Asset {
 public:
  float fireRate = 10;  ///< shots a second
  int magazineSize = 30;
  float reloadSeconds = 2.2f;
  float drawSeconds = 0.25f;   ///< and as long to put away
  float recoil = 0.03f;        ///< metres by which a shot kicks it back
  Vec3 muzzlePosition;         ///< on its model
  Ref<AudioClip> reloadSound;  ///< as long as the reload

  void Describe(Fields& fields);
};

struct Munition {
  int total = 0;  ///< rounds in reserve
  int inMagazine = 0;
};

/// Tells a shooter where it aims.
class AimProvider : public Component {
 public:
  virtual Vec3 GetPoint(const SceneObject& shooter) const = 0;
};

/// Works a hand weapon: its trigger, rate of fire, magazine and sights, all shown by the `Figure` on its object. It
/// fires nothing itself: its owner watches `LastShotFrame`.
class Shooter final : public Component {
 public:
  static constexpr int EXECUTION_ORDER = -60;
  static constexpr int NEVER = -999;

  Ref<AimProvider> aim;
  Ref<AudioSource> handsSource;  ///< plays the reload

  void Describe(Fields& fields);

  Munition munition;

  Task<> Equip(Ref<ShooterWeapon> weapon);
  Task<> Unequip();

  /// A pull lasts until it is released or a reload begins.
  void PullTrigger() { _triggerPulled = true; }
  void ReleaseTrigger() { _triggerPulled = false; }
  int LastShotFrame() const { return _lastShotFrame; }

  void Reload();
  bool IsReloading() const { return _reloadLeft > 0; }

  /// One of the sights of the held prop's `Grip`.
  void EnterSight(std::string_view id) { _sightId = id; }
  void ExitSight() { _sightId.clear(); }

 private:
  void Awake() override;
  void Update() override;

  void AdvanceReload(float dt);
  void TryShoot();
  void ShowHandling(float dt) const;

  Ref<Figure> _figure;
  Ref<ShooterWeapon> _weapon;  ///< once it is drawn
  std::string _sightId;
  bool _triggerPulled = false;
  float _cooldownLeft = 0;
  float _reloadLeft = 0;
  int _lastShotFrame = NEVER;
};

}  // namespace velkor
