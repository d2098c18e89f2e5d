#pragma once

// The networked object of one room member: its owner writes the fields and every other member reads them to build
// the room. Four remote calls ride on it. On the wire its state is `Encode`'s bytes, and only its owner may send them
// (the room service drops a state from anyone else).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/signal.h"

namespace velkor {

class MpLobbyPlayer {
 public:
  static constexpr std::uint16_t OBJECT_KIND = 1;
  /// The calls, numbered as the room service carries them.
  enum Call : std::uint8_t { RpcChat = 1, RpcRoomSettingsChanged = 2, RpcKick = 3, RpcStartMatch = 4 };
  static constexpr float TEAM_PICK_MAX_WAIT = 5.0f;
  static constexpr std::size_t NAME_CAPACITY = 32, FLAG_CAPACITY = 8, CSV_CAPACITY = 32;

  // Networked fields.
  std::string PName;
  std::string Flag;
  int Team = 0;
  bool InMatch = false;
  bool RoundLive = false;
  bool IsHost = false;
  std::string BotsCsv;
  std::string BotKillsCsv;

  std::uint32_t objectId = 0;  ///< the room service's number, 0 until it is spawned there
  int owner = 0;               ///< the member id of the peer with state authority
  bool isLocal = false;

  std::string Encode() const;
  /// False, leaving the fields, for bytes that are not a lobby player's.
  bool Decode(std::string_view bytes);

  /// The lobby players spawned on this peer, in spawn order.
  static inline std::vector<std::shared_ptr<MpLobbyPlayer>> All;
  static inline Signal<> Changed;
  static inline Signal<const std::string&, const std::string&> ChatEvent;
  static inline Signal<> KickedEvent;
  static inline Signal<> MatchStartedEvent;
  static inline Signal<> RoomSettingsChangedEvent;
  static inline Signal<> PromotedToHostEvent;
};

}  // namespace velkor
