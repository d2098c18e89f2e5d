#pragma once

// The networked record of one vehicle that a person drives in a match, or of one of the host's bots. The peer that
// runs the real vehicle holds its state authority: at every network tick it copies the vehicle's pose, its default
// turrets' fire and aim, its flight inputs, a life counter and its armour into the state, and announces the vehicle's
// death. Every other peer shows the vehicle as a ghost hung under the avatar's transform, drives the ghost's turrets
// and flight surfaces from the state, tells the authority what its own weapons took off the ghost, and shows the
// death. The avatar also holds its player's or bot's kills, which the team win watch and the match HUD add up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/quat.h"
#include "engine/scene/ref.h"
#include "game/multiplayer/match/mp_armor_sync.h"
#include "game/multiplayer/match/mp_posed_object.h"

namespace velkor {

class IUnit;
class SceneObject;
class TankDamageModel;

class MpAvatar final : public MpPosedObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 2;
  enum Call : std::uint8_t { RpcCreditKill = 1, RpcTurretFired = 2, RpcTakeDamage = 3, RpcArmorHits = 4, RpcDied = 5 };
  static constexpr std::size_t VEHICLE_CAPACITY = 32, LOADOUT_CAPACITY = 64, BOT_NAME_CAPACITY = 16;
  static constexpr float REPORT_INTERVAL = 0.5f;       ///< s: a ghost's lost hit points are summed this long
  static constexpr float GHOST_CHECK_INTERVAL = 0.5f;  ///< s between two looks whether a ghost is due
  /// In a damage report: the hit points were taken by the sender's own vehicle, not by a bot or a unit it runs.
  static constexpr std::int64_t SENDERS_OWN = 0;

  // Networked state.
  std::string VehicleId;
  std::string LoadoutSpec;
  int TeamNumber = 1;
  bool Firing = false;
  Vec3 AimPos;  ///< absolute, zero for none
  float Throttle = 0;
  Vec3 FlightInput;  ///< pitch, roll, rudder
  bool GearDown = false;
  int Kills = 0;
  bool IsBot = false;
  std::string BotName;
  int VehicleLife = 0;
  MpArmorSync::Words ArmorModules{};
  int ArmorFlags = 0;  ///< the pose follows, in `MpPosedObject`

  // Read by the next avatar that this peer spawns, which its spawner fills in just before.
  static inline std::string pendingVehicleId;
  static inline std::string pendingLoadoutSpec;
  static inline int pendingTeam = 1;
  static inline bool pendingIsBot = false;
  static inline std::string pendingBotName;
  static inline Ref<IUnit> pendingOwnedUnit;

  /// The avatars known to this peer, in the order in which they spawned here.
  static inline std::vector<std::shared_ptr<MpAvatar>> All;

  /// The spawn parameters taken, ready to be spawned as this peer's own.
  static std::shared_ptr<MpAvatar> FromPending();

  static MpAvatar* FindByGhostUnit(const IUnit* unit);
  static MpAvatar* FindByBotUnit(const IUnit* unit);
  /// The local player's own avatar: the first valid one held here that is no bot.
  static MpAvatar* Local();
  static int LocalKills();
  static void CreditLocalKill();
  /// The player whose ghost here is the killer; -1 for none, and for a bot's.
  static int KillerPlayerId(const IUnit* killer);
  /// The ghost of that player's vehicle here, or none.
  static Ref<IUnit> FindGhostUnitByPlayer(int playerId);
  /// The name of that room member, or empty text.
  static std::string PlayerNameOf(int playerId);
  /// A shot of a non-default turret of the local player's vehicle goes to the other peers.
  static void NotifyLocalTurretFired(const IUnit& unit, int turretIndex, Vec3 aim);
  /// How a damage report names who did it: one of this peer's bots, or else the sender's own vehicle.
  static std::int64_t ShooterRefOf(const IUnit* attacker);

  /// The vehicle that this avatar stands for, on its authority: the bot's, or the local player's.
  Ref<IUnit> AuthorityUnit() const;
  Ref<SceneObject> Ghost() const { return _ghost; }
  Ref<IUnit> GhostUnit() const { return _ghostUnit; }
  Ref<IUnit> BotUnit() const { return _botUnit; }

  /// On its owner, one more kill; from any other peer, a call to the owner.
  void CreditKill();
  void RebindBotUnit(Ref<IUnit> unit) { _botUnit = unit; }
  /// Kills the authority's vehicle on a report from another peer, naming that peer's ghost, or the ghost of the unit
  /// that the report names, as the killer.
  void DieByReport(IUnit& unit, int sourcePlayerId, std::int64_t shooterRef);

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  std::string Encode() const override;
  bool Decode(std::string_view bytes) override;
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;
  void Received(std::uint8_t call, int sender, std::string_view payload) override;
  void NetworkTick(double now) override;
  void FrameUpdate(double now, float delta) override;

 private:
  struct Report {
    std::int64_t shooter = SENDERS_OWN;
    float damage = 0;
  };

  void WriteState(IUnit& unit, double now);
  void AnnounceDeath(IUnit& unit);
  void FollowState(float delta);
  void WatchGhost(float delta);
  void SpawnGhost();
  void MakeTargetable();
  void DropGhost();
  void TakeDamageReport(int sender, std::string_view payload);
  void TakeArmorHits(int sender, std::string_view payload);
  void ShowDeath(int sender, std::string_view payload);
  Ref<IUnit> KillerOf(int sourcePlayerId, std::int64_t shooterRef) const;
  void Send(Call call, protocol::rooms::CallTarget target, std::string payload) const;

  Ref<IUnit> _botUnit;

  Ref<SceneObject> _ghost;
  Ref<IUnit> _ghostUnit;
  Ref<TankDamageModel> _ghostArmor;
  bool _targetable = false;
  bool _ghostFailed = false;
  float _ghostCheckTimer = 0;
  float _lastGhostHp = -1;
  std::vector<Report> _reportAccum;
  float _reportTimer = 0;
  float _armorSendTimer = 0;
  Ref<IUnit> _lifeUnit;
  int _lifeSeen = 0;
  bool _deathAnnounced = false;
};

}  // namespace velkor
