#pragma once

// The networked mirror of a unit that one peer runs and that is no player's vehicle: the host's mission units, and
// every peer's own bombs and guided missiles. The peer that runs the unit spawns it and holds its state authority;
// the others show it as a ghost.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "game/multiplayer/service/mp_session_runner.h"

namespace velkor {

class IUnit;

class MpUnitMirror final : public MpNetworkObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 3;
  static constexpr std::size_t UNIT_ID_CAPACITY = 32;

  // Networked state.
  std::string UnitId;
  int TeamNumber = 0;

  // Read by the next mirror that this peer spawns.
  static inline std::string pendingUnitId;
  static inline Ref<IUnit> pendingTarget;
  static inline int pendingTeam = 0;

  static inline std::vector<std::shared_ptr<MpUnitMirror>> All;

  /// The spawn parameters taken, ready to be spawned as this peer's own.
  static std::shared_ptr<MpUnitMirror> FromPending();

  Ref<IUnit> Target() const { return _target; }

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  std::string Encode() const override;
  bool Decode(std::string_view bytes) override;
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;

 private:
  // TODO(match/ghosts): the unit's pose, hit points and armour words every tick, the ghost that shows it elsewhere,
  // and the turret fire that it notifies.
  Ref<IUnit> _target;
};

}  // namespace velkor
