#pragma once

// The one networked object of a match that carries its short-lived news between peers. The host spawns it at the
// start; in a match without combat between players the room's master brings a new one whenever none exists. It tells
// the other peers how the host's match ended, and that the host is gone when it vanishes.

#include <cstdint>
#include <memory>

#include "engine/base/signal.h"
#include "game/multiplayer/service/mp_session_runner.h"

namespace velkor {

class MpEventRelay final : public MpNetworkObject {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 4;
  enum Call : std::uint8_t { RpcEvents = 1, RpcMatchEnd = 2 };

  /// The relay of the current match, or none.
  static inline std::shared_ptr<MpEventRelay> Instance;
  static inline Signal<bool /*hostWon*/, int /*winningTeam*/> MatchEndedEvent;
  static inline Signal<> HostGoneEvent;

  static bool CanRelay() { return Instance && Instance->IsValid(); }
  static bool CanRelayAsHost() { return CanRelay() && Instance->hasStateAuthority; }

  /// From the host: every other peer ends its match with this result.
  static void RelayMatchEnd(bool hostWon, int winningTeam);
  // TODO(match/relay): the hit, blast, flare and kill-feed records and their batches.

  std::uint16_t Kind() const override { return OBJECT_KIND; }
  void Spawned(MpSessionRunner& runner) override;
  void Despawned() override;
  void Received(std::uint8_t call, int sender, std::string_view payload) override;

 private:
  MpSessionRunner* _runner = nullptr;
};

}  // namespace velkor
