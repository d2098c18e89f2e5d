#pragma once

#include "game/core/runtime/unit.h"

namespace velkor {

class ArgumentedWeaponSystem;
class CameraBrain;
class Character;
class Figure;
class GuidedMissileHolder;
class PlayerControl;
class Ragdoll;
class Shooter;
class SoldierAI;
class SoldierWeaponSO;
class Turret;
class VehicleSeatDriver;
struct Munition;

/// A soldier. He walks, sprints, crouches and jumps, carries a loadout of which one weapon may be drawn, and falls as a
/// ragdoll. The player steers him by the camera; the AI gives him places to go and points to aim at.
class CharacterKel final : public IUnit {
 public:
  static constexpr float CROUCH_SPEED_FACTOR = 0.6f;
  static constexpr float SPRINT_MAX_ANGLE = 46;  ///< degrees of the stick from straight ahead

  Ref<SoldierWeaponSO> weapon;                ///< selected, and perhaps drawn
  std::vector<Ref<SoldierWeaponSO>> loadout;  ///< in cycling order
  float sprintMultiplier = 1.8f;
  float crouchStandLevel = 0.6f;
  float fireAimDistance = 500;  ///< metres ahead of the player's camera
  float faceTurnSpeed = 720;    ///< degrees a second
  Ref<SoldierAI> soldierAI;
  Ref<PlayerControl> inputHandler;
  Ref<Turret> fireTurret;  ///< fires the bullets of every gun; its muzzle moves onto the one in his hand
  Ref<ArgumentedWeaponSystem> aws;
  Ref<VehicleSeatDriver> weaponSeat;
  std::vector<Ref<Collider>> bodyColliders;

  void Describe(Fields& fields);

  Vec2 moveInput;                ///< right and forward
  Ref<IUnit> currentTargetUnit;  ///< what the missile is fired at

  // Weapons are shared by all soldiers, so the missile keeps its state here.
  Ref<GuidedMissileHolder> missileHolder;
  float lastMissileFireTime = -999;
  float missileLockHoldTime = 0;

  UnitType GetUnitType() const override { return UnitType::Character; }
  Vec3 AimPoint() const override;
  Figure& GetFigure() const;

  // Moving.
  void OnDriverChanged(SeatUser user) override;
  void SetAIControlled(bool ai);
  bool IsAIControlled() const { return _isAIControlled; }
  void SetAIInputScale(float scale) { _aiInputScale = scale; }
  void SetSprint(bool sprinting) { _sprinting = sprinting; }
  bool IsSprinting() const { return _sprinting; }
  static bool SprintDirectionAllowed(Vec2 stick);
  void Jump();
  void ToggleCrouch();
  bool IsCrouched() const { return _crouched; }
  void MoveTo(Vec3 target, float stopDistance);
  void StopMoving();
  void SnapToGround();
  void SetFacingMotionDirection();
  void SetFacingObjectDirection();

  // Shooting.
  void SetAimAt(Vec3 worldPoint) { _aimWorldPoint = worldPoint; }
  Vec3 AimWorldPoint() const { return _aimWorldPoint; }
  void SetAiming(bool aiming);
  bool IsAiming() const { return _aiming; }
  void SetFiring(bool firing);
  bool IsFiring() const { return _firing; }
  /// Releases the trigger and stops aiming.
  void LowerWeapon();
  const Munition& GetMunition() const;
  bool IsReloading() const;

  // Choosing a weapon. Drawing and holstering take a moment, in which further requests are ignored.
  void SetLoadout(const std::vector<Ref<SoldierWeaponSO>>& weapons);
  void SetWeapon(Ref<SoldierWeaponSO> next);
  /// After the last weapon he holsters, and then draws the first.
  void SwitchToNextWeapon();
  void EquipWeapon();
  void UnequipWeapon();
  Task<> EquipWeaponAsync();
  Task<> UnequipWeaponAsync();
  bool HasAnyWeapon() const { return !loadout.empty(); }
  bool IsWeaponEquipped() const { return _isEquipped; }

  /// Launches a drone and hands the player over to it. False, and nothing changes, if he cannot now.
  bool DeployFPVDrone(Ref<SceneObject> dronePrefab, float cooldown);
  void ReturnFromFPVDrone();
  Ref<IUnit> ActiveFPVDrone() const { return _activeFPVDrone; }
  float SecondsSinceSortie() const;

  void ApplyProjectileHit(Projectile& projectile, Vec3 hitPosition, Ref<Collider> collider) override;
  void Dead(Ref<IUnit> killer, bool doNotDestroyAndNoKillFeed = false, Vec3 firePosition = {}) override;
  void DropWeaponModel();
  void ReattachWeaponModel();
  /// Out of everybody's hands, and on his feet.
  void PrepareForReplayPlayback();
  /// Falls as he does when he dies.
  void Collapse(Vec3 direction);

 private:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;

  void FollowReplayMotion();
  void SteerByCamera(const SceneObject& camera);
  void OnViewPlaced(CameraBrain& brain);
  bool ViewComesAfter() const;  ///< the player's view, in this frame, as it did in the last
  void TakeAim(const SceneObject& camera);
  void FollowMoveOrder();
  float CrosshairRange(const SceneObject& camera) const;
  Vec3 AroundWalls(Vec3 heading);
  void FaceAim();
  void StandDown();
  bool LoseHp(float damage);

  Task<> ChangeWeapon(Ref<SoldierWeaponSO> next);
  void HoldTrigger();
  void RelayShot();
  void AttachMuzzleToWeapon();
  void RestoreMuzzleHome();

  void WatchDrone();
  void TakeControlsBack();
  Task<> TakeControlsBackOnceDrawn();

  Ref<Character> _body;
  Ref<Figure> _figure;
  Ref<Ragdoll> _ragdoll;
  Ref<Shooter> _shooter;

  bool _sprinting = false;
  bool _crouched = false;
  bool _firing = false;
  bool _aiming = false;
  Vec3 _aimWorldPoint;
  int _viewPlacedFrame = -1;

  bool _isAIControlled = false;
  float _aiInputScale = 0.5f;  ///< of speed and turn rate
  std::optional<Vec3> _aiMoveTarget;
  float _aiStopDistance = 0;
  int _wallSide = 0;  ///< which way he goes along the wall in his way; 0 while none is

  bool _isEquipped = false;
  bool _equipBusy = false;
  bool _needRepull = false;
  int _lastShotFrame = 0;
  Ref<SceneObject> _equippedModel;
  Ref<SceneObject> _droppedWeaponModel;
  Ref<SceneObject> _muzzleHomeParent;
  Pose _muzzleHome;

  Ref<IUnit> _activeFPVDrone;
  float _fpvSortieEndTime = -999;
  Vec3 _replayPrevPos;
};

}  // namespace velkor
