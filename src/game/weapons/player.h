#pragma once

#include <optional>
#include <span>

#include "engine/scene/component.h"
#include "game/core/game_types.h"
#include "game/weapons/fire_control/auto_cannon.h"
#include "game/weapons/fire_control/auto_lock_on.h"

namespace velkor {

class ArgumentedWeaponSystem;
class CameraBrain;
class IUnit;
class VehicleSeat;

/// The local player's hands on their unit. It turns trigger, target and seat commands into calls on that unit, aims
/// the seat's guns where the camera looks, keeps a lock near the line of sight, and has the camera track an enemy.
/// Every command is harmless without a unit.
class Player final : public Component {
 public:
  static constexpr float TRACKING_BASE_DISTANCE = 6000;   ///< metres, times the zoom
  static constexpr float TRACKING_DROP_DISTANCE = 10000;  ///< metres, for a target that the unit does not detect
  static inline Ref<Player> Instance;

  float aimingDistance = 10000;        ///< metres from the camera to the point that the guns aim at
  float minimalDurationToFire = 0.2f;  ///< seconds for which one tap fires

  void Describe(Fields& fields);

  Ref<IUnit> currentUnit;  ///< a steered missile or drone puts itself here for a while

  static Ref<IUnit> CurrentUnit() { return Instance ? Instance->currentUnit : Ref<IUnit>(); }

  /// The previous unit, if it is to go, is destroyed at once.
  void SetUnit(Ref<IUnit> unit, bool deletePrevious);
  UnitType GetUnitType() const;
  bool IsGroundUnit() const;

  /// Those of the seat that the player sits in. None while an AI has taken all the seats.
  Ref<ArgumentedWeaponSystem> Weapons() const;

  // Call these in every frame in which the trigger is held.
  void Fire();
  void FireSecondary() const;
  const AutoCannon& GetAutoCannon() const { return _autoCannon; }

  void SelectNextRadarMode() const;
  void ChangeSeat();
  void ExitFromVehicle() const;
  Signal<> seatChangeRequested;

  bool HasLockedTarget() const;
  bool AutoLockOnEnabled() const;
  Ref<IUnit> LockedTarget() const;
  std::span<const Ref<IUnit>> AvailableTargets() const;
  void ToggleLockOn();
  void LockOnToTarget(Ref<IUnit> target);
  void ClearLockOn();
  void ChangeTargetLeft() const;
  void ChangeTargetRight() const;
  void ToggleLockOnSystem() const { SetLockOnSystem(!AutoLockOnEnabled()); }
  void SetLockOnSystem(bool enabled) const;

  // The camera follows an enemy by itself.
  bool IsTracking() const { return _isTracking; }
  bool CanStartTracking() const { return static_cast<bool>(_trackingCandidate); }
  Ref<IUnit> TrackingTarget() const { return _trackingTarget; }
  Ref<IUnit> PreviewTrackingTarget() const;  ///< in a replay, the unit that tracking would follow
  void ToggleTracking();
  void StopTracking();
  void TryStopTrackingAfterKill(Ref<IUnit> unit);
  void OnGameOver();

 private:
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnUnitDestroying(IUnit& unit);

  Ref<VehicleSeat> Seat() const;
  Ref<SceneObject> Eye() const;  ///< the main camera or, without one, the unit
  void UpdateAutoCannon();
  void OnViewPlaced(CameraBrain& brain);
  static bool InMatch();
  bool ViewComesAfter() const;    ///< in this frame, as it did in the last
  bool SightFollowsGuns() const;  ///< the view that looks at the aim rather than giving it
  void AimTurrets() const;
  void PullTrigger();
  Vec3 PointUnderSight() const;
  void FireOnce() const;

  void UpdateTracking();
  Ref<IUnit> FindTrackingCandidate() const;
  void StartTracking();
  void Track(Ref<IUnit> target);
  void TrackLockedTarget();

  AutoLockOn _lockOn;
  AutoCannon _autoCannon;

  std::optional<float> _fireStartTime;  ///< while the firing loop runs
  int _lastFireFrame = -1;
  int _pulledFrame = -1;
  int _viewPlacedFrame = -1;

  bool _isTracking = false;
  Ref<IUnit> _trackingTarget;
  Ref<IUnit> _trackingCandidate;
  Ref<VehicleSeat> _lastSelectedSeat;
};

}  // namespace velkor
