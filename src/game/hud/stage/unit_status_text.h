#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "game/core/runtime/schedule_manager.h"

namespace velkor {

class ArgumentedWeaponSystem;
class IUnit;
class MissileORVA;
class Text;
class ToggleOrHoldButton;

/// The strip along the top of the screen. For the unit that the camera follows it shows how it flies or drives, its
/// weapons, its target and the nearest missile that is after it. When the player's missile stays on its rail for want
/// of a target, it says so on the HUD's message line.
class UnitStatusText final : public Component, public ISchedulable {
 public:
  static constexpr float BASE_STRIP_HEIGHT = 80;
  /// Canvas units that the figures, the longest target name, the lock lamp, three guidance keys and the weapons take
  /// side by side at size 1. The strip grows with the interface size only as far as they still fit.
  static constexpr float FULL_STRIP_WIDTH = 1680;
  static constexpr float REFRESH_INTERVAL = 0.1f;  ///< seconds
  /// Canvas units that the weapons' words may take, from the right edge toward the target's name in the middle.
  static constexpr float MAX_WEAPON_WIDTH = 560;
  static constexpr int BAR_LINES = 2;
  static constexpr Color PART_DESTROYED_COLOR{1, 0.35f, 0.3f};
  static constexpr Color PART_DAMAGED_COLOR{1, 0.75f, 0.3f, 0.9f};
  static constexpr Color NOTCHED_INCOMING_COLOR{0.3f, 1, 0.45f};
  static constexpr float HELD_MISSILE_SECONDS = 2;  ///< that the message line tells why a launch did nothing
  static inline Ref<UnitStatusText> Instance;

  Ref<Text> dataText;
  Ref<Text> weaponText;
  Ref<Text> lockedTargetText;
  Ref<Text> incomingMissileText;
  Ref<SceneObject> missileLockIndicator;  ///< lit while the missile on the rail has a target
  Ref<SceneObject> missileModePanel;
  Ref<ToggleOrHoldButton> homingButton;
  Ref<ToggleOrHoldButton> manualButton;
  Ref<ToggleOrHoldButton> laserButton;
  Ref<SceneObject> debugKeyPanel;
  Ref<Text> debugKeyText;
  Ref<SceneObject> band;  ///< the backdrop, shown only under words: an FPV drone's figures are all on its OSD

  void Describe(Fields& fields);

  /// After each refresh, with the unit that is shown, if any.
  Signal<Ref<IUnit>> refreshed;

  void OnScheduledUpdate(ScheduleGroup group) override;

 private:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  void ApplyStripScale() const;
  Ref<ArgumentedWeaponSystem> Weapons() const;
  void UpdateDataText();
  void UpdateWeaponHUD();
  void FitWeaponWords();
  void UpdateLockedTargetHUD();
  void UpdateIncomingMissileHUD();
  void ShowBandUnderWords();
  void TellOfHeldMissile(MissileORVA& missile);
  void WithdrawHeldMissileMessage();

  Ref<IUnit> _currentUnit;
  Color _incomingMissileBaseColor;
  std::string _text;
  float _weaponWidth = 0;         ///< the weapons' own box, which longer words widen
  Ref<MissileORVA> _heldMissile;  ///< while the message line says why it did not leave, and nothing has replaced that
  float _heldToldUntil = 0;
};

}  // namespace velkor
