#pragma once

// The networked record of one vehicle that a person drives in a match, or of one of the host's bots: the peer that
// runs the real vehicle holds its state authority and writes what it was spawned as, its team and its kills; every
// other peer reads them, and the team win watch and the match HUD add the kills up.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"
#include "game/multiplayer/service/mp_session_runner.h"

namespace velkor {

class IUnit;
class SceneObject;

class MpAvatar final : public MpNetworkObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 2;
  enum Call : std::uint8_t { RpcCreditKill = 1 };
  static constexpr std::size_t VEHICLE_CAPACITY = 32, LOADOUT_CAPACITY = 64, BOT_NAME_CAPACITY = 16;

  // Networked state.
  std::string VehicleId;
  std::string LoadoutSpec;
  int TeamNumber = 1;
  int Kills = 0;
  bool IsBot = false;
  std::string BotName;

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

  /// On its owner, one more kill; from any other peer, a call to the owner.
  void CreditKill();
  void RebindBotUnit(Ref<IUnit> unit) { _botUnit = unit; }
  Ref<IUnit> BotUnit() const { return _botUnit; }
  Ref<IUnit> GhostUnit() const { return _ghostUnit; }

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  std::string Encode() const override;
  bool Decode(std::string_view bytes) override;
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;
  void Received(std::uint8_t call, int sender, std::string_view payload) override;

 private:
  MpSessionRunner* _runner = nullptr;
  Ref<IUnit> _botUnit;
  // TODO(match/ghosts): the pose, aim, flight input, vehicle life and armour words of every tick, and the ghost of
  // another peer's vehicle that they move; kill credit for a remote player finds that player's avatar through it.
  Ref<IUnit> _ghostUnit;
};

}  // namespace velkor
