#pragma once

// The networked mirror of a unit that one peer runs and that is no player's vehicle nor bot: the host's mission
// units, and every peer's own bombs, rockets and guided missiles. The peer that runs the unit, its owner, spawns it
// and copies the unit's pose, turret fire, flight inputs, rocket motor, armour and life into it at every tick. Every
// other peer shows the unit as a ghost, plays its missile or motor effects, lets its own weapons hurt it by claims to
// the owner, and shows its death: a falling wreck, or nothing for a missile.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/quat.h"
#include "engine/scene/ref.h"
#include "game/multiplayer/match/mp_armor_sync.h"
#include "game/multiplayer/match/mp_posed_object.h"

namespace velkor {

class BombRocketMotor;
class IUnit;
class MissileORVA;
class SceneObject;
class TankDamageModel;

class MpUnitMirror final : public MpPosedObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 3;
  enum Call : std::uint8_t { RpcTurretFired = 1, RpcDamageClaim = 2, RpcArmorHits = 3 };
  static constexpr std::size_t UNIT_ID_CAPACITY = 32;
  static constexpr float CLAIM_INTERVAL = 0.5f;        ///< s: a ghost's lost hit points are summed this long
  static constexpr float GHOST_CHECK_INTERVAL = 0.5f;  ///< s between two looks whether the stage is up
  static constexpr float WRECK_SECONDS = 15;           ///< a wreck falls this long, then goes

  // Networked state.
  std::string UnitId;
  int TeamNumber = 0;
  bool Alive = true;
  bool Firing = false;
  Vec3 AimPos;  ///< absolute, zero for none
  float Throttle = 0;
  Vec3 FlightInput;
  bool GearDown = false;
  bool BoostOn = false;
  MpArmorSync::Words ArmorModules{};
  int ArmorFlags = 0;  ///< the pose follows, in `MpPosedObject`

  // Read by the next mirror that this peer spawns.
  static inline std::string pendingUnitId;
  static inline Ref<IUnit> pendingTarget;
  static inline int pendingTeam = 4;

  static inline std::vector<std::shared_ptr<MpUnitMirror>> All;
  /// Who scored the last kill by claim on this peer, for diagnostics.
  static inline std::string lastKillCredit;

  /// The spawn parameters taken, ready to be spawned as this peer's own.
  static std::shared_ptr<MpUnitMirror> FromPending();

  /// The mirror that this peer owns of that unit, or none.
  static MpUnitMirror* FindOwnedByTarget(const IUnit* unit);
  static MpUnitMirror* FindByObject(std::int64_t objectId);
  /// A shot of a non-default turret of a unit that this peer mirrors goes to the other peers.
  static void NotifyHostTurretFired(const IUnit& unit, int turretNumber, Vec3 aim);
  static void RegisterTargetable(const Ref<IUnit>& ghostUnit);
  static void UnregisterTargetable(const Ref<IUnit>& ghostUnit);

  Ref<IUnit> Target() const { return _target; }
  Ref<SceneObject> Ghost() const { return _ghost; }
  Ref<IUnit> GhostUnit() const;

  /// On the owner: the target dies of a claim, with the claimant's ghost as its killer.
  void KillByClaim(int sourcePlayerId);

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  std::string Encode() const override;
  bool Decode(std::string_view bytes) override;
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;
  void Received(std::uint8_t call, int sender, std::string_view payload) override;
  void NetworkTick(double now) override;
  void FrameUpdate(double now, float delta) override;

 private:
  void WatchStage(float delta);
  void BuildGhost();
  void FollowState(float delta);
  void ReleaseGhostOnDeath();
  /// The log's line on a ghost's end: how long it was shown, and how far it went in that time.
  void LogGhostEnd(std::string_view how) const;
  void TakeClaim(int sender, std::string_view payload);
  void TakeArmorHits(int sender, std::string_view payload);
  void Send(Call call, protocol::rooms::CallTarget target, std::string payload) const;

  Ref<IUnit> _target;

  Ref<SceneObject> _ghost;
  Ref<TankDamageModel> _ghostArmor;
  Ref<MissileORVA> _ghostMissile;
  Ref<BombRocketMotor> _ghostBombMotor;
  double _spawnedAt = 0;
  double _ghostShownAt = 0;
  Vec3 _ghostShownFrom;     ///< absolute
  bool _ghostDone = false;  ///< built once, or given up on
  std::optional<double> _stageSeenAt;
  bool _lookedForStage = false;
  float _ghostCheckTimer = 0;
  // What change detection last saw.
  bool _seenAlive = true;
  bool _seenBoost = false;
  float _lastGhostHp = -1;
  float _claimAccum = 0;
  float _claimTimer = 0;
  float _armorSendTimer = 0;
};

}  // namespace velkor
