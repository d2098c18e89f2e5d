#pragma once

// The match's networked objects over the lobby client's session: avatars, unit mirrors and the event relay. A peer
// spawns an object of a kind; the room service numbers it, hands it to every member (later ones too) and lets only its
// owner write its state. Remote calls ride on an object and reach every member or its owner alone, stamped with their
// true sender. The objects of the lobby players are the client's own and never pass through here.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/rooms.h"

namespace velkor {

class MpSessionRunner;

/// The local side of one networked object. Its owner holds state authority; on every other peer it is a copy that
/// the owner's states overwrite.
class MpNetworkObject : public std::enable_shared_from_this<MpNetworkObject> {
 public:
  virtual ~MpNetworkObject() = default;

  std::uint32_t objectId = 0;  ///< the room service's number, 0 until it is spawned there
  int owner = 0;               ///< member id of the peer with state authority
  bool hasStateAuthority = false;
  bool despawned = false;

  bool IsValid() const { return objectId != 0 && !despawned; }

  virtual std::uint16_t Kind() const = 0;
  virtual std::string Encode() const { return {}; }
  /// False, leaving the fields, for bytes that are not this kind's.
  virtual bool Decode(std::string_view /*bytes*/) { return true; }

  // What happens to it, on the main thread.
  virtual void Spawned(MpSessionRunner& /*runner*/) {}
  virtual void Despawned() {}
  virtual void Received(std::uint8_t /*call*/, int /*sender*/, std::string_view /*payload*/) {}
  /// On its owner, at every network tick, just before its state may go out: copy into the state what it stands for.
  virtual void NetworkTick(double /*now*/) {}
  /// Every frame, on every peer, with the frame's time.
  virtual void FrameUpdate(double /*now*/, float /*delta*/) {}
};

class MpSessionRunner {
 public:
  using Send = std::function<void(const protocol::rooms::Message&)>;
  using Factory = std::function<std::shared_ptr<MpNetworkObject>()>;
  /// An owner says its objects' states again this often, for the channel that may drop them.
  static constexpr float STATE_RESEND_SECONDS = 1.0f;
  /// The owner's objects copy their state this often, and a changed one goes out.
  static constexpr float TICK_SECONDS = 0.05f;
  /// States sent in one tick at most, the least lately sent first: with the calls and the voice, a member stays
  /// under the room service's packet rate however many objects it owns.
  static constexpr int MAX_STATES_PER_TICK = 6;
  /// States a second of the wall clock at most, in bursts of a fifth of them. A game without a window runs its clock
  /// as fast as it can, and the room service's packet rate is the wall clock's.
  static constexpr double STATES_PER_WALL_SECOND = 120;

  /// Seconds of the wall clock, which the network lives by.
  static double WallNow();

  explicit MpSessionRunner(Send send) : _send(std::move(send)) {}

  /// How a copy of another peer's object of that kind is made here; kinds without one are ignored.
  static void RegisterKind(std::uint16_t kind, Factory factory);

  // The session, as the lobby client sees it.
  void Start(int localId) {
    _localId = localId;
    _running = true;
  }
  void SetMembers(std::vector<int> ids, int master) {
    _members = std::move(ids);
    _master = master;
  }
  /// The room is gone: its objects went with it, and nothing is despawned.
  void Stop();

  bool IsRunning() const { return _running; }
  int LocalPlayerId() const { return _localId; }
  /// The member ids of the room, in join order.
  const std::vector<int>& ActivePlayers() const { return _members; }
  bool IsMasterClient() const { return _running && _master == _localId; }
  /// The member the server chose as master, 0 outside a room.
  int MasterId() const { return _running ? _master : 0; }

  /// Spawns the object as this peer's own; it is valid once the service has numbered it.
  void Spawn(const std::shared_ptr<MpNetworkObject>& object);
  void Despawn(MpNetworkObject& object);
  /// Sends the owner's state now.
  void SendState(MpNetworkObject& object);
  void SendCall(const MpNetworkObject& object, std::uint8_t call, protocol::rooms::CallTarget target,
                std::string payload);

  /// True when the message concerned one of the match's objects.
  bool Receive(const protocol::rooms::Message& message);
  /// Once a frame, on the wall clock that stamps the objects' poses.
  void Update(double now, float delta);
  double Now() const { return _now; }

 private:
  void Spawned(const protocol::rooms::ObjectSpawned& spawned);
  void Forget(std::uint32_t objectId);

  Send _send;
  bool _running = false;
  int _localId = 0;
  int _master = 0;
  std::vector<int> _members;
  std::uint32_t _nextTag = 0;
  double _now = 0;
  double _nextTick = 0;
  double _stateTokens = STATES_PER_WALL_SECOND / 5;
  double _tokensAt = -1;
  /// What each owned object last sent, and when.
  struct Sent {
    std::string state;
    double at = 0;
  };
  std::map<std::uint32_t, Sent> _sent;
  std::map<std::uint32_t, std::shared_ptr<MpNetworkObject>> _pending;  ///< by local tag, until numbered
  std::map<std::uint32_t, std::shared_ptr<MpNetworkObject>> _objects;  ///< by object id
};

}  // namespace velkor
